/*
 * Tests the ledger: money changes are posted under headings of the running day, and the day end
 * turns that day into a closed one. ledger_fault ties it together, since opening plus the day's
 * net must give the closing, a day must open with the last one's closing, and the running day must
 * lead to the money in hand. The tests therefore call it after single actions, after each minute
 * of play and at the bounds of the balance. A test that sets the money by hand must move the
 * ledger's opening too, or the two no longer agree.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "company.h"
#include "data.h"
#include "scratch_dir.h"

namespace nw {
namespace {

using test::Company;

// A company whose books opened with its money, as a new company's do.
struct Booked : Company {
  // An empty ledger without an opening is never at fault, whatever the money, so the opening is
  // what gives ledger_fault something to hold the balance to.
  Booked() { g.ledger.opening = g.money; }
};

// Ends the day directly without stepping the minutes before it, so no bus drives and no trip is
// missed on the way; the day end's own bill is what changes the money.
void midnight(Company& c) {
  c.g.minute = 1440;
  c.g._end_day();
}

// The headings that hold something, for a message that names them.
std::string filled(const DayFigures& f) {
  // Headings at zero are skipped, so an empty day gives an empty string. A ClosedDay can be passed
  // too, but its day, opening and closing do not appear in the text.
  std::string list;
  for (Posting p : POSTINGS) {
    if (f.at(p) != 0) list += std::string(posting_key(p)) + "=" + std::to_string(f.at(p)) + " ";
  }
  return list;
}

TEST(Books, EveryChangeOfMoneyIsPostedUnderItsHeading) {
  struct Case {
    const char* name;
    std::function<void(Company&)> act;
    DayFigures posted;
  };
  // Headings not listed stay at zero, so a case also claims that nothing else was posted. Amounts
  // are positive for costs as well; net() gives them their sign.
  auto figures = [](std::initializer_list<std::pair<Posting, int64_t>> list) {
    DayFigures f;
    for (auto [p, amount] : list) f.at(p) = amount;
    return f;
  };
  const int64_t mini = find_model("mini")->price;
  const int64_t mid = find_model("mid")->price;
  const std::vector<Case> cases{
      {"a bus bought", [](Company& c) { c.g.buy_bus("mini"); },
       figures({{Posting::purchases, mini}})},
      {"a bus sold at 80 of 100",
       [](Company& c) {
         Bus& b = c.bus("mid");
         // The expected sale is half the price scaled by the condition: 1/2 × 80/100 = 4/10.
         b.condition = 80;
         c.g.sell_bus(b.id);
       },
       figures({{Posting::sales, mid * 4 / 10}})},
      {"a bus serviced",
       [](Company& c) {
         Bus& b = c.bus("mid");
         b.condition = 90;
         c.g.maintain(b.id);
       },
       figures({{Posting::maintenance, 150'000}})},
      {"a driver hired",
       [](Company& c) {
         // The hiring fee comes to five times 119,000, the daily salary the day-end test bills for
         // one driver.
         c.g.candidates.push_back(c.g._make_driver(3));
         c.g.hire(c.g.candidates.back().id);
       },
       figures({{Posting::hiring, 5 * 119'000}})},
      {"a district opened",
       [](Company& c) {
         c.g.reputation = 50;
         c.g.unlock_district("d2");
       },
       figures({{Posting::branches, 5'000'000}})},
      {"a begun contract cancelled",
       [](Company& c) {
         Contract& k = c.contract({{"apt1", "co2", 480}});
         // Moving on to day 2 makes the contract a begun one, which is the case that costs a fine.
         c.g.day = 2;
         c.g.cancel_contract(k.id);
       },
       figures({{Posting::fines, 200'000}})},
      {"a trip paid",
       [](Company& c) {
         Bus& b = c.bus_with_driver("mid", "co2");
         Contract& k = c.contract({{"apt1", "co2", 450}}, b.id);
         // The state in the middle of a trip is set by hand: the contract counts leg 0 as under
         // way and the bus is in service on it, with 0 minutes late. The leg can then be completed
         // without driving it, for the full 100,000.
         k.doing = {0};
         b.job = Job{Phase::service, k.id, 0, 0};
         c.g._complete_leg(b);
       },
       figures({{Posting::income, 100'000}})},
      {"a trip missed, the contract's third strike",
       [](Company& c) {
         // A leg that nobody drives is missed 46 minutes after its time, so 400 + 46 = 446. With
         // two strikes already, that miss posts the penalty and also the fine for the lost
         // contract.
         c.contract({{"apt1", "co2", 400}}).strikes = 2;
         c.run_until(446);
       },
       figures({{Posting::penalties, 100'000}, {Posting::fines, 300'000}})},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Booked c;
    const int64_t before = c.g.money;
    k.act(c);
    EXPECT_EQ(filled(c.g.ledger.today), filled(k.posted));
    // Compares the real balance with the signed sum of the headings. For the third strike that is
    // -100,000 - 300,000 = -400,000.
    EXPECT_EQ(c.g.money - before, k.posted.net());
    EXPECT_EQ(ledger_fault(c.g.ledger, c.g.money), std::nullopt);
  }
}

TEST(Books, TheDayEndPaysItsBillIntoTheBooksAndClosesTheDay) {
  Booked c;
  Bus& worked = c.bus_with_driver("mid");
  // The day's work is written straight onto the bus, so the expected bill does not depend on a
  // route. The old 99,000 must be replaced at midnight, not added to.
  worked.km_today = 10.01;  // 3,803 won of fuel
  worked.earned_today = 123'000;
  worked.earned_yesterday = 99'000;
  // The id is taken before another bus joins, and later checks look the bus up by it instead of
  // going through the reference.
  const int worked_id = worked.id;
  // A bus without a driver adds insurance but no salary: the bill has 2 × 10,000 for insurance and
  // a single 119,000.
  c.bus();
  // A bus's earnings and the books are separate records, so the same 123,000 has to be entered in
  // both.
  c.g._post(Posting::income, 123'000);
  std::vector<ClosedDay> heard;
  c.g.settled.connect([&](const ClosedDay& d) { heard.push_back(d); });
  midnight(c);

  ClosedDay want;
  want.day = 1;
  want.opening = 10'000'000;
  want.income = 123'000;
  want.salaries = 119'000;
  want.fuel = 3'803;
  want.insurance = 20'000;
  // Comes to 9,980,197, which must also be the money in hand and the next day's opening.
  want.closing = 10'000'000 + 123'000 - 119'000 - 3'803 - 20'000;
  ASSERT_EQ(c.g.ledger.days.size(), 1u);
  EXPECT_EQ(filled(c.g.ledger.days[0]), filled(want));
  // The text comparison above names the differing headings; this one also covers the day number,
  // opening and closing.
  EXPECT_TRUE(c.g.ledger.days[0] == want);
  EXPECT_EQ(c.g.money, want.closing);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_TRUE(heard[0] == want);
  EXPECT_TRUE(c.g.ledger.today == DayFigures{});
  EXPECT_EQ(c.g.ledger.opening, want.closing);
  EXPECT_EQ(c.g.bus_by_id(worked_id)->earned_yesterday, 123'000);
  EXPECT_EQ(c.g.bus_by_id(worked_id)->earned_today, 0);
  EXPECT_EQ(c.g.fleet_earned_yesterday(), 123'000);
  EXPECT_EQ(ledger_fault(c.g.ledger, c.g.money), std::nullopt);
}

// Days of real play: trips paid, missed, the day ends; the books add up after
// every minute, and what the buses earned is the books' income.
TEST(Books, AddUpThroughDaysOfPlay) {
  Booked c;
  const int a = c.bus_with_driver("mid", "depot").id;
  const int b = c.bus_with_driver("mini", "depot").id;
  c.contract({{"apt1", "co2", 480}, {"co2", "apt1", 1080}}, a);
  c.contract({{"station", "co1", 500}}, b, "commute", 15, 80'000);
  c.contract({{"apt2", "co2", 600}});  // no bus: missed every weekday
  int64_t earned = 0;
  // The clock starts at 06:00 on day 1, so 3 × 1440 steps end at 06:00 on day 4 with three
  // midnights passed.
  for (int minute = 0; minute < 3 * 1440; ++minute) {
    c.g._step_minute();
    ASSERT_EQ(ledger_fault(c.g.ledger, c.g.money), std::nullopt) << "day " << c.g.day;
    // At 23:59 the day's earnings are complete, and the next step ends the day and sets them back
    // to zero.
    if (c.g.minute == 1439) {
      for (const Bus& bus : c.g.buses) earned += bus.earned_today;
    }
  }
  ASSERT_EQ(c.g.ledger.days.size(), 3u);
  int64_t income = 0;
  for (const ClosedDay& d : c.g.ledger.days) income += d.income;
  EXPECT_GT(income, 0);
  EXPECT_EQ(income, earned);
  EXPECT_GT(c.g.ledger.days[0].penalties, 0);
  EXPECT_EQ(c.g.ledger.days.back().income, c.g.fleet_earned_yesterday());
}

// At the balance's bound a trip's pay is credited as far as it goes: the
// books, the bus's earnings, the day's log and its result all say what came
// in, and a cost at the other bound takes what the balance can give.
TEST(Books, AtTheBoundsTheyTakeAndTheDaySaysWhatMoved) {
  Booked c;
  Bus& b = c.bus_with_driver("mid", "co2");
  const int bid = b.id;
  Contract& k = c.contract({{"apt1", "co2", 450}, {"apt1", "co2", 470}}, bid);
  // Leaves room for 12,290 when each trip pays 100,000: the first is credited in part and the
  // second not at all.
  c.g.money = MONEY_MAX - 12'290;
  c.g.ledger.opening = c.g.money;
  for (int li : {0, 1}) {
    Bus& on = *c.g.bus_by_id(bid);
    on.job = Job{Phase::service, k.id, li, 0};
    c.g._complete_leg(on);
  }
  EXPECT_EQ(c.g.money, MONEY_MAX);
  EXPECT_EQ(c.g.ledger.today.income, 12'290);
  EXPECT_EQ(c.g.today_income, 12'290);
  EXPECT_EQ(c.g.bus_by_id(bid)->earned_today, 12'290);

  midnight(c);
  ASSERT_FALSE(c.toasts.empty());
  // One salary and one bus's insurance; the bus drove no distance, so there is no fuel. The
  // toast's result is 12,290 - 129,000 = -116,710.
  const int64_t costs = 119'000 + 10'000;
  EXPECT_EQ(c.toasts.back(), "1일차 정산 " + fmt_money(12'290 - costs));
  EXPECT_NE(c.logged.back().find("수입 12,290원"), std::string::npos) << c.logged.back();
  EXPECT_EQ(c.g.money, MONEY_MAX - costs);
  EXPECT_EQ(ledger_fault(c.g.ledger, c.g.money), std::nullopt);

  Company low;
  low.g.money = -MONEY_MAX + 5;
  low.g.ledger.opening = low.g.money;
  // _post returns what really moved, not what was asked: the balance is five above its lower
  // bound, so 5 of the 300,000 is taken and booked.
  EXPECT_EQ(low.g._post(Posting::fines, 300'000), 5);
  EXPECT_EQ(low.g.money, -MONEY_MAX);
  EXPECT_EQ(low.g.ledger.today.fines, 5);
  EXPECT_EQ(ledger_fault(low.g.ledger, low.g.money), std::nullopt);
}

TEST(Books, KeepTheLastSixtyDaysInOrder) {
  Booked c;
  c.bus();
  // The single bus makes each day cost something. After 65 day ends the oldest five days are
  // dropped, leaving 6 to 65, and newest() counts back from the latest, so seven entries run from
  // 65 to 59.
  for (int i = 0; i < 65; ++i) midnight(c);
  ASSERT_EQ(c.g.ledger.days.size(), Ledger::KEPT_DAYS);
  EXPECT_EQ(c.g.ledger.days.front().day, 6);
  EXPECT_EQ(c.g.ledger.days.back().day, 65);
  const auto newest = c.g.ledger.newest(7);
  ASSERT_EQ(newest.size(), 7u);
  EXPECT_EQ(newest[0]->day, 65);
  EXPECT_EQ(newest[6]->day, 59);
  EXPECT_EQ(ledger_fault(c.g.ledger, c.g.money), std::nullopt);
}

TEST(Books, ANewCompanyOpensThemWithItsMoneyAndBankruptcyStartsThemAgain) {
  Company c;
  c.g.new_game();
  EXPECT_EQ(c.g.ledger.opening, Game::STARTING_MONEY);
  EXPECT_TRUE(c.g.ledger.days.empty());
  midnight(c);
  ASSERT_EQ(c.g.ledger.days.size(), 1u);

  // Bankruptcy needs a balance below this figure, not equal to it, so the day's bill is what
  // triggers it.
  c.g.money = Game::BANKRUPT_BELOW;  // the bill pushes it under
  c.g.ledger.opening = c.g.money;
  midnight(c);
  EXPECT_TRUE(c.g.ledger.days.empty()) << "the old company's books went with it";
  EXPECT_EQ(c.g.ledger.opening, Game::STARTING_MONEY);
  EXPECT_EQ(ledger_fault(c.g.ledger, c.g.money), std::nullopt);
}

TEST(Books, FaultsNameWhatDoesNotAddUp) {
  // Two sound days and a running one: 1,000 → 1,300 → 1,100, then +50 today.
  Ledger sound;
  ClosedDay one;
  one.day = 3;
  one.opening = 1'000;
  one.income = 500;
  one.fuel = 200;
  one.closing = 1'300;
  ClosedDay two;
  two.day = 4;
  two.opening = 1'300;
  two.salaries = 250;
  two.sales = 50;
  two.closing = 1'100;
  sound.days = {one, two};
  sound.opening = 1'100;
  sound.today.income = 80;
  sound.today.fines = 30;
  // The unbroken ledger has to pass first, so that a fault further down can be put down to the
  // edit: 1,100 + 80 - 30 = 1,150.
  ASSERT_EQ(ledger_fault(sound, 1'150), std::nullopt);

  struct Case {
    const char* name;
    std::function<void(Ledger&)> edit;
    int64_t money;
    const char* names;  // a word the fault must carry
  };
  // The money in a case follows its edit, so that one rule breaks at a time. An opening of 1,101
  // plus today's 50 gives 1,151, which leaves the step from the last closing of 1,100 as the
  // fault.
  const std::vector<Case> cases{
      {"money beside the books", [](Ledger&) {}, 1'151, "money 1151"},
      {"a day whose figures miss its change", [](Ledger& l) { l.days[0].fuel = 199; }, 1'150,
       "day 3"},
      {"a day that does not follow the one before", [](Ledger& l) { l.days[1].day = 6; }, 1'150,
       "day 6"},
      {"a day opening with other money",
       [](Ledger& l) {
         // Day 4 still adds up by itself, 1,200 - 250 + 50 = 1,000, and today follows on from it.
         // What breaks is the link to day 3, which closed with 1,300.
         l.days[1].opening = 1'200;
         l.days[1].closing = 1'000;
         l.opening = 1'000;
       },
       1'050, "day 4"},
      {"today opening beside the last closing", [](Ledger& l) { l.opening = 1'101; }, 1'151,
       "1101"},
      {"the opening lost while days are kept", [](Ledger& l) { l.opening.reset(); }, 1'150,
       "balance"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Each case edits its own copy, so edits do not pile up.
    Ledger broken = sound;
    k.edit(broken);
    const auto fault = ledger_fault(broken, k.money);
    ASSERT_TRUE(fault);
    EXPECT_NE(fault->find(k.names), std::string::npos) << *fault;
  }

  // Books begun on a company saved before them: nothing yet to hold the money to.
  EXPECT_EQ(ledger_fault(Ledger{}, 123), std::nullopt);
}

TEST(Books, ACompanySavedBeforeThemKeepsThemFromItsFirstDayEnd) {
  test::ScratchDir dir;
  Company c;
  // The game loads a copy in the scratch directory, so a save during the test does not write over
  // the fixture.
  c.g.save_path = dir.file("save.json");
  test::write_text(
      c.g.save_path,
      test::read_text(
          (std::filesystem::path(__FILE__).parent_path() / "fixtures" / "mid_day.json").string()));
  ASSERT_TRUE(c.g.load_game());
  ASSERT_FALSE(c.g.ledger.opening);
  const int64_t at_load = c.g.money;
  // Steps from the saved minute to midnight. The money must not be reported as a fault on the way,
  // although the books were loaded without an opening.
  while (c.g.day == 3) {
    c.g._step_minute();
    ASSERT_EQ(ledger_fault(c.g.ledger, c.g.money), std::nullopt);
  }
  ASSERT_EQ(c.g.ledger.days.size(), 1u);
  const ClosedDay& third = c.g.ledger.days[0];
  EXPECT_EQ(third.day, 3);
  EXPECT_EQ(third.opening, at_load) << "the part of the day before the load is not in them";
  EXPECT_EQ(third.closing, c.g.money);
  EXPECT_EQ(c.g.ledger.opening, c.g.money);
  // Changed without a posting, so the books no longer lead to the balance.
  c.g.money += 1;  // from here on the money is held to them
  EXPECT_TRUE(ledger_fault(c.g.ledger, c.g.money));
}

}  // namespace
}  // namespace nw
