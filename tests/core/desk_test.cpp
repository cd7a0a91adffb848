/*
 * Checks the contract side of the game: whether a bus can chain its trips, which bus fits an
 * offer, and what accepting, declining, cancelling and moving a contract do. The tests build on
 * one another: the lateness between two legs gives the clash rule, the scans over days and the
 * texts for the player apply that rule, and accepting or assigning a bus shows its results. A
 * Company holds the game g and records its talks, toasts, notices and change signals. The clash
 * numbers assume fixed drive times, such as 33 minutes from apt1 to co2, so a change to the map
 * moves them.
 */
#include <gtest/gtest.h>

#include <functional>

#include "company.h"
#include "data.h"

namespace nw {
namespace {

using test::Books;
using test::books;
using test::Company;

// A commute from apt1 to co2 at 07:30 and back at 18:00, as offered on day 1.
Contract& commute_offer(Company& co, int pax = 20) {
  Contract o = co.offer({{"apt1", "co2", 450}, {"co2", "apt1", 1080}}, "commute", pax);
  o.start = 2;
  o.end = 15;
  co.g.offers.push_back(o);
  return co.g.offers.back();
}

TEST(ConflictText, ExplainsTheFirstClashWithTheWholeLateness) {
  Company co;
  const int bid = co.bus_with_driver().id;
  co.contract({{"apt1", "co2", 450}}, bid);
  co.contract({{"apt3", "school1", 470}}, bid, "school");
  // 450 + 5 + 33 + 5 + 38 = 531, an hour and a minute after 07:50.
  EXPECT_EQ(co.g.conflict_text(*co.g.bus_by_id(bid)),
            "오늘(월) 07:30 운행 끝나고 07:50 출발에 못 맞춰요 (약 61분 지각)");
  // The fields are the day, the pickup the bus comes from, the pickup it is late for and the
  // minutes late, 531 - 470 = 61.
  EXPECT_EQ(co.g.first_clash(*co.g.bus_by_id(bid)), (Clash{1, 450, 470, 61}));
}

TEST(ClashRule, MoreThanTenMinutesLateWithTheSlackOnTop) {
  // After apt1 → co2 at 07:30 the bus is free at 450 + 5 + 33 + 5 = 493 at co2.
  const Leg first{"apt1", "co2", 450};
  struct Case {
    Leg next;
    int slack;
    int late;
    bool clash;
  };
  // A pair clashes when lateness plus slack is more than ten: 493 - 483 = 10 passes with slack 0
  // and fails with slack 1, while 493 - 482 = 11 fails without any. The slack is not part of the
  // reported lateness. A bus that is early gives a negative number, 493 - 600 = -107, which is not
  // cut to zero.
  for (const Case& k : std::vector<Case>{
           {{"co2", "apt2", 483}, 0, 10, false},
           {{"co2", "apt2", 483}, 1, 10, true},
           {{"co2", "apt2", 482}, 0, 11, true},
           {{"co2", "apt2", 600}, 0, -107, false},
           {{"apt1", "co2", 450}, 0, 76, true},  // on to apt1 from co2 takes 33 more
       }) {
    Company co;
    EXPECT_EQ(co.g.lateness_after(first, k.next), k.late) << k.next.time;
    EXPECT_EQ(co.g.trips_clash(first, k.next, k.slack), k.clash) << k.next.time << " " << k.slack;
  }
}

TEST(BusFit, SeatsThenDriverThenClashThenFits) {
  // The mid bus seats 29; its other work is a 07:30 commute it cannot leave
  // for the school run at 07:50.
  struct Case {
    const char* what;
    int pax;
    bool driver;
    bool busy;
    BusFit::Kind kind;
  };
  // The order of the checks matters, as one obstacle is named and the rest stay hidden: 30
  // passengers are too many before the driver is looked at, and a missing driver hides the clash.
  // 29 fills the bus exactly and fits.
  for (const Case& k : std::vector<Case>{
           {"fits", 29, true, false, BusFit::fits},
           {"one passenger too many, even with no driver and a clash", 30, false, true,
            BusFit::too_small},
           {"no driver, even with a clash", 20, false, true, BusFit::no_driver},
           {"a clash with the bus's commute", 20, true, true, BusFit::clash},
       }) {
    Company co;
    Bus& b = k.driver ? co.bus_with_driver() : co.bus();
    const int bid = b.id;
    if (k.busy) co.contract({{"apt1", "co2", 450}}, bid);
    const Contract school = co.offer({{"apt3", "school1", 470}}, "school", k.pax);
    const BusFit fit = co.g.bus_fit(*co.g.bus_by_id(bid), school);
    EXPECT_EQ(fit.kind, k.kind) << k.what;
    // The clash is filled in just for the kind clash, and the result converts to true just for
    // fits, so a caller can test it directly.
    EXPECT_EQ(fit.first_clash.has_value(), k.kind == BusFit::clash) << k.what;
    EXPECT_EQ(static_cast<bool>(fit), k.kind == BusFit::fits) << k.what;
  }
}

TEST(ClashIfAdded, MergesTheContractIntoTheBusOverItsWholeTerm) {
  // The bus has a weekday commute at 07:30; the new work is a school run at
  // 07:50 that it cannot reach after it.
  struct Case {
    const char* what;
    int start, end;
    std::vector<int> days;
    std::optional<Clash> clash;
  };
  // The bus's own commute runs on weekdays from day 1 to 14. A school run from day 3 meets it on
  // day 3; one with weekday 3, a Thursday as Monday is 0, first meets it on day 4. Weekends, or a
  // start on day 15, leave no day in common.
  for (const Case& k : std::vector<Case>{
           {"from its first day", 3, 12, {0, 1, 2, 3, 4}, Clash{3, 450, 470, 61}},
           {"on the days it runs", 1, 14, {3}, Clash{4, 450, 470, 61}},
           {"only weekends", 1, 14, {5, 6}, std::nullopt},
           {"past the bus's own term", 15, 20, {0, 1, 2, 3, 4}, std::nullopt},
           // A term of a billion days is weighed week by week between the
           // terms' turns, not day by day.
           {"a billion days on Thursdays", 1, 1'000'000'000, {3}, Clash{4, 450, 470, 61}},
           {"a billion days past the bus's term", 15, 1'000'000'000, {3}, std::nullopt},
           {"a billion days on no day", 1, 1'000'000'000, {}, std::nullopt},
       }) {
    SCOPED_TRACE(k.what);
    Company co;
    const int bid = co.bus_with_driver().id;
    co.contract({{"apt1", "co2", 450}}, bid);
    co.contract({{"apt1", "co2", 450}}, -1);  // not this bus's
    Contract added = co.offer({{"apt3", "school1", 470}}, "school");
    added.start = k.start;
    added.end = k.end;
    added.days = k.days;
    EXPECT_EQ(co.g.clash_if_added(*co.g.bus_by_id(bid), added), k.clash);
  }
}

// The bus's own work starts on day 500 and runs a week: a term of a billion
// days finds the clash there, on the first day of it that the new work runs.
TEST(ClashIfAdded, FindsAClashFarIntoALongTerm) {
  Company co;
  const int bid = co.bus_with_driver().id;
  Contract& own = co.contract({{"apt1", "co2", 450}}, bid);
  // Days 500 to 506 hold each weekday once, and the bus is set to work on all of them further
  // down. (503 - 1) % 7 is 5, a Saturday, so day 503 is the one day on which both run.
  own.start = 500;
  own.end = 506;
  Contract added = co.offer({{"apt3", "school1", 470}}, "school");
  added.start = 1;
  added.end = 1'000'000'000;
  added.days = {5};  // Saturdays: day 503 is the one in the bus's week
  own.days = {0, 1, 2, 3, 4, 5, 6};
  EXPECT_EQ(co.g.clash_if_added(*co.g.bus_by_id(bid), added), (Clash{503, 450, 470, 61}));
  added.days = {};
  EXPECT_EQ(co.g.clash_if_added(*co.g.bus_by_id(bid), added), std::nullopt);
}

// An offer a file made up, recurring on no day to the billionth: accepting it
// is work of a moment, like any other.
TEST(AcceptOffer, ATermOfABillionDaysOnNoDayIsTakenAtOnce) {
  Company co;
  co.bus_with_driver();
  Contract o = co.offer({{"apt1", "co2", 480}});
  // With no weekday set there is no first run to find, and a search day by day would walk through
  // the whole term before giving up.
  o.days = {};
  o.end = 1'000'000'000;
  const int oid = o.id;
  co.g.offers.push_back(o);
  ASSERT_TRUE(co.g.accept_offer(oid));
  ASSERT_NE(co.g.contract_by_id(oid), nullptr);
  EXPECT_EQ(co.g.contract_by_id(oid)->end, 1'000'000'000);
}

TEST(ClashIfAdded, ScansAsAsked) {
  Company co;
  const int bid = co.bus_with_driver().id;
  // Two trips the bus already cannot chain, and a new one before them from
  // which it just reaches the first: 412 + 5 + 38 + 5 is 10 minutes after 07:30.
  co.contract({{"apt1", "co2", 450}}, bid);
  co.contract({{"apt3", "school1", 470}}, bid);
  Contract added = co.offer({{"apt2", "apt1", 412}});
  const Bus& bus = *co.g.bus_by_id(bid);

  // The preview counts every pair of the merged day, the bus's own too.
  EXPECT_EQ(co.g.clash_if_added(bus, added), (Clash{1, 450, 470, 61}));

  std::vector<const Contract*> on_bus{&co.g.contracts[0]};
  // The scan's first two numbers are the first and last day to look at and the third is the slack.
  // A lateness of 10 passes with slack 0 and clashes with slack 1, and it is still reported as 10.
  EXPECT_EQ(co.g.clash_if_added(on_bus, added, ClashScan{1, 14}), std::nullopt);
  EXPECT_EQ(co.g.clash_if_added(on_bus, added, ClashScan{1, 14, 1}), (Clash{1, 412, 450, 10}));
  EXPECT_EQ(co.g.clash_if_added(on_bus, added, ClashScan{2, 2, 1}), (Clash{2, 412, 450, 10}));
  // Days 6 and 7 are a weekend, on which neither contract runs, so even the slack finds nothing.
  EXPECT_EQ(co.g.clash_if_added(on_bus, added, ClashScan{6, 7, 1}), std::nullopt);

  // Only the pairs with a new trip, when asked: the bus's own clash is left out.
  on_bus.push_back(&co.g.contracts[1]);
  EXPECT_EQ(co.g.clash_if_added(on_bus, added, ClashScan{1, 14, 0, true}), std::nullopt);
  // A contract already on the bus is weighed as the one being added, not twice.
  on_bus.push_back(&added);
  // Weighed twice, it would meet its own trip at the same minute, which is a clash.
  EXPECT_EQ(co.g.clash_if_added(on_bus, added, ClashScan{1, 14, 0, true}), std::nullopt);
}

TEST(TooLateToday, AnHourBeforeTheFirstPickup) {
  struct Case {
    int minute;
    int time;
    bool late;
  };
  // A pickup needs at least 60 minutes' notice: at minute 390 the pickup at 450 is just in time,
  // at 391 it is 59 minutes off and too late. At midnight 60 can be reached and 59 cannot.
  for (const Case& k : std::vector<Case>{{390, 450, false},
                                         {391, 450, true},
                                         {0, 59, true},
                                         {0, 60, false},
                                         {1400, 1439, true}}) {
    Company co;
    co.g.minute = k.minute;
    EXPECT_EQ(co.g.too_late_today(k.time), k.late) << k.minute << " " << k.time;
  }
}

TEST(ConflictText, ToleratesTenMinutesOfLatenessButNotEleven) {
  // After apt1 → co2 at 07:30 the bus is free at 450 + 5 + 33 + 5 = 493 at co2.
  struct Case {
    Leg next;
    std::string text;
  };
  // No clash gives an empty text. Pickups are shown as clock times, 482 as 08:02, with a lateness
  // of 493 - 482 = 11. For the second trip from apt1 the drive back comes on top: 493 + 33 - 450 =
  // 76.
  for (const Case& k : std::vector<Case>{
           {{"co2", "apt2", 483}, ""},
           {{"co2", "apt2", 482},
            "오늘(월) 07:30 운행 끝나고 08:02 출발에 못 맞춰요 (약 11분 지각)"},
           {{"co2", "apt2", 600}, ""},
           // The same minute always clashes: the first trip alone takes longer.
           {{"apt1", "co2", 450},
            "오늘(월) 07:30 운행 끝나고 07:30 출발에 못 맞춰요 (약 76분 지각)"},
       }) {
    Company co;
    const int bid = co.bus().id;
    co.contract({{"apt1", "co2", 450}}, bid);
    co.contract({k.next}, bid);
    EXPECT_EQ(co.g.conflict_text(*co.g.bus_by_id(bid)), k.text) << k.next.time;
  }
}

TEST(ConflictText, LooksSevenDaysAheadAndNamesTheDay) {
  struct Case {
    int date;
    std::string text;
  };
  // The scan begins with today, day 1, and covers seven days, so day 7 is the last that is
  // reported and day 8 gives no text. Today is named as such; a later day gets its number and
  // weekday.
  for (const Case& k : std::vector<Case>{
           {2, "2일차(화) 07:30 운행 끝나고 07:50 출발에 못 맞춰요 (약 61분 지각)"},
           {7, "7일차(일) 07:30 운행 끝나고 07:50 출발에 못 맞춰요 (약 61분 지각)"},
           {8, ""},
       }) {
    Company co;
    const int bid = co.bus().id;
    co.contract({{"apt1", "co2", 450}}, bid, "event", 20, 100000, k.date);
    co.contract({{"apt3", "school1", 470}}, bid, "event", 20, 100000, k.date);
    // Another bus's work and another day's trips never clash with these.
    co.contract({{"apt3", "school1", 470}}, -1, "event", 20, 100000, k.date);
    co.contract({{"apt3", "school1", 470}}, bid, "event", 20, 100000, k.date + 1);
    EXPECT_EQ(co.g.conflict_text(*co.g.bus_by_id(bid)), k.text) << k.date;
  }
}

TEST(AcceptOffer, FixesTheTermFromTheMomentOfAcceptance) {
  struct Case {
    int day, minute;
    int offer_start, offer_end;
    int start, end;
  };
  // The start moves up to today when the contract runs today and its first pickup is at least an
  // hour off. Otherwise it is tomorrow at the earliest, or the offer's own start if that is later.
  // The end stays as offered unless fewer than ten days would be left: with a start on day 11, 15
  // becomes 20, as 11 to 20 is ten days.
  for (const Case& k : std::vector<Case>{
           {1, 360, 2, 15, 1, 15},     // 90 minutes before 07:30: today
           {1, 390, 2, 15, 1, 15},     // exactly an hour: still today
           {1, 391, 2, 15, 2, 15},     // 59 minutes: tomorrow
           {5, 420, 5, 18, 6, 18},     // a Friday morning, too late: Saturday
           {6, 360, 7, 20, 7, 20},     // a Saturday, on which it does not run
           {10, 1000, 2, 15, 11, 20},  // late acceptance: at least ten days
           {8, 360, 8, 21, 8, 21},     // a renewal starting today
           {8, 1000, 8, 21, 9, 21},
       }) {
    Company co;
    co.g.day = k.day;
    co.g.minute = k.minute;
    Contract& o = commute_offer(co);
    o.start = k.offer_start;
    o.end = k.offer_end;
    const int id = o.id;
    // The start alone, the preview and the real acceptance are held to the same numbers, so the
    // three cannot drift apart.
    EXPECT_EQ(co.g.start_if_accepted(o), k.start) << k.day << " " << k.minute;
    const Contract preview = co.g.as_accepted(o);
    EXPECT_EQ(preview.start, k.start);
    EXPECT_EQ(preview.end, k.end);
    co.g.accept_offer(id);
    const Contract* c = co.g.contract_by_id(id);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->start, k.start) << k.day << " " << k.minute;
    EXPECT_EQ(c->end, k.end) << k.day << " " << k.minute;
  }
}

TEST(AcceptOffer, SaysWhoWillDriveAndWhenTheFirstRunIs) {
  Company co;
  // At 07:00 on Friday the 07:30 pickup is half an hour off, so the term starts on Saturday, day
  // 6. The commute does not run at weekends, which makes Monday, day 8, the first run in the
  // manager's line.
  co.g.day = 5;  // Friday
  co.g.minute = 420;
  co.bus_with_driver();
  Contract& o = commute_offer(co);
  o.start = 5;
  o.end = 18;
  const int id = o.id;
  const std::string client = o.client.name;
  co.g.accept_offer(id);

  EXPECT_TRUE(co.g.offers.empty());
  ASSERT_EQ(co.g.contracts.size(), 1u);
  EXPECT_EQ(co.g.contracts.back().id, id);
  EXPECT_EQ(co.g.contracts.back().bus_id, co.g.buses[0].id);
  EXPECT_EQ(co.changes, 1);
  EXPECT_EQ(co.g.logs, std::vector<std::string>{"[5일 07:00] 계약 체결: " + client});
  ASSERT_EQ(co.said.size(), 1u);
  const std::vector<DialogueLine>& lines = co.said[0];
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].who->name, client);
  EXPECT_EQ(lines[0].expr, "happy");
  EXPECT_EQ(lines[0].text, "직원들 출퇴근 잘 부탁드립니다. 지각하면 저 부장님한테 혼나요!");
  EXPECT_EQ(lines[1].who, co.g.manager);
  EXPECT_EQ(lines[1].expr, "normal");
  EXPECT_EQ(lines[1].text,
            "첫 운행은 8일차(월) 07:30이에요. 시간이 되면 기사님이 알아서 출발해요.");
  EXPECT_EQ(lines[2].who, co.g.manager);
  EXPECT_EQ(lines[2].expr, "normal");
  EXPECT_EQ(lines[2].text, "1호차에 배차해 뒀어요. [계약] 탭에서 바꿀 수 있어요.");
}

TEST(AcceptOffer, TheClientSpeaksTheLineOfTheType) {
  struct Case {
    const char* type;
    const char* line;
  };
  for (const Case& k : std::vector<Case>{
           {"commute", "직원들 출퇴근 잘 부탁드립니다. 지각하면 저 부장님한테 혼나요!"},
           {"school", "아이들 안전이 제일입니다. 시간 꼭 지켜 주세요."},
           {"academy", "수업 끝나고 아이들 집까지 잘 부탁해요~"},
           {"event", "행사 당일 손님이 많을 거예요. 잘 부탁드립니다!"},
           {"club", "주말 산행 갑니다! 회원들이 기대가 커요, 허허."},
           {"campus", "학생들 통학 잘 부탁드려요. 1교시 지각하면 학점이 걸려 있어서요!"},
           {"tour", "주말 관광객들 모시고 갑니다. 즐거운 여행 되게 해 주세요!"},
           {"airport", "비행기 시간은 절대 놓치면 안 됩니다. 매일 잘 부탁드립니다."},
       }) {
    Company co;
    // High enough that no type is refused for its reputation, as an event would be below 45.
    co.g.reputation = 100;
    Contract o = co.offer({{"apt1", "co2", 600}}, k.type, 20, 100000, 3);
    co.g.offers.push_back(o);
    co.g.accept_offer(o.id);
    ASSERT_EQ(co.said.size(), 1u) << k.type;
    EXPECT_EQ(co.said[0][0].who, o.client);
    EXPECT_EQ(co.said[0][0].text, k.line);
  }
}

TEST(AcceptOffer, RefusesWithoutTheReputationAndKeepsTheOffer) {
  Company co;
  co.g.reputation = 44.9;
  co.bus_with_driver("large");
  Contract o = co.offer({{"station", "venue", 540}}, "event", 30, 100000, 3);
  co.g.offers.push_back(o);
  // A snapshot to compare with after the refusal: nothing in it may have moved, and no change is
  // signalled.
  const Books before = books(co.g);
  co.g.accept_offer(o.id);
  EXPECT_EQ(co.toasts, std::vector<std::string>{"평판 45 이상이 필요해요"});
  EXPECT_TRUE(books(co.g) == before);
  EXPECT_EQ(co.changes, 0);
  EXPECT_TRUE(co.said.empty());

  co.g.reputation = 45;
  co.g.accept_offer(o.id);
  EXPECT_NE(co.g.contract_by_id(o.id), nullptr);
}

TEST(AcceptOffer, AOneDayOfferThatCanNoLongerBeServedIsRemoved) {
  struct Case {
    int minute;
    int date;
    int first_leg;
    bool accepted;
  };
  // Today is day 3.
  for (const Case& k : std::vector<Case>{
           {360, 2, 540, false},  // yesterday
           {480, 3, 540, true},   // exactly an hour ahead
           {481, 3, 540, false},
           {300, 3, 1020, true},
           {1400, 4, 360, true},  // tomorrow, however early
       }) {
    Company co;
    co.g.day = 3;
    co.g.minute = k.minute;
    // The last leg is the earliest: only the first in the list counts.
    Contract o = co.offer({{"station", "venue", k.first_leg}, {"venue", "station", 100}}, "event",
                          30, 100000, k.date);
    co.g.offers.push_back(o);
    EXPECT_EQ(co.g.offer_lapsed(o), !k.accepted) << k.minute << " " << k.date;
    // A one-day offer keeps its day once accepted.
    EXPECT_EQ(co.g.as_accepted(o), o);
    co.g.accept_offer(o.id);
    // The offer leaves the list and a change is signalled either way, so a lapsed one cannot be
    // tried again; an accepted one lives on as a contract.
    EXPECT_TRUE(co.g.offers.empty());
    EXPECT_EQ(co.changes, 1);
    if (k.accepted) {
      ASSERT_NE(co.g.contract_by_id(o.id), nullptr) << k.minute << " " << k.date;
      EXPECT_EQ(co.g.contract_by_id(o.id)->start, k.date);
      EXPECT_EQ(co.g.contract_by_id(o.id)->end, k.date);
      EXPECT_TRUE(co.toasts.empty());
    } else {
      EXPECT_TRUE(co.g.contracts.empty()) << k.minute << " " << k.date;
      EXPECT_EQ(co.toasts, std::vector<std::string>{"이미 지난 일정이에요"});
      EXPECT_TRUE(co.g.logs.empty());
      EXPECT_TRUE(co.said.empty());
    }
  }
}

TEST(AcceptOffer, DispatchesToTheBestBus) {
  struct Case {
    const char* what;
    std::function<void(Company&)> fleet;
    int pax;
    int chosen;  // index into the fleet, −1 for none
    std::string expr;
    std::string text;
  };
  const std::string fine = "에 배차해 뒀어요. [계약] 탭에서 바꿀 수 있어요.";
  // Seats are a must, while a clash just counts against a bus. Having no clash and having a driver
  // each outweigh being smaller, fewer contracts go before more, and between equals the earlier
  // bus in the fleet wins.
  const std::vector<Case> cases{
      {"the first of equals",
       [](Company& co) {
         co.bus_with_driver("mid");
         co.bus_with_driver("mid");
       },
       20, 0, "normal", "1호차" + fine},
      {"a mini bus over a larger one",
       [](Company& co) {
         co.bus_with_driver("large");
         co.bus_with_driver("mini");
       },
       15, 1, "normal", "2호차" + fine},
      {"no clash over a smaller bus with one",
       [](Company& co) {
         co.contract({{"apt3", "school1", 470}}, co.bus_with_driver("mini").id, "school");
         co.bus_with_driver("mid");
       },
       15, 1, "normal", "2호차" + fine},
      {"a driver over a smaller bus without",
       [](Company& co) {
         co.bus("mini");
         co.bus_with_driver("mid");
       },
       15, 1, "normal", "2호차" + fine},
      {"the fewest contracts",
       [](Company& co) {
         // These trips fit around the commute at 07:30 and 18:00 without a clash, so the two buses
         // differ just in how much work they have.
         co.contract({{"school1", "academy", 930}, {"academy", "apt3", 1260}},
                     co.bus_with_driver("mid").id, "academy");
         co.bus_with_driver("mid");
       },
       20, 1, "normal", "2호차" + fine},
      {"a clash when nothing else fits",
       [](Company& co) {
         // The mini bus has no clash but too few seats for 20, so the mid bus is taken with a
         // warning and the contract is not left without a bus.
         co.contract({{"apt3", "school1", 470}}, co.bus_with_driver("mid").id, "school");
         co.bus_with_driver("mini");
       },
       20, 0, "surprised",
       "사장님, 1호차에 배차했는데… 오늘(월) 07:30 운행 끝나고 07:50 출발에 못 맞춰요 (약 61분 "
       "지각)"},
      {"no bus seats 30",
       [](Company& co) {
         // A mid bus seats 29, one too few. The contract is accepted all the same and stays
         // without a bus.
         co.bus_with_driver("mid");
         co.bus("mid");
       },
       30, -1, "sad", "좌석 30석 이상인 버스가 없어요. 큰 버스를 사서 배차해 주세요!"},
      {"no bus at all", [](Company&) {}, 10, -1, "sad",
       "좌석 10석 이상인 버스가 없어요. 큰 버스를 사서 배차해 주세요!"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Company co;
    k.fleet(co);
    const int id = commute_offer(co, k.pax).id;
    co.g.accept_offer(id);
    const Contract* c = co.g.contract_by_id(id);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->bus_id, k.chosen < 0 ? -1 : co.g.buses[static_cast<size_t>(k.chosen)].id);
    ASSERT_EQ(co.said.size(), 1u);
    ASSERT_EQ(co.said[0].size(), 3u);
    EXPECT_EQ(co.said[0][2].expr, k.expr);
    EXPECT_EQ(co.said[0][2].text, k.text);
  }
}

TEST(CancelPenalty, GrowsOnceTheContractHasStarted) {
  struct Case {
    int day;
    std::string mark;  // "", "done", "missed" or "doing"
    int64_t fine;
    double rep;
  };
  // The contract's first day is day 3.
  for (const Case& k : std::vector<Case>{
           {2, "", 0, 1},
           {3, "", 0, 1},
           {3, "done", 200000, 3},
           {3, "missed", 200000, 3},
           {3, "doing", 200000, 3},
           {4, "", 200000, 3},
       }) {
    Company co;
    co.g.day = k.day;
    co.g.reputation = 50;
    Contract& c = co.contract({{"apt1", "co2", 450}, {"co2", "apt1", 1080}});
    c.start = 3;
    if (k.mark == "done") c.done = {0};
    if (k.mark == "missed") c.missed = {0};
    if (k.mark == "doing") c.doing = {1};
    EXPECT_EQ(co.g._ran_today(c), !k.mark.empty());
    const Penalty p = co.g.cancel_penalty(c);
    EXPECT_EQ(p.fine, k.fine) << k.day << k.mark;
    EXPECT_EQ(p.rep, k.rep) << k.day << k.mark;

    co.g.cancel_contract(c.id);
    EXPECT_TRUE(co.g.contracts.empty());
    EXPECT_EQ(co.g.money, 10'000'000 - k.fine);
    EXPECT_DOUBLE_EQ(co.g.reputation, 50 - k.rep);
  }
}

TEST(CancelContract, TellsTheClientAndLogsTheFine) {
  Company co;
  co.g.day = 4;
  // Two points less the penalty of three would be -1, so this shows the floor at 0. The fine is
  // twice the pay of 123,000.
  co.g.reputation = 2;
  Contract& c = co.contract({{"apt1", "co2", 450}}, -1, "commute", 20, 123000);
  const int id = c.id;
  const Person client = c.client;
  co.g.cancel_contract(id);
  EXPECT_EQ(co.g.reputation, 0.0);  // never below zero
  EXPECT_EQ(co.g.money, 10'000'000 - 246000);
  EXPECT_EQ(co.g.logs, std::vector<std::string>{"[4일 06:00] 계약 해지: " + client.name +
                                                " 위약금 -246,000원"});
  EXPECT_EQ(co.changes, 1);
  ASSERT_EQ(co.notices.size(), 1u);
  EXPECT_EQ(co.notices[0].who, client);
  EXPECT_EQ(co.notices[0].expr, "angry");
  EXPECT_EQ(co.notices[0].text, "중간에 그만두시다니요… 위약금 246,000원 받겠습니다.");

  // Before its first day it costs nothing but a point of reputation.
  co.g.reputation = 50;
  Contract& later = co.contract({{"apt1", "co2", 450}});
  // It starts on day 5 and today is day 4, so it has not begun: the log names no fine, and the
  // client is sad and not angry.
  later.start = 5;
  const Person other = later.client;
  co.g.cancel_contract(later.id);
  EXPECT_EQ(co.g.logs.back(), "[4일 06:00] 계약 해지: " + other.name);
  ASSERT_EQ(co.notices.size(), 2u);
  EXPECT_EQ(co.notices[1].expr, "sad");
  EXPECT_EQ(co.notices[1].text, "아쉽네요. 다음에 기회가 되면 또 부탁드릴게요.");

  // An id that matches no contract changes nothing.
  const Books before = books(co.g);
  co.g.cancel_contract(9999);
  EXPECT_TRUE(books(co.g) == before);
  EXPECT_EQ(co.changes, 2);
}

TEST(CancelContract, ABoardingBusStopsAtOnceButPassengersAreDelivered) {
  Company co;
  const int bid = co.bus_with_driver("mid", "apt1").id;
  const int cid = co.contract({{"apt1", "co2", 450}}, bid, "commute", 20, 100000).id;
  // The bus stands at apt1 with its job still in the pickup phase, so the job can be dropped on
  // the spot when its contract goes.
  co.run_until(445);  // set out and began boarding at 07:20
  ASSERT_EQ(co.g.bus_by_id(bid)->state, BusState::board);
  co.g.cancel_contract(cid);
  EXPECT_EQ(co.g.bus_by_id(bid)->state, BusState::idle);
  EXPECT_TRUE(co.g.bus_by_id(bid)->job.empty());

  Company co2;
  const int bid2 = co2.bus_with_driver("mid", "apt1").id;
  const int cid2 = co2.contract({{"apt1", "co2", 450}}, bid2, "commute", 20, 100000).id;
  // With passengers on board the job is in the service phase, which a cancellation leaves alone:
  // the bus still has to bring them to co2.
  co2.run_until(460);  // boarded until 07:35, now on the way
  ASSERT_EQ(co2.g.bus_by_id(bid2)->job.phase, Phase::service);
  co2.g.cancel_contract(cid2);
  const int64_t after_fine = co2.g.money;
  // The leg under way makes this a started contract even on its first day, so the fine of twice
  // the pay is due.
  EXPECT_EQ(after_fine, 10'000'000 - 200000);
  EXPECT_EQ(co2.g.bus_by_id(bid2)->job.phase, Phase::service);
  EXPECT_EQ(co2.g.bus_by_id(bid2)->state, BusState::move);
  // The limit of 200 steps makes a bus that does not arrive fail the test and not hang it.
  for (int i = 0; i < 200 && co2.g.bus_by_id(bid2)->state != BusState::idle; ++i) co2.steps(1);
  EXPECT_EQ(co2.g.bus_by_id(bid2)->state, BusState::idle);
  EXPECT_EQ(co2.g.bus_by_id(bid2)->loc, "co2");
  EXPECT_EQ(co2.g.money, after_fine);  // delivered, unpaid
}

TEST(DeclineOffer, RemovesTheOfferAndAlwaysRaisesChanged) {
  Company co;
  const int id = commute_offer(co).id;
  const int keep = commute_offer(co).id;
  co.g.decline_offer(id);
  ASSERT_EQ(co.g.offers.size(), 1u);
  EXPECT_EQ(co.g.offers[0].id, keep);
  EXPECT_EQ(co.changes, 1);
  // This id is already gone, and a change is still signalled, unlike the cancelling of a contract
  // with an unknown id.
  co.g.decline_offer(id);
  EXPECT_EQ(co.g.offers.size(), 1u);
  EXPECT_EQ(co.changes, 2);
  EXPECT_TRUE(co.g.logs.empty());
}

TEST(AssignBus, TheOldBusDrivesOnToThePickupAndTheNewOneTakesTheLeg) {
  Company co;
  const int old_id = co.bus_with_driver().id;
  const int new_id = co.bus_with_driver().id;
  const int cid = co.contract({{"apt1", "co2", 450}}, old_id).id;
  co.run_until(410);  // left the depot at 06:45 (35 minutes' drive, 10 to spare)
  ASSERT_EQ(co.g.bus_by_id(old_id)->job.phase, Phase::pickup);
  ASSERT_EQ(co.g.contract_by_id(cid)->doing, std::vector<int>{0});

  // The leg leaves doing here, which opens it to the new bus at the next step. The old bus is on
  // the road between two places, so it keeps apt1 as its target and drives on as a return trip
  // without a leg.
  co.g.assign_bus(cid, new_id);
  EXPECT_EQ(co.g.contract_by_id(cid)->bus_id, new_id);
  EXPECT_TRUE(co.g.contract_by_id(cid)->doing.empty());
  const Bus& old = *co.g.bus_by_id(old_id);
  EXPECT_EQ(old.job.phase, Phase::ret);
  EXPECT_EQ(old.state, BusState::move);
  EXPECT_EQ(old.target, "apt1");
  EXPECT_EQ(co.changes, 1);
  EXPECT_TRUE(co.said.empty());
  EXPECT_TRUE(co.g.logs.empty());

  // At minute 411 the new bus takes the leg, and 35 minutes from the depot bring it to apt1 at
  // 446, still before the pickup at 450.
  co.steps(1);
  EXPECT_EQ(co.g.bus_by_id(new_id)->job, Job::for_leg(cid, 0));
  EXPECT_EQ(co.g.contract_by_id(cid)->doing, std::vector<int>{0});

  // The old bus first comes to rest at apt1, and the step after that sends it on to the depot.
  for (int i = 0; i < 60 && co.g.bus_by_id(old_id)->state != BusState::idle; ++i) co.steps(1);
  EXPECT_EQ(co.g.bus_by_id(old_id)->loc, "apt1");
  co.steps(1);
  EXPECT_EQ(co.g.bus_by_id(old_id)->job.phase, Phase::ret);
  EXPECT_EQ(co.g.bus_by_id(old_id)->target, "depot");
}

TEST(AssignBus, WarnsOfAClashAndIgnoresUnknownIds) {
  Company co;
  const int bid = co.bus().id;
  co.contract({{"apt3", "school1", 470}}, bid, "school");
  const int cid = co.contract({{"apt1", "co2", 450}}).id;
  // The clash brings a warning, but the assignment still goes through as the first of the two
  // changes counted below. Taking the bus away with -1 adds no further talk.
  co.g.assign_bus(cid, bid);
  ASSERT_EQ(co.said.size(), 1u);
  EXPECT_EQ(co.said[0], std::vector<DialogueLine>{co.g.manager_line(
                            "surprised",
                            "1호차 일정이 겹쳐요! 오늘(월) 07:30 운행 끝나고 07:50 출발에 못 "
                            "맞춰요 (약 61분 지각)")});

  co.g.assign_bus(cid, -1);
  EXPECT_EQ(co.g.contract_by_id(cid)->bus_id, -1);
  EXPECT_EQ(co.changes, 2);
  EXPECT_EQ(co.said.size(), 1u);

  const Books before = books(co.g);
  co.g.assign_bus(cid, 9999);  // no such bus: the contract keeps pointing at a real one or none
  co.g.assign_bus(9999, bid);
  EXPECT_TRUE(books(co.g) == before);
  EXPECT_EQ(co.changes, 2);
}

TEST(CancelJobIfNeeded, DropsOnlyAJobWhoseContractLeftTheBus) {
  enum class Owner { this_bus, other_bus, none, gone };
  struct Case {
    const char* what;
    BusState state;
    Phase phase;
    Owner owner;
    BusState state_after;
    Phase phase_after;
    bool leg_freed;
  };
  using S = BusState;
  using P = Phase;
  // A job is dropped in the pickup phase when its contract is no longer on this bus. A moving bus
  // then turns to a return trip, as it cannot end its drive between two places, while a boarding
  // or idle one is left idle without a job. Passengers on board, a breakdown or a contract still
  // its own leave the job as it is.
  for (const Case& k : std::vector<Case>{
           {"no job", S::idle, P::none, Owner::other_bus, S::idle, P::none, false},
           {"a return trip", S::move, P::ret, Owner::other_bus, S::move, P::ret, false},
           {"still its own", S::move, P::pickup, Owner::this_bus, S::move, P::pickup, false},
           {"with passengers", S::move, P::service, Owner::other_bus, S::move, P::service, false},
           {"broken down", S::broken, P::service, Owner::gone, S::broken, P::service, false},
           {"driving to a moved pickup", S::move, P::pickup, Owner::other_bus, S::move, P::ret,
            true},
           {"driving to an unassigned pickup", S::move, P::pickup, Owner::none, S::move, P::ret,
            true},
           {"driving to a cancelled pickup", S::move, P::pickup, Owner::gone, S::move, P::ret,
            false},
           {"boarding, moved", S::board, P::pickup, Owner::other_bus, S::idle, P::none, true},
           {"boarding, cancelled", S::board, P::pickup, Owner::gone, S::idle, P::none, false},
           {"idle with a stale job", S::idle, P::pickup, Owner::none, S::idle, P::none, true},
       }) {
    SCOPED_TRACE(k.what);
    Company co;
    const int bid = co.bus_with_driver().id;
    const int other = co.bus().id;
    Contract& c = co.contract({{"apt1", "co2", 450}});
    const int cid = c.id;
    c.doing = {0};
    // For gone the contract has no bus at first and is removed further down, after the job has
    // taken its id, so that the job points at a contract that no longer exists.
    c.bus_id = k.owner == Owner::this_bus ? bid : k.owner == Owner::other_bus ? other : -1;
    Bus& bus = *co.g.bus_by_id(bid);
    bus.state = k.state;
    bus.target = "apt1";
    if (k.phase == P::ret) bus.job = Job::return_trip();
    if (k.phase == P::pickup || k.phase == P::service) {
      bus.job = Job::for_leg(cid, 0);
      bus.job.phase = k.phase;
    }
    if (k.owner == Owner::gone) co.g.contracts.clear();

    co.g._cancel_job_if_needed(bus);
    EXPECT_EQ(bus.state, k.state_after);
    EXPECT_EQ(bus.job.phase, k.phase_after);
    // The target stays in all the cases, so a bus on the road goes on to where it was heading.
    EXPECT_EQ(bus.target, "apt1");
    if (k.phase_after == P::none || k.phase_after == P::ret) {
      EXPECT_EQ(bus.job.cid, -1);
    }
    // A contract that is gone has no doing list to look at, so leg_freed is compared just while
    // the contract exists.
    if (const Contract* kept = co.g.contract_by_id(cid)) {
      EXPECT_EQ(kept->doing.empty(), k.leg_freed);
    }
  }
}

}  // namespace
}  // namespace nw
