/*
 * Checks what the end of a day does to a simulated bus company: bills, rest, contract endings,
 * offers, candidates, debt and the save. Most tests build a Company, set a few fields of its game
 * g, jump straight to midnight and compare the game with what the Company recorded, such as logs,
 * toasts, notices, talks and printed output. The last two step the clock minute by minute instead,
 * so that buses carry their work across midnight. The expected sums rest on the helper's starting
 * state, such as 10,000,000 won on day 1, so a change there moves many numbers here.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "company.h"
#include "data.h"
#include "scratch_dir.h"

namespace nw {
namespace {

using json = nlohmann::json;
using test::Company;

// Runs the day end by hand at minute 1440 and skips the minutes before it, so no bus moves and no
// pickup comes due on the way; just the state a test has set up is settled.
void midnight(Company& c) {
  c.g.minute = 1440;
  c.g._end_day();
}

const Contract* offer_by_id(const Game& g, int id) {
  for (const Contract& o : g.offers) {
    if (o.id == id) return &o;
  }
  return nullptr;
}

// The summary line that the day end printed, parsed; null when there is none.
json summary(const Company& c) {
  const std::string out = c.out();
  const auto at = out.find("DAY_END ");
  if (at == std::string::npos) return nullptr;
  // The marker with its trailing space is eight characters long, so the JSON starts at at + 8, and
  // the length leaves out the line break and whatever is printed after it.
  return json::parse(out.substr(at + 8, out.find('\n', at) - at - 8));
}

TEST(DayEnd, PaysSalariesFuelPerBusAndInsurance) {
  Company c;
  // Two equal distances make the cut per bus visible: 7,607.6 won for both together would be cut
  // to 7,607, one won more than 3,803 twice.
  c.bus_with_driver("mid").km_today = 10.01;
  c.bus_with_driver("mid").km_today = 10.01;
  c.bus("mini").km_today = 40.5;
  c.bus("large");
  c.driver(1);                                    // on no bus, paid all the same
  c.g.candidates.push_back(c.g._make_driver(5));  // costs nothing
  midnight(c);

  // 10.01 km × 380 won is 3,803.8 won: cut per bus, 3,803 twice; 40.5 × 250 is 10,125.
  const int64_t salary = 119'000 * 2 + 93'000;
  const int64_t fuel = 3'803 * 2 + 10'125;
  EXPECT_EQ(c.g.money, 10'000'000 - salary - fuel - 40'000);
  // Minute 1440 prints as 00:00 while the day is still 1, so the settlement is logged before the
  // day number goes up.
  EXPECT_EQ(c.logged.at(0),
            "[1일 00:00] 1일차 정산: 수입 0원, 인건비 331,000원, 연료 17,731원, "
            "보험 40,000원");
  for (const Bus& b : c.g.buses) EXPECT_EQ(b.km_today, 0.0);
}

TEST(DayEnd, ToastsTheDaysResultWithItsSign) {
  struct Case {
    int64_t income;
    const char* toast;
  };
  // The toast shows income less costs: 10,000 - 10,000 is +0, so zero carries a plus, and 60,000 -
  // 10,000 is +50,000.
  for (const Case& k : std::vector<Case>{{10'000, "1일차 정산 +0원"},
                                         {0, "1일차 정산 -10,000원"},
                                         {60'000, "1일차 정산 +50,000원"}}) {
    Company c;
    c.bus();  // 10,000 won of insurance, nothing else
    c.g.today_income = k.income;
    midnight(c);
    ASSERT_FALSE(c.toasts.empty());
    EXPECT_EQ(c.toasts.front(), k.toast);
    EXPECT_EQ(c.g.today_income, 0);
  }
}

TEST(DayEnd, DriversRestByTheirBusesTimetable) {
  Company c;
  const int on_duty = c.bus_with_driver().id;  // its contract runs on Monday, day 1
  const int tuesday_only = c.bus_with_driver().id;
  c.bus_with_driver();  // no contract at all
  c.driver();           // on no bus
  // The leg is marked missed and still counts as work, since rest goes by the timetable and not by
  // what was driven.
  c.contract({{"apt1", "co2", 450}}, on_duty).missed = {0};
  // Day 1 is a Monday and this contract runs on Tuesdays. The new day 2 is a Tuesday, yet the
  // driver rests as if free: the day that ended decides, not the one that begins.
  c.contract({{"apt1", "co2", 450}}, tuesday_only).days = {1};
  c.driver();  // the fifth driver: on no bus, barely tired
  const std::vector<double> before{90, 90, 90, 90, 30};
  for (size_t i = 0; i < before.size(); ++i) c.g.drivers[i].fatigue = before[i];
  midnight(c);
  // A day with legs takes 45 off the fatigue and a day without takes 80, so 90 becomes 45 or 10.
  // The last driver's 30 would fall to -50 and is held at 0.
  const std::vector<double> after{45, 10, 10, 10, 0};
  for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(c.g.drivers[i].fatigue, after[i]) << i;
}

TEST(DayEnd, WornDriverOnABusWithLegsRestsToZero) {
  Company c;
  const int bid = c.bus_with_driver().id;
  c.contract({{"apt1", "co2", 450}}, bid);
  // 30 - 45 stops at 0. Halving would also turn 90 into 45, but it would leave 15 here.
  c.g.drivers[0].fatigue = 30;
  midnight(c);
  EXPECT_EQ(c.g.drivers[0].fatigue, 0.0);
}

TEST(DayEnd, TurnsTheDayAndClearsTheLegMarks) {
  Company c;
  const int bid = c.bus_with_driver().id;
  Contract& k = c.contract({{"apt1", "co2", 450}, {"co2", "apt1", 1080}}, bid);
  k.done = {0};
  k.missed = {1};
  midnight(c);
  EXPECT_EQ(c.g.day, 2);
  EXPECT_EQ(c.g.minute, 0);
  ASSERT_EQ(c.g.contracts.size(), 1u);
  EXPECT_TRUE(c.g.contracts[0].done.empty());
  EXPECT_TRUE(c.g.contracts[0].missed.empty());
  EXPECT_TRUE(c.g.contracts[0].doing.empty());
}

TEST(DayEnd, EndedContractsEarnReputationAndRenewals) {
  struct Case {
    int strikes;
    int date;  // 0: recurring
    double rep;
    bool renewed;
  };
  // Without a strike the reputation ends at 53, where one strike leaves it at 50 but still brings
  // a renewal; two strikes lose the renewal too. A one-day contract earns the points and is not
  // renewed.
  for (const Case& k : std::vector<Case>{
           {0, 0, 53.0, true}, {1, 0, 50.0, true}, {2, 0, 50.0, false}, {0, 1, 53.0, false}}) {
    SCOPED_TRACE(::testing::Message() << k.strikes << " strikes, date " << k.date);
    Company c;
    const int bid = c.bus_with_driver().id;
    Contract& old = c.contract({{"apt1", "co2", 465}, {"co2", "apt1", 1110}}, bid, "commute", 20,
                               125'000, k.date);
    old.end = 1;
    old.strikes = k.strikes;
    old.complained = 1;
    old.done = {0};
    old.doing = {1};
    // A copy, because the day end takes the contract out of the list and old must not be used
    // after that.
    const Contract ended = old;
    const int next = c.g.next_id + 1;
    midnight(c);

    EXPECT_TRUE(c.g.contracts.empty());
    EXPECT_EQ(c.g.reputation, k.rep);
    EXPECT_NE(
        std::find(c.logged.begin(), c.logged.end(), "[2일 00:00] 계약 종료: " + ended.client.name),
        c.logged.end());
    const Contract* r = offer_by_id(c.g, next);
    // Counted by the flag and not by the id, since without a renewal the id in next can go to an
    // ordinary offer from the refill.
    const auto renewals = std::count_if(c.g.offers.begin(), c.g.offers.end(),
                                        [](const Contract& o) { return o.renewal; });
    EXPECT_EQ(renewals, k.renewed ? 1 : 0);
    if (!k.renewed) {
      for (const DialogueLine& n : c.notices) EXPECT_NE(n.who->name, ended.client.name);
      continue;
    }
    ASSERT_NE(r, nullptr);
    // The renewal is the ended contract with the fields below changed: a term of 14 days, 2 to 15,
    // open until day 5, with no bus, no strikes and no leg marks. Client, trips and passengers are
    // expected to carry over.
    Contract expected = ended;
    expected.id = next;
    expected.start = 2;
    expected.end = 15;
    expected.pay = 137'000;  // 137,500 cut to whole thousands
    expected.expires = 5;
    expected.bus_id = -1;
    expected.strikes = 0;
    expected.done.clear();
    expected.doing.clear();
    expected.renewal = true;
    EXPECT_EQ(*r, expected);
    ASSERT_FALSE(c.notices.empty());
    EXPECT_EQ(c.notices[0], c.g.line(ended.client, "happy",
                                     "덕분에 잘 다녔습니다. 재계약 하시죠! 조금 더 드릴게요."));
  }
}

TEST(DayEnd, ContractsOnTheirLastDayHearOfIt) {
  Company c;
  const int bid = c.bus_with_driver().id;
  Contract& today = c.contract({{"apt1", "co2", 465}}, bid);
  today.end = 2;
  const std::string recurring = today.client.name;
  const std::string one_day =
      c.contract({{"apt1", "co2", 465}}, bid, "event", 20, 100'000, 2).client.name;
  c.contract({{"apt1", "co2", 465}}, bid);  // ends on day 14
  midnight(c);

  EXPECT_EQ(c.g.contracts.size(), 3u);
  std::vector<DialogueLine> last_days;
  for (const DialogueLine& n : c.notices) {
    // Filtered by the word for "last", as the day end may send other notices too. Two contracts
    // end on day 2 and are still running that day; the third goes on to day 14 and must not be
    // announced.
    if (n.text.find("마지막") != std::string::npos) last_days.push_back(n);
  }
  ASSERT_EQ(last_days.size(), 2u);
  EXPECT_EQ(last_days[0],
            c.g.manager_line("normal", recurring +
                                           " 계약이 오늘이 마지막이에요. 재계약 제안이 오면 [계약] "
                                           "탭에서 받아 주세요."));
  EXPECT_NE(last_days[1].text.find(one_day), std::string::npos);
}

TEST(DayEnd, OffersLiveThroughTheirLastDay) {
  Company c;
  c.g.reputation = 10;  // the refill tops up to two offers at most
  Contract going = c.offer({{"apt1", "co2", 465}});
  // An offer goes once the new day is past its expires: at the turn to day 2, the one with 1 is
  // gone and the one with 2 has its last day ahead.
  going.expires = 1;
  Contract staying = c.offer({{"apt1", "co2", 465}});
  staying.expires = 2;
  c.g.offers = {going, staying};
  midnight(c);
  EXPECT_EQ(offer_by_id(c.g, going.id), nullptr);
  EXPECT_NE(offer_by_id(c.g, staying.id), nullptr);
}

TEST(DayEnd, RefillsOffersToOneMoreThanWanted) {
  struct Case {
    double rep;
    int buses;
    int districts;
    size_t existing;
    size_t after;
  };
  // With want 5 the refill goes to six, so two offers gain four. With want 15 an empty desk would
  // need sixteen but stops at ten new ones, while from twelve the missing four fit under that
  // limit.
  for (const Case& k : std::vector<Case>{
           {14.9, 1, 1, 0, 2},   // want 1
           {15, 1, 1, 0, 4},     // want 3
           {50, 1, 1, 0, 6},     // want 5
           {50, 0, 1, 0, 5},     // no bus: the fleet term is -1
           {50, 1, 1, 6, 6},     // already enough, renewals and all
           {50, 1, 1, 2, 6},     // four new ones
           {100, 5, 6, 0, 10},   // want 15, but at most ten new offers a night
           {100, 5, 6, 12, 16},  // the last four
       }) {
    SCOPED_TRACE(::testing::Message() << k.rep << " rep, " << k.buses << " buses, " << k.districts
                                      << " districts, " << k.existing);
    Company c;
    c.g.reputation = k.rep;
    for (int i = 0; i < k.buses; ++i) c.bus();
    c.g.unlocked.clear();
    for (int i = 0; i < k.districts; ++i) c.g.unlocked.emplace_back(DISTRICTS[i].key);
    for (size_t i = 0; i < k.existing; ++i) c.g.offers.push_back(c.offer({{"apt1", "co2", 465}}));
    midnight(c);
    EXPECT_EQ(c.g.offers.size(), k.after);
    for (const Contract& o : c.g.offers) EXPECT_GE(o.expires, 2);
  }
}

TEST(DayEnd, CandidatesChangeOnMondays) {
  struct Case {
    int ending;
    bool refreshed;
  };
  // Day 1 is a Monday, so the turns into days 8 and 15 bring new people, while those into days 2
  // and 9 keep the old list.
  for (const Case& k : std::vector<Case>{{7, true}, {14, true}, {1, false}, {8, false}}) {
    SCOPED_TRACE(k.ending);
    Company c;
    c.g.day = k.ending;
    c.g.candidates.push_back(c.g._make_driver(2));
    const int old_id = c.g.candidates[0].id;
    midnight(c);
    if (k.refreshed) {
      ASSERT_EQ(c.g.candidates.size(), 3u);
      for (const Driver& d : c.g.candidates) {
        EXPECT_GT(d.id, old_id);
        EXPECT_GE(d.skill, 1);
        EXPECT_LE(d.skill, 5);
      }
    } else {
      ASSERT_EQ(c.g.candidates.size(), 1u);
      EXPECT_EQ(c.g.candidates[0].id, old_id);
    }
  }
}

TEST(DayEnd, BankruptcyIsStrictlyBelowFiveMillionInDebt) {
  {
    Company c;
    c.bus();  // 10,000 won of costs
    // -4,990,000 less 10,000 is exactly -5,000,000, which brings the warning but not the end.
    c.g.money = -4'990'000;
    midnight(c);
    EXPECT_EQ(c.g.money, -5'000'000);
    EXPECT_EQ(c.g.day, 2);
    ASSERT_FALSE(c.notices.empty());
    EXPECT_EQ(c.notices.back(),
              c.g.manager_line("surprised",
                               "사장님, 통장이 마이너스예요! -500만원 아래로 내려가면 부도예요!"));
    EXPECT_EQ(summary(c)["day"], 1);
  }
  {
    Company c;
    c.bus();
    // One won less gives -5,000,001 and the company is bankrupt. The speed is set so that its
    // return to 0 can be seen.
    c.g.money = -4'990'001;
    c.g.speed = 2;
    midnight(c);
    ASSERT_EQ(c.said.size(), 2u);
    EXPECT_EQ(c.said[0],
              (std::vector<DialogueLine>{
                  c.g.manager_line("sad", "사장님… 빚이 너무 많아졌어요. 회사가 부도났습니다."),
                  c.g.manager_line("normal", "괜찮아요. 처음부터 다시 해 봐요!")}));
    EXPECT_EQ(c.said[1].size(), 8u);  // the new company's opening talk
    // The bankrupt day prints no DAY_END line; the output is the new game's line alone.
    EXPECT_EQ(c.out(), "NEW_GAME\n");
    EXPECT_EQ(c.g.day, 1);
    EXPECT_EQ(c.g.money, 10'000'000);
    EXPECT_EQ(c.g.speed, 0);
  }
}

TEST(DayEnd, StopsTheClockOfACompanyWithNothingToDo) {
  struct Case {
    bool contract;
    int speed;
    bool driver;
    int speed_after;
  };
  // The clock is stopped for a company with a driver, no contract and a running clock. Without a
  // driver speed 2 stays, with a contract speed 4 stays, and a clock already at 0 brings no talk.
  for (const Case& k : std::vector<Case>{
           {false, 2, true, 0}, {false, 2, false, 2}, {false, 0, true, 0}, {true, 4, true, 4}}) {
    SCOPED_TRACE(::testing::Message() << k.contract << k.speed << k.driver);
    Company c;
    c.bus();
    if (k.driver) c.driver();
    if (k.contract) c.contract({{"apt1", "co2", 465}}, c.g.buses[0].id);
    c.g.speed = k.speed;
    midnight(c);
    EXPECT_EQ(c.g.speed, k.speed_after);
    if (k.speed_after < k.speed) {
      ASSERT_EQ(c.said.size(), 1u);
      EXPECT_EQ(c.said[0], (std::vector<DialogueLine>{c.g.manager_line(
                               "surprised",
                               "사장님, 진행 중인 계약이 하나도 없어요! 돈만 나가니 시간을 멈춰 "
                               "둘게요. [계약] 탭에서 일감을 받은 뒤 다시 시작해 주세요.")}));
    } else {
      EXPECT_TRUE(c.said.empty());
    }
    EXPECT_FALSE(summary(c).is_null());
  }
}

TEST(DayEnd, SavesAndPrintsTheSummary) {
  test::ScratchDir dir;
  Company c;
  c.g.save_path = dir.file("save.json");
  c.bus();
  c.driver();
  c.g.reputation = 50.25;
  midnight(c);
  // 10,000,000 less 10,000 of insurance and 119,000 of salary is 9,871,000. The summary names the
  // day that ended, while the saved file already holds day 2.
  const std::string expected =
      "DAY_END {\"day\":1,\"money\":9871000,\"rep\":50.3,\"buses\":1,"
      "\"drivers\":1,\"contracts\":0,\"offers\":" +
      std::to_string(c.g.offers.size()) + "}\n";
  EXPECT_EQ(c.out(), expected);
  EXPECT_EQ(c.changes, 1);
  std::ifstream in(c.g.save_path);
  const json saved = json::parse(in, nullptr, false);
  EXPECT_EQ(saved["day"], 2);
  EXPECT_EQ(saved["minute"], 0);
}

TEST(DayEnd, SummaryRoundsReputationToOneDecimalHalvesUp) {
  struct Case {
    double rep;
    double shown;
  };
  // 12.25 has an exact binary form and is a true half, so rounding halves to even would show 12.2.
  // 99.95 checks the carry up to 100.
  for (const Case& k : std::vector<Case>{
           {12.25, 12.3}, {12.24, 12.2}, {12.75, 12.8}, {0.0, 0.0}, {99.95, 100.0}, {100, 100}}) {
    Company c;
    c.g.reputation = k.rep;
    midnight(c);
    EXPECT_EQ(summary(c)["rep"], k.shown) << k.rep;
  }
}

TEST(DayEnd, BoardingAndRepairsPastMidnightEndInTheNewDay) {
  Company c;
  Bus& boarding = c.bus_with_driver("mid", "apt1");
  const int boarding_id = boarding.id;
  Contract& k = c.contract({{"apt1", "co2", 1435}}, boarding_id, "commute", 20, 100'000);
  k.doing = {0};
  boarding.state = BusState::board;
  boarding.job = Job::for_leg(k.id, 0);
  // The minute restarts at 0, so a pending wait must lose 1440 or the bus would stand for almost
  // another day: 1443 becomes 3 and the repair's 1460 becomes 20. The idle bus waits for nothing
  // and keeps its 900.
  boarding.wait_until = 1443;
  Bus& broken = c.bus("mini", "co1");
  broken.state = BusState::broken;
  broken.wait_until = 1460;
  const int broken_id = broken.id;
  Bus& idle = c.bus();
  idle.wait_until = 900;
  const int idle_id = idle.id;

  c.g.minute = 1439;
  c.steps(1);  // the day's end
  EXPECT_EQ(c.g.day, 2);
  EXPECT_EQ(c.g.bus_by_id(boarding_id)->wait_until, 3);
  EXPECT_EQ(c.g.bus_by_id(broken_id)->wait_until, 20);
  EXPECT_EQ(c.g.bus_by_id(idle_id)->wait_until, 900);

  c.steps(2);
  EXPECT_EQ(c.g.bus_by_id(boarding_id)->state, BusState::board);
  c.steps(1);  // minute 3: boarding is over
  EXPECT_EQ(c.g.bus_by_id(boarding_id)->state, BusState::move);
  EXPECT_EQ(c.g.bus_by_id(boarding_id)->job.phase, Phase::service);
  c.run_until(19);
  EXPECT_EQ(c.g.bus_by_id(broken_id)->state, BusState::broken);
  c.steps(1);
  EXPECT_EQ(c.g.bus_by_id(broken_id)->state, BusState::move);
}

// The driver leaves a bus on its way to an 08:00 pickup and comes back the next
// morning: the pickup it never reached is missed on its own day, once, and the
// next day's leg, which the bus then serves on time, is paid and never fined.
TEST(DayEnd, APickupNotReachedByMidnightIsMissedThatDayAndFreesTheBus) {
  Company c;
  Bus& b = c.bus_with_driver("mid", "depot");
  const int bus_id = b.id;
  const int driver_id = b.driver_id;
  const int cid = c.contract({{"apt1", "co2", 480}}, bus_id, "commute", 20, 100'000).id;
  // Both lambdas look the object up afresh and return a copy, so each check sees the present
  // state, and writing to the result would not reach the game.
  auto bus = [&] { return *c.g.bus_by_id(bus_id); };
  auto contract = [&] { return *c.g.contract_by_id(cid); };

  c.run_until(440);  // set out at 07:15 for the 35 minutes to apt1
  ASSERT_EQ(bus().state, BusState::move);
  ASSERT_EQ(bus().job, Job::for_leg(cid, 0));
  ASSERT_TRUE(c.g.assign_driver(bus_id, -1));
  c.run_until(1439);
  EXPECT_TRUE(contract().missed.empty()) << "a leg a bus set out for is not missed by day";
  EXPECT_EQ(contract().strikes, 0);

  const double rep = c.g.reputation;
  const int64_t money = c.g.money;
  // Read before midnight, which sets km_today back to 0, and cut to whole won as the day end does.
  const auto fuel = static_cast<int64_t>(bus().km_today * 380);
  c.steps(1);  // midnight
  ASSERT_EQ(c.g.day, 2);
  EXPECT_EQ(contract().strikes, 1);
  EXPECT_DOUBLE_EQ(c.g.reputation, rep - 5.0);
  EXPECT_EQ(c.g.money, money - 100'000 - 119'000 - fuel - 10'000) << "the fine and the day's bill";
  EXPECT_EQ(std::count_if(c.logged.begin(), c.logged.end(),
                          [](const std::string& l) {
                            // The stamp is still day 1, so the miss is booked before the day turns
                            // and cannot fall on the new day's leg.
                            return l.starts_with("[1일 00:00] 결행!") &&
                                   l.find("버스가 오지 않아서") != std::string::npos;
                          }),
            1);
  EXPECT_EQ(bus().job, Job::return_trip()) << "the bus is free for the new day";
  EXPECT_EQ(bus().state, BusState::move);
  EXPECT_TRUE(contract().doing.empty());

  // The driver is back at 05:00, in time for the 08:00 pickup, and by 11:40 the trip is over.
  c.run_until(300);
  ASSERT_TRUE(c.g.assign_driver(bus_id, driver_id));
  c.run_until(700);
  EXPECT_EQ(contract().done, std::vector<int>{0});
  EXPECT_TRUE(contract().missed.empty());
  EXPECT_EQ(contract().strikes, 1) << "today's leg, served on time, is not fined";
  EXPECT_EQ(c.g.today_income, 100'000);
  const std::string& served = *std::find_if(c.logged.rbegin(), c.logged.rend(), [](const auto& l) {
    return l.find("운행 완료") != std::string::npos;
  });
  EXPECT_TRUE(served.starts_with("[2일 ")) << served;
  EXPECT_EQ(bus().state, BusState::idle);
}

}  // namespace
}  // namespace nw
