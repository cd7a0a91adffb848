/*
 * Follows single buses through their states: idle, moving to a pickup, boarding, in service,
 * broken down and returning to a depot. Most tests build a Route, which puts one bus on one
 * contract, and step the clock to the minute around a change. Others call _start_move, _advance or
 * _step_bus directly to measure distance, wear and fatigue without the clock moving. Times are
 * minutes of the day, so 450 is 07:30. A job holds its phase, contract id, leg index and minutes
 * late.
 */
#include <gtest/gtest.h>

#include "company.h"
#include "data.h"

namespace nw {
namespace {

using test::Company;

// One bus with a skill-3 driver and one weekday contract, stepped minute by
// minute like the clock does.
struct Route {
  // Ids are kept instead of references, and bus() and contract() look them up afresh at each call.
  Route(std::string at, std::vector<Leg> legs) {
    bid = c.bus_with_driver("mid", at).id;
    cid = c.contract(std::move(legs), bid).id;
  }
  Bus& bus() { return *c.g.bus_by_id(bid); }
  // The result is dereferenced at once, so call this only while the contract is still in the
  // company. The test that clears the contracts uses bus() alone afterwards.
  Contract& contract() { return *c.g.contract_by_id(cid); }
  // The condition is tested before each step, so one that already holds costs no minute. A failed
  // ASSERT_TRUE leaves this method but not the calling test, which goes on to its next line.
  void step_until(const std::function<bool()>& done, int limit = 2000) {
    for (int i = 0; i < limit && !done(); ++i) c.g._step_minute();
    ASSERT_TRUE(done());
  }
  Company c;
  int bid, cid;
};

// The bus already stands at apt1, so no drive comes first: boarding starts at 450 - 10 = 440 and
// lasts until 450 + 5 = 455.
TEST(Departure, ABusAtThePickupBoardsTenMinutesBeforeAndLeavesFiveAfter) {
  Route r("apt1", {{"apt1", "co2", 450}});
  r.c.run_until(439);
  EXPECT_EQ(r.bus().state, BusState::idle);
  r.c.steps(1);  // 07:20
  EXPECT_EQ(r.bus().state, BusState::board);
  EXPECT_EQ(r.bus().job, (Job{Phase::pickup, r.cid, 0, 0}));
  EXPECT_EQ(r.bus().wait_until, 455);
  EXPECT_EQ(r.contract().doing, std::vector<int>{0});
  r.c.run_until(454);
  EXPECT_EQ(r.bus().state, BusState::board);
  r.c.steps(1);
  EXPECT_EQ(r.bus().state, BusState::move);
  EXPECT_EQ(r.bus().job.phase, Phase::service);
  EXPECT_EQ(r.bus().target, "co2");
}

TEST(Departure, ALateBusBoardsFiveMinutesFromArrivalAndEarnsHalf) {
  Route r("depot", {{"apt1", "co2", 450}});
  // Leaving at 430 with at least 35 minutes to drive, the bus arrives at 465 or later, 15 minutes
  // late or more. The wait then counts from the arrival, not from the timetable, and the 100,000
  // fare is halved.
  r.c.g.minute = 430;  // leaves at once but needs 35 minutes and more in the rush
  r.step_until([&] { return r.bus().state == BusState::board; });
  const int late = r.c.g.minute - 450;
  EXPECT_GT(late, 10);
  EXPECT_EQ(r.bus().job.late, late);
  EXPECT_EQ(r.bus().wait_until, r.c.g.minute + 5);
  r.step_until([&] { return r.bus().job.empty(); });
  EXPECT_EQ(r.c.g.today_income, 50000);
}

TEST(Departure, LeavesAtTheMinuteTheEstimateAndTenMinutesAllow) {
  Route r("depot", {{"apt1", "co2", 480}});
  // 35 minutes from the depot plus ten to spare: sets out at 480 - 35 - 10 = 435.
  r.c.run_until(434);
  EXPECT_EQ(r.bus().state, BusState::idle);
  r.c.steps(1);
  EXPECT_EQ(r.bus().state, BusState::move);
  EXPECT_EQ(r.bus().job.phase, Phase::pickup);
  // The first waypoint is the corner, reached along x, and the second is apt1 itself.
  EXPECT_EQ(r.bus().wps, (std::vector<Point>{{2, 17}, {2, 4}}));
}

TEST(Route, HorizontalFirstThenVertical) {
  Company c;
  Bus& b = c.bus("mid", "station");
  c.g._start_move(b, "un_st");
  // Both stops share x = 10, so there is no corner and a single waypoint is left. The bus keeps
  // its old loc until it arrives.
  EXPECT_EQ(b.wps, (std::vector<Point>{{10, 30}}));
  EXPECT_EQ(b.target, "un_st");
  EXPECT_EQ(b.loc, "station");
  EXPECT_EQ(b.state, BusState::move);
}

TEST(Route, TheMountainsAccessTimeIsStoodAtEitherEnd) {
  Company c;
  Bus& b = c.bus_with_driver("mid", "mountain");
  Driver& d = c.g.drivers[0];
  c.g._start_move(b, "station");
  // The 50 minutes are stood before leaving the mountain and after arriving there, never at the
  // station end. They still count as work: the bus stays where it is but gains 65 km, 1.3 a
  // minute, and the driver 5.0 fatigue, 0.1 a minute.
  EXPECT_EQ(b.pre, 50);
  EXPECT_EQ(b.post, 0);
  for (int i = 0; i < 50; ++i) c.g._advance(b, &d);
  EXPECT_EQ(b.pos, loc_pos("mountain"));
  EXPECT_NEAR(b.km_today, 65.0, 1e-9);
  EXPECT_NEAR(d.fatigue, 5.0, 1e-9);
  c.g._start_move(b, "mountain");
  EXPECT_EQ(b.post, 50);
}

TEST(Route, ArrivesTheMinuteAfterReachingTheLastWaypoint) {
  Company c;
  Bus& b = c.bus_with_driver("mid", "station");
  Driver& d = c.g.drivers[0];
  // Outside the rush hours, so the skill-3 driver keeps to 0.51 a minute.
  c.g.minute = 600;
  // With a return trip the bus simply goes idle on arrival; a pickup would start boarding.
  b.job = Job::return_trip();
  c.g._start_move(b, "co2");  // (10,10) -> (13,10) -> (13,6): 7 units
  int minutes = 0;
  while (!b.wps.empty()) {
    c.g._advance(b, &d);
    ++minutes;
  }
  // 7 / 0.51 is about 13.7, so the last waypoint is reached in the 14th minute and the arrival is
  // handled in the 15th.
  EXPECT_EQ(minutes, 14);  // 0.51 a minute
  EXPECT_EQ(b.state, BusState::move);
  c.g._advance(b, &d);
  EXPECT_EQ(b.state, BusState::idle);
  EXPECT_EQ(b.loc, "co2");
  EXPECT_NEAR(b.km_today, 14 * 0.51, 1e-9);  // the whole last step counts
  EXPECT_NEAR(b.condition, 100 - 14 * 0.51 * 0.05, 1e-9);
  // Fatigue grows in the arrival minute too: 15 × 0.1. Distance and wear stop at 14 minutes.
  EXPECT_NEAR(d.fatigue, 1.5, 1e-9);
}

TEST(Speed, SkillFatigueAndRushHour) {
  Company c;
  Driver d = c.g._make_driver(3);
  c.g.minute = 600;
  EXPECT_NEAR(c.g._speed_now(d), 0.51, 1e-12);
  d.skill = 5;
  EXPECT_NEAR(c.g._speed_now(d), 0.55, 1e-12);
  d.skill = 3;
  d.fatigue = 80;
  c.g.minute = 450;
  // The factors multiply: 0.85 for a fatigue of 80 and 0.7 for the rush hour.
  EXPECT_NEAR(c.g._speed_now(d), 0.51 * 0.85 * 0.7, 1e-12);
  // Minutes just outside the rush hours. The start at 450 is inside while the ends at 540 and 1140
  // are already outside, so 1139 is the last slow minute of the evening.
  for (int m : {449, 540, 1049, 1140}) {
    c.g.minute = m;
    EXPECT_NEAR(c.g._speed_now(d), 0.51 * 0.85, 1e-12) << m;
  }
  c.g.minute = 1139;
  EXPECT_NEAR(c.g._speed_now(d), 0.51 * 0.85 * 0.7, 1e-12);
}

TEST(Breakdowns, FollowTheCondition) {
  auto breakdowns = [](double condition) {
    Company c(11);
    Bus& b = c.bus_with_driver("mid", "apt1");
    const int cid = c.contract({{"apt1", "co2", 600}}, b.id).id;
    int broken = 0;
    // Each round puts the same bus back to the end of its boarding, with the wait already over, so
    // one step is one departure and one chance to break down. Without the reset a broken bus would
    // stay broken.
    for (int i = 0; i < 3000; ++i) {
      b.state = BusState::board;
      b.job = Job{Phase::pickup, cid, 0, 0};
      b.condition = condition;
      b.wait_until = 0;
      c.g.minute = 700;
      c.g._step_bus(b);
      broken += b.state == BusState::broken;
    }
    return broken;
  };
  EXPECT_EQ(breakdowns(100.0), 0);
  // The chance grows with the missing condition, up to one in three at 0: 60/100 × 1/3 = 0.2. Over
  // 3000 rounds the tolerance of 0.04 is more than five standard deviations.
  EXPECT_NEAR(breakdowns(40.0) / 3000.0, 0.2, 0.04);
}

TEST(Breakdowns, CostThirtyMinutesAtThePickupAndKeepTheLateness) {
  // At condition 0 a departure breaks down one time in three: find a seed that does.
  for (uint64_t seed = 1; seed < 50; ++seed) {
    Route t("apt1", {{"apt1", "co2", 450}});
    t.c.g.rng.seed(seed);
    t.bus().condition = 0;
    t.c.run_until(455);
    if (t.bus().state != BusState::broken) continue;
    // The repair runs 30 minutes from the departure, 455 + 30 = 485. The job has already turned to
    // service although the bus still stands at the pickup, so it can simply drive on afterwards.
    EXPECT_EQ(t.bus().wait_until, 485);
    EXPECT_EQ(t.bus().job.phase, Phase::service);
    EXPECT_EQ(t.bus().pos, loc_pos("apt1"));
    EXPECT_EQ(t.c.g.logs.back(), "[1일 07:35] 1호차 고장! 30분 지연");
    ASSERT_EQ(t.c.notices.size(), 1u);
    EXPECT_EQ(t.c.notices[0].text,
              "사장님! 1호차 엔진에서 이상한 소리가… 잠깐 세웠습니다! 정비 좀 해 주세요!");
    EXPECT_EQ(t.c.notices[0].expr, "surprised");
    EXPECT_EQ(t.c.g.bus_status_text(t.bus()),
              "1호차 · " + t.c.g.drivers[0].name + " · 고장! 수리 중 (08:05까지)");
    t.c.run_until(484);
    EXPECT_EQ(t.bus().state, BusState::broken);
    t.c.steps(1);
    EXPECT_EQ(t.bus().state, BusState::move);
    EXPECT_EQ(t.bus().job.late, 0);
    return;
  }
  FAIL() << "no seed broke the bus down";
}

TEST(Return, AfterTheLastLegToTheNearestOpenDepot) {
  Route r("apt1", {{"apt1", "co2", 450}, {"co2", "station", 600}});
  // The bus is also idle before it boards at 440; asking for a minute after 500 skips that and
  // waits for the end of the first leg.
  r.step_until([&] { return r.c.g.minute > 500 && r.bus().state == BusState::idle; });
  EXPECT_EQ(r.bus().loc, "co2");
  r.c.run_until(550);
  EXPECT_EQ(r.bus().state, BusState::idle);  // waits: a leg remains today
  EXPECT_EQ(r.bus().loc, "co2");
  r.step_until([&] { return r.contract().done.size() == 2; });
  r.c.steps(2);
  EXPECT_EQ(r.bus().state, BusState::move);
  EXPECT_EQ(r.bus().job.phase, Phase::ret);
  EXPECT_EQ(r.bus().target, "depot");
  EXPECT_TRUE(r.c.g.bus_status_text(r.bus()).ends_with(" · 차고지로 복귀 중"));
}

TEST(Return, AFinishedLegLeavesForTheNextOneTheMinuteAfter) {
  // The second leg's departure minute has passed when the first one ends.
  Route r("apt1", {{"apt1", "co2", 450}, {"co2", "apt2", 470}});
  r.step_until([&] { return r.contract().done.size() == 1; });
  EXPECT_EQ(r.bus().state, BusState::idle);
  r.c.steps(1);
  EXPECT_EQ(r.bus().state, BusState::board);  // already at co2
  EXPECT_EQ(r.bus().job.li, 1);
}

TEST(Drivers, ABusWithoutItsDriverFreezesAndResumes) {
  Route r("depot", {{"apt1", "co2", 480}});
  r.c.run_until(440);
  ASSERT_EQ(r.bus().state, BusState::move);
  const int did = r.bus().driver_id;
  r.bus().driver_id = -1;
  // A copy, since the bus's own position is what the next steps could change.
  const Point stopped = r.bus().pos;
  const double km = r.bus().km_today;
  r.c.steps(30);
  EXPECT_EQ(r.bus().pos, stopped);
  EXPECT_EQ(r.bus().state, BusState::move);
  EXPECT_EQ(r.bus().km_today, km);
  r.bus().driver_id = did;
  r.c.steps(1);
  EXPECT_NE(r.bus().pos, stopped);
}

// Boarding ends by the clock alone, so the state changes to move at 455 even with nobody at the
// wheel, but the position does not change. An idle bus without a driver does not set off for the
// depot either.
TEST(Drivers, WithoutOneABoardingBusStillLeavesAndAnIdleOneStays) {
  Route r("apt1", {{"apt1", "co2", 450}});
  r.c.run_until(445);
  ASSERT_EQ(r.bus().state, BusState::board);
  r.bus().driver_id = -1;
  r.c.run_until(456);
  EXPECT_EQ(r.bus().state, BusState::move);
  EXPECT_EQ(r.bus().pos, loc_pos("apt1"));

  Company c;
  Bus& idle = c.bus("mid", "apt3");
  c.steps(5);
  EXPECT_EQ(idle.state, BusState::idle);
  EXPECT_EQ(idle.loc, "apt3");
}

TEST(Arrival, AtAPickupWhoseContractIsGoneMakesTheBusIdle) {
  Route r("depot", {{"apt1", "co2", 480}});
  r.c.run_until(440);
  r.c.g.contracts.clear();
  // The bus is not stopped on the road: it drives on to the pickup, finds no contract there and
  // drops its job instead of boarding.
  r.step_until([&] { return r.bus().state == BusState::idle; });
  EXPECT_EQ(r.bus().loc, "apt1");
  EXPECT_TRUE(r.bus().job.empty());
}

TEST(Status, OneLinePerState) {
  Company c;
  Bus& b = c.bus_with_driver("mid", "apt1");
  const std::string head = "1호차 · " + c.g.drivers[0].name + " · ";
  EXPECT_EQ(c.g.bus_status_text(b), head + "푸른마을아파트 대기");
  b.state = BusState::move;
  b.target = "co2";
  b.job = Job{Phase::service, 1, 0, 0};
  EXPECT_EQ(c.g.bus_status_text(b), head + "운행 중 → 미래물산");
  b.job.phase = Phase::pickup;
  EXPECT_EQ(c.g.bus_status_text(b), head + "배차지로 이동 → 미래물산");
  b.job = Job::return_trip();
  EXPECT_EQ(c.g.bus_status_text(b), head + "차고지로 복귀 중");
  b.state = BusState::board;
  EXPECT_EQ(c.g.bus_status_text(b), head + "푸른마을아파트 승하차 중");
  b.state = BusState::broken;
  // Past midnight the time wraps: 1460 - 1440 = 20, shown as 00:20.
  b.wait_until = 1460;
  EXPECT_EQ(c.g.bus_status_text(b), head + "고장! 수리 중 (00:20까지)");
  b.driver_id = -1;
  b.state = BusState::idle;
  EXPECT_EQ(c.g.bus_status_text(b), "1호차 · 기사 없음 · 푸른마을아파트 대기");
}

}  // namespace
}  // namespace nw
