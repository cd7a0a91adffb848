/*
 * Checks the operations that change a bus company's fleet and staff: buying, selling and
 * maintaining buses, assigning, hiring and firing drivers, driver talk, and opening districts. The
 * tests build a fresh Company harness, put its game object co.g into the wanted state, call one
 * operation and read the result back from co.g. Company also records what the game reports: toasts
 * for refusals, said for dialogue, changes for change notices. Refusals are checked by taking a
 * Books snapshot just before the call and comparing it afterwards, so setup steps must come before
 * the snapshot. Amounts are often placed exactly on a limit or one won below it.
 */
#include <gtest/gtest.h>

#include <set>

#include <fmt/format.h>

#include "company.h"
#include "data.h"

namespace nw {
namespace {

using test::Books;
using test::books;
using test::Company;

// A bus that is on its way to a pickup, for the refusals that need one.
int moving_bus(Company& co) {
  const int bid = co.bus_with_driver().id;
  co.contract({{"apt1", "co2", 450}}, bid);
  // Times are minutes of the day, so this stops at 06:50, forty minutes before the 07:30 (450)
  // pickup. The bus has set off by then but has not started the leg.
  co.run_until(410);
  EXPECT_EQ(co.g.bus_by_id(bid)->state, BusState::move);
  return bid;
}

TEST(BuyBus, ExactlyThePriceBuysANewBusAtTheHeadOffice) {
  Company co;
  // Exactly the price of a "mid" bus, so the purchase must go through and leave 0, which shows
  // that the money check accepts equality.
  co.g.money = 14'000'000;
  // With a second district open, the new bus must still appear at "depot" and not at another
  // office.
  co.g.unlocked = {"d1", "d2"};
  co.g.buy_bus("mid");
  EXPECT_EQ(co.g.money, 0);
  ASSERT_EQ(co.g.buses.size(), 1u);
  const Bus& b = co.g.buses[0];
  EXPECT_EQ(b.num, 1);
  EXPECT_EQ(b.model, "mid");
  EXPECT_EQ(b.loc, "depot");
  EXPECT_EQ(b.pos, loc_pos("depot"));
  EXPECT_EQ(b.state, BusState::idle);
  EXPECT_EQ(b.driver_id, -1);
  EXPECT_EQ(b.condition, 100.0);
  EXPECT_EQ(co.g.logs, std::vector<std::string>{"[1일 06:00] 중형버스 구매 (1호차)"});
  EXPECT_EQ(co.changes, 1);
  ASSERT_EQ(co.said.size(), 1u);
  EXPECT_EQ(co.said[0],
            std::vector<DialogueLine>{co.g.manager_line(
                "happy", "1호차 중형버스 들어왔어요! [차량] 탭에서 기사님을 배정해 주세요.")});

  // One won short of the 8,000,000 price of a "mini". The refusal shows a toast, leaves the books
  // alone and sends no second change notice.
  co.g.money = 7'999'999;
  const Books before = books(co.g);
  co.g.buy_bus("mini");
  EXPECT_EQ(co.toasts, std::vector<std::string>{"돈이 부족해요"});
  EXPECT_TRUE(books(co.g) == before);
  EXPECT_EQ(co.changes, 1);
}

// Fleet numbers are reused, unlike a plain counter. With 1, 2 and 3 in use and 2 sold, the next
// purchases get 2 and then 4; once number 1 is sold, the next bus takes 1.
TEST(BuyBus, TakesTheLowestFreeFleetNumber) {
  Company co;
  co.g.money = 100'000'000;
  co.bus();
  // sell_bus takes the bus id, which is separate from the fleet number in num, so the id is kept
  // here.
  const int second = co.bus().id;
  co.bus();
  co.g.sell_bus(second);
  co.g.buy_bus("mini");
  EXPECT_EQ(co.g.buses.back().num, 2);
  co.g.buy_bus("mini");
  EXPECT_EQ(co.g.buses.back().num, 4);
  co.g.sell_bus(co.g.buses.front().id);
  co.g.buy_bus("large");
  EXPECT_EQ(co.g.buses.back().num, 1);
}

// The sale price is half the purchase price times condition / 100, with the fraction dropped. A
// "mid" bus at 50 gives 14,000,000 / 2 * 0.5 = 3,500,000, and a bus at condition 0 sells for
// nothing but is still removed.
TEST(SellBus, PaysHalfThePriceByConditionTruncated) {
  struct Case {
    std::string model;
    double condition;
    int64_t price;
  };
  for (const Case& k : std::vector<Case>{
           {"mid", 50, 3'500'000},
           {"large", 100, 12'000'000},
           {"mini", 12.34567, 493'826},  // 493,826.8
           {"mid", 0, 0},
       }) {
    Company co;
    Bus& b = co.bus(k.model);
    b.condition = k.condition;
    co.g.sell_bus(b.id);
    EXPECT_TRUE(co.g.buses.empty());
    // 10,000,000 is the harness's starting balance; adding a bus through co.bus() does not charge
    // it.
    EXPECT_EQ(co.g.money, 10'000'000 + k.price) << k.model << " " << k.condition;
    EXPECT_EQ(co.g.logs.back(), "[1일 06:00] 1호차 매각 +" + fmt_money(k.price));
  }
}

TEST(SellBus, FreesItsContractsAndItsDriver) {
  Company co;
  const int keep = co.bus_with_driver().id;
  const int sold = co.bus_with_driver().id;
  // Read before the sale, because afterwards the bus can no longer be looked up.
  const int driver = co.g.bus_by_id(sold)->driver_id;
  const int mine = co.contract({{"apt1", "co2", 450}}, sold).id;
  const int theirs = co.contract({{"apt1", "co2", 450}}, keep).id;
  co.g.sell_bus(sold);
  EXPECT_EQ(co.g.bus_by_id(sold), nullptr);
  // The contract survives the sale and only loses its bus: -1 means none assigned. The other bus's
  // contract must stay untouched.
  EXPECT_EQ(co.g.contract_by_id(mine)->bus_id, -1);
  EXPECT_EQ(co.g.contract_by_id(theirs)->bus_id, keep);
  // The driver stays employed and is merely left without a bus.
  ASSERT_NE(co.g.driver_by_id(driver), nullptr);
  EXPECT_EQ(co.g.bus_of_driver(driver), nullptr);
  EXPECT_EQ(co.changes, 1);
  EXPECT_TRUE(co.said.empty());
}

TEST(SellBus, RefusesABusOnTheRoadOrOneThatDoesNotExist) {
  Company co;
  const int bid = moving_bus(co);
  const Books before = books(co.g);
  co.g.sell_bus(bid);
  co.g.sell_bus(9999);
  // Each says its own reason: a bus that is not there is not "on the road".
  EXPECT_EQ(co.toasts,
            (std::vector<std::string>{"운행 중인 버스는 팔 수 없어요", "그런 버스는 없어요"}));
  EXPECT_TRUE(books(co.g) == before);
  // Driving to the pickup inside moving_bus sends no change notice either, so the count is still 0
  // here.
  EXPECT_EQ(co.changes, 0);
}

TEST(Maintain, CostsByWearAndRestoresTheBus) {
  struct Case {
    double condition;
    int64_t cost;
  };
  // For this bus each missing point of condition costs 15,000: at 60, 40 points come to 600,000,
  // and at 99.99 the missing 0.01 comes to 150.
  for (const Case& k : std::vector<Case>{{100, 0}, {99.99, 150}, {60, 600'000}, {0, 1'500'000}}) {
    Company co;
    Bus& b = co.bus();
    b.condition = k.condition;
    EXPECT_EQ(co.g.maintain_cost(b), k.cost) << k.condition;
    co.g.maintain(b.id);
    EXPECT_EQ(co.g.buses[0].condition, 100.0);
    EXPECT_EQ(co.g.money, 10'000'000 - k.cost);
    if (k.cost == 0) {  // as good as new: nothing happens and nobody says so
      EXPECT_TRUE(co.g.logs.empty());
      EXPECT_TRUE(co.toasts.empty());
      EXPECT_EQ(co.changes, 0);
    } else {
      EXPECT_EQ(co.g.logs,
                std::vector<std::string>{"[1일 06:00] 1호차 정비 -" + fmt_money(k.cost)});
      EXPECT_EQ(co.changes, 1);
    }
  }
}

TEST(Maintain, WorksOnTheRoadButNotWithoutTheMoney) {
  Company co;
  const int bid = moving_bus(co);
  co.g.bus_by_id(bid)->condition = 50;
  // Condition 50 means a bill of 50 * 15,000 = 750,000, and this is one won less.
  co.g.money = 749'999;
  const Books before = books(co.g);
  co.g.maintain(bid);
  EXPECT_EQ(co.toasts, std::vector<std::string>{"돈이 부족해요"});
  EXPECT_TRUE(books(co.g) == before);

  co.g.money = 750'000;
  co.g.maintain(bid);
  EXPECT_EQ(co.g.money, 0);
  EXPECT_EQ(co.g.bus_by_id(bid)->condition, 100.0);
  // Maintenance restores the bus without interrupting its trip.
  EXPECT_EQ(co.g.bus_by_id(bid)->state, BusState::move);
}

TEST(AssignDriver, MovesADriverOffAnIdleBusButNotOffOneOnTheRoad) {
  Company co;
  const int idle_bus = co.bus_with_driver().id;
  const int idle_driver = co.g.bus_by_id(idle_bus)->driver_id;
  const int empty_bus = co.bus().id;
  // One call does both halves of the move: it seats the driver on the new bus and clears the old
  // one, so a driver is never on two buses.
  co.g.assign_driver(empty_bus, idle_driver);
  EXPECT_EQ(co.g.bus_by_id(empty_bus)->driver_id, idle_driver);
  EXPECT_EQ(co.g.bus_by_id(idle_bus)->driver_id, -1);
  EXPECT_EQ(co.changes, 1);
  EXPECT_TRUE(co.g.logs.empty());
  EXPECT_TRUE(co.said.empty());

  const int road_bus = moving_bus(co);
  const int road_driver = co.g.bus_by_id(road_bus)->driver_id;
  // The earlier successful move already counted, so the refusal is compared with the current count
  // and not with 0.
  const int changes = co.changes;
  const Books before = books(co.g);
  co.g.assign_driver(empty_bus, road_driver);
  EXPECT_EQ(co.toasts, std::vector<std::string>{"그 기사님은 지금 운행 중이에요"});
  EXPECT_TRUE(books(co.g) == before);
  EXPECT_EQ(co.changes, changes);
}

TEST(AssignDriver, ABusOnTheRoadCanLoseOrChangeItsDriver) {
  Company co;
  const int bid = moving_bus(co);
  const int former = co.g.bus_by_id(bid)->driver_id;
  // -1 takes the driver off. The state stays move but the position freezes, so the trip is paused,
  // not cancelled, and resumes once another driver is assigned.
  co.g.assign_driver(bid, -1);
  EXPECT_EQ(co.g.bus_by_id(bid)->driver_id, -1);
  const Point stopped = co.g.bus_by_id(bid)->pos;
  co.steps(5);
  EXPECT_EQ(co.g.bus_by_id(bid)->pos, stopped);
  EXPECT_EQ(co.g.bus_by_id(bid)->state, BusState::move);

  // Its former driver is on no bus now and may go.
  co.g.fire(former);
  EXPECT_EQ(co.g.driver_by_id(former), nullptr);

  const int fresh = co.driver().id;
  co.g.assign_driver(bid, fresh);
  co.steps(1);
  EXPECT_NE(co.g.bus_by_id(bid)->pos, stopped);
}

// An unknown bus or driver id is dropped silently here, whereas sell_bus answers an unknown id
// with a toast.
TEST(AssignDriver, IgnoresIdsThatMatchNothing) {
  Company co;
  const int bid = co.bus_with_driver().id;
  const Books before = books(co.g);
  co.g.assign_driver(9999, co.g.drivers[0].id);
  co.g.assign_driver(bid, 9999);  // the bus keeps a real driver, not a dangling one
  EXPECT_TRUE(books(co.g) == before);
  EXPECT_EQ(co.changes, 0);
  EXPECT_TRUE(co.toasts.empty());
}

TEST(Hire, ExactlyTheFeeHiresTheCandidate) {
  for (int skill = 1; skill <= 5; ++skill) {
    Company co;
    co.g.candidates.push_back(co.g._make_driver(skill));
    // A copy, since hiring removes the candidate from the list and the checks below still need the
    // name and the whole record.
    const Driver cand = co.g.candidates[0];
    // The fee is five times the salary of 80,000 + 13,000 per skill level: 465,000 at skill 1 and
    // 725,000 at skill 5.
    const int64_t fee = 5 * (80000 + 13000 * skill);
    EXPECT_EQ(co.g.hire_fee(cand), fee);

    co.g.money = fee - 1;
    const Books before = books(co.g);
    co.g.hire(cand.id);
    EXPECT_EQ(co.toasts, std::vector<std::string>{"채용비가 부족해요"});
    EXPECT_TRUE(books(co.g) == before);

    // Someone already on the payroll shows that the new driver is appended at the end and replaces
    // nobody.
    co.driver();
    co.g.money = fee;
    co.g.hire(cand.id);
    EXPECT_EQ(co.g.money, 0);
    EXPECT_TRUE(co.g.candidates.empty());
    ASSERT_EQ(co.g.drivers.size(), 2u);
    EXPECT_EQ(co.g.drivers.back(), cand);
    EXPECT_EQ(co.g.bus_of_driver(cand.id), nullptr);
    EXPECT_EQ(co.g.logs, std::vector<std::string>{"[1일 06:00] 기사 채용: " + cand.name});
    EXPECT_EQ(co.changes, 1);
    EXPECT_EQ(co.said, std::vector<std::vector<DialogueLine>>{{co.g.line(
                           cand, "happy", cand.name + "입니다! 열심히 하겠습니다, 사장님!")}});
  }
}

TEST(Hire, TheListEmptiesUntilTheNextRefresh) {
  Company co;
  co.g._refresh_candidates();
  // Each hire removes its candidate, so front() is a new person every time. Three fees come to at
  // most 2,175,000, well within the starting money.
  for (int i = 0; i < 3; ++i) co.g.hire(co.g.candidates.front().id);
  EXPECT_TRUE(co.g.candidates.empty());
  EXPECT_EQ(co.g.drivers.size(), 3u);
  co.g.hire(co.g.drivers[0].id);  // a driver, not a candidate: nothing happens
  EXPECT_EQ(co.g.drivers.size(), 3u);
  EXPECT_EQ(co.changes, 3);
}

TEST(Fire, OnlyOffTheRoad) {
  Company co;
  const int road_bus = moving_bus(co);
  const int road_driver = co.g.bus_by_id(road_bus)->driver_id;
  const Books before = books(co.g);
  co.g.fire(road_driver);
  EXPECT_EQ(co.toasts, std::vector<std::string>{"운행 중에는 해고할 수 없어요"});
  EXPECT_TRUE(books(co.g) == before);

  const int idle_bus = co.bus_with_driver().id;
  // Copied because the driver is gone after the call, while the log and the farewell line still
  // need the record.
  const Driver d = co.g.drivers.back();
  co.g.fire(d.id);
  EXPECT_EQ(co.g.driver_by_id(d.id), nullptr);
  EXPECT_EQ(co.g.bus_by_id(idle_bus)->driver_id, -1);
  // The clock reads 06:50 because moving_bus ran the game to minute 410.
  EXPECT_EQ(co.g.logs.back(), "[1일 06:50] 기사 퇴사: " + d.name);
  EXPECT_EQ(co.said,
            std::vector<std::vector<DialogueLine>>{{co.g.line(d, "sad", "그동안 감사했습니다…")}});
  EXPECT_EQ(co.changes, 1);

  // Firing someone already gone does nothing, so the count stays at 1.
  co.g.fire(d.id);
  EXPECT_EQ(co.changes, 1);
}

TEST(DriverTalk, TheFirstMatchingRowSpeaks) {
  struct Case {
    const char* what;
    double fatigue;
    bool on_bus;
    bool legs_today;
    double condition;
    std::string expr;
    std::string text;  // empty: one of the three everyday lines
  };
  // The rows follow the order of the checks, and earlier ones also carry a later row's trigger to
  // prove precedence. Tiredness starts at 70, so 69.9 falls through to the next check; a bus
  // counts as worn below 50, so 49 complains and 50 does not.
  for (const Case& k : std::vector<Case>{
           {"tired before busless", 70, false, false, 10, "tired",
            "사장님… 요즘 너무 피곤해요. 일정 좀 줄여 주시면 안 될까요?"},
           {"busless", 69.9, false, false, 10, "normal",
            "저 오늘은 맡은 차가 없네요. 차 생기면 불러 주세요!"},
           {"no work before a worn bus", 0, true, false, 10, "normal",
            "오늘은 일정이 없어서 세차나 하고 있겠습니다."},
           {"worn bus", 0, true, true, 49, "angry",
            "1호차 상태가 안 좋아요. 정비 좀 받게 해 주세요!"},
           {"everyday", 0, true, true, 50, "", ""},
       }) {
    SCOPED_TRACE(k.what);
    Company co;
    Driver& d = co.driver();
    d.fatigue = k.fatigue;
    const int did = d.id;
    if (k.on_bus) {
      Bus& b = co.bus();
      // Set directly instead of through assign_driver, which would send a change notice and break
      // the count of 0 below.
      b.driver_id = did;
      b.condition = k.condition;
      // A contract for tomorrow only does not count as work today.
      co.contract({{"apt1", "co2", 450}}, b.id, "event", 20, 100000, k.legs_today ? 1 : 2);
    }
    const Books before = books(co.g);
    co.g.driver_talk(did);
    EXPECT_TRUE(books(co.g) == before);
    EXPECT_EQ(co.changes, 0);
    ASSERT_EQ(co.said.size(), 1u);
    ASSERT_EQ(co.said[0].size(), 1u);
    const DialogueLine& l = co.said[0][0];
    // The speaker is compared as a Person only, so the driver's other fields play no part.
    EXPECT_EQ(l.who, static_cast<const Person&>(*co.g.driver_by_id(did)));
    if (!k.text.empty()) {
      EXPECT_EQ(l.expr, k.expr);
      EXPECT_EQ(l.text, k.text);
      continue;
    }
    std::set<std::pair<std::string, std::string>> heard;
    // The everyday line is picked at random, so it is drawn many times; the set must then hold
    // exactly these three lines, each with its own expression.
    for (int i = 0; i < 200; ++i) {
      co.g.driver_talk(did);
      heard.insert({co.said.back()[0].expr, co.said.back()[0].text});
    }
    EXPECT_EQ(heard, (std::set<std::pair<std::string, std::string>>{
                         {"happy", "오늘도 안전운행 하겠습니다!"},
                         {"happy", "손님들이 친절하다고 칭찬하시더라고요, 하하."},
                         {"normal", "출근길이 막히니 조금 일찍 나가는 게 좋겠어요."},
                     }));
  }
  Company co;
  co.g.driver_talk(9999);
  EXPECT_TRUE(co.said.empty());
}

TEST(RefreshCandidates, ThreeNewCandidatesOfAnySkill) {
  Company co;
  // Fills the list first, so every round below replaces existing candidates and would show more
  // than three if refreshing only added.
  co.g._refresh_candidates();
  std::set<int> skills;
  for (int round = 0; round < 100; ++round) {
    // next_id holds the last id handed out, so the new candidates get last + 1, last + 2 and last
    // + 3.
    const int last = co.g.next_id;
    co.g._refresh_candidates();
    ASSERT_EQ(co.g.candidates.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
      const Driver& c = co.g.candidates[i];
      EXPECT_EQ(c.id, last + 1 + static_cast<int>(i));
      EXPECT_GE(c.skill, 1);
      EXPECT_LE(c.skill, 5);
      EXPECT_EQ(c.salary, 80000 + 13000 * c.skill);
      EXPECT_EQ(c.fatigue, 0.0);
      skills.insert(c.skill);
    }
  }
  EXPECT_EQ(skills, (std::set<int>{1, 2, 3, 4, 5}));
  EXPECT_TRUE(co.g.drivers.empty());
  EXPECT_EQ(co.changes, 0);
  EXPECT_TRUE(co.g.logs.empty());
  EXPECT_TRUE(co.said.empty());
}

TEST(UnlockBlockReason, GivesTheFirstReasonInOrder) {
  struct Case {
    std::string district;
    double rep;
    int64_t money;
    std::string reason;
  };
  // An open district is reported first, then reputation, then money: "d2" at 39.9 with no money
  // names only the reputation. The shown value is cut, not rounded, so 79.99 reads 79 and never
  // appears to meet the required 80.
  for (const Case& k : std::vector<Case>{
           {"d1", 100, 1'000'000'000, "이미 열린 구역이에요"},
           {"d2", 39.9, 0, "평판 40 이상이 필요해요 (지금 39)"},
           {"d2", 40, 4'999'999, "개설비 5,000,000원이 필요해요"},
           {"d2", 40, 5'000'000, ""},
           {"d4", 0, 29'999'999, "개설비 30,000,000원이 필요해요"},
           {"d4", 0, 30'000'000, ""},
           {"d6", 79.99, 1'000'000'000, "평판 80 이상이 필요해요 (지금 79)"},
       }) {
    Company co;
    co.g.reputation = k.rep;
    co.g.money = k.money;
    EXPECT_EQ(co.g.unlock_block_reason(k.district), k.reason) << k.district << " " << k.rep;

    const Books before = books(co.g);
    // unlock_district must agree with unlock_block_reason: the same text comes back as the toast,
    // and an empty reason means the district opens.
    co.g.unlock_district(k.district);
    if (k.reason.empty()) {
      EXPECT_EQ(co.g.unlocked.back(), k.district);
      // The rows that succeed hold exactly the opening cost, 5,000,000 or 30,000,000, so nothing
      // is left.
      EXPECT_EQ(co.g.money, 0);
      EXPECT_TRUE(co.toasts.empty());
    } else {
      EXPECT_EQ(co.toasts, std::vector<std::string>{k.reason});
      EXPECT_TRUE(books(co.g) == before);
      EXPECT_EQ(co.changes, 0);
    }
  }
}

TEST(UnlockDistrict, OpensWithAtMostTwoOffersThatTouchIt) {
  // Counts the runs that added two offers. The check after the loops needs at least one, or the
  // upper limit of two would never have been reached.
  int pairs = 0;
  for (uint64_t seed = 1; seed <= 200; ++seed) {
    for (const std::string d : {"d2", "d4"}) {
      SCOPED_TRACE(d + " with seed " + std::to_string(seed));
      Company co(seed);
      // Reputation 50 clears the 40 that "d2" asks for, and 40,000,000 covers either district's
      // cost.
      co.g.reputation = 50;
      co.g.money = 40'000'000;
      const District& dist = *find_district(d);
      const Contract old = co.offer({{"apt1", "co2", 450}});
      // An offer already on the list must survive the opening unchanged and stay in first place;
      // new ones go behind it.
      co.g.offers.push_back(old);
      const int ids_before = co.g.next_id;
      co.g.unlock_district(d);

      EXPECT_EQ(co.g.unlocked, (std::vector<std::string>{"d1", d}));
      EXPECT_EQ(co.g.money, 40'000'000 - dist.cost);
      EXPECT_EQ(co.g.logs, std::vector<std::string>{fmt::format("[1일 06:00] {} 영업소 개설 -{}",
                                                                dist.name, fmt_money(dist.cost))});
      ASSERT_GE(co.g.offers.size(), 1u);
      EXPECT_EQ(co.g.offers[0], old);
      const size_t added = co.g.offers.size() - 1;
      EXPECT_LE(added, 2u);
      pairs += added == 2;
      // Ten tries at most in each of the two passes, one id each.
      EXPECT_LE(co.g.next_id - ids_before, 20);
      // Starts at 1 to skip the old offer. Each added one needs a fresh id and at least one leg
      // that starts or ends in the new district.
      for (size_t i = 1; i < co.g.offers.size(); ++i) {
        const Contract& o = co.g.offers[i];
        EXPECT_GT(o.id, ids_before);
        EXPECT_TRUE(std::any_of(o.legs.begin(), o.legs.end(), [&](const Leg& l) {
          return loc(l.from).d == d || loc(l.to).d == d;
        })) << o.type;
      }
      EXPECT_EQ(co.changes, 1);
      ASSERT_EQ(co.said.size(), 1u);
      // Both lines belong to one dialogue, which is why said holds a single entry.
      EXPECT_EQ(co.said[0],
                (std::vector<DialogueLine>{
                    co.g.manager_line("happy", fmt::format("{} 영업소를 열었어요! 이 구역에서도 "
                                                           "일감이 들어와요.",
                                                           dist.name)),
                    co.g.manager_line("normal",
                                      "버스는 일이 끝나면 가장 가까운 영업소로 돌아가요. 지도는 "
                                      "손가락으로 끌어서 움직이고, 두 손가락으로 확대할 수 "
                                      "있어요.")}));
    }
  }
  EXPECT_GT(pairs, 0);
}

}  // namespace
}  // namespace nw
