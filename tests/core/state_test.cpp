/*
 * Checks the state a Game holds and the questions asked of it, from ids, lookups and distances to
 * timetables and the log, and then the Event and Connection pair. No test steps the clock: day,
 * minute and the progress of contracts are written straight into the records, and the answers are
 * read back. Cases that need a fleet go through Company, whose g is the Game under test and whose
 * logged and notices collect what that game announces. Adding a record may move the earlier ones,
 * so ids are kept across additions and records are looked up again.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "company.h"
#include "data.h"

namespace nw {
namespace {

using test::Company;

TEST(Identifiers, StartAtTwoAndAreShared) {
  Game g;
  // next_id starts at 1 and is raised before it is handed out, so the first id is 2. Buses and
  // drivers draw on the same counter, so an id found in one list cannot turn up in the other.
  EXPECT_EQ(g._new_id(), 2);
  EXPECT_EQ(g._make_bus("mid").id, 3);
  EXPECT_EQ(g._make_driver(3).id, 4);
}

TEST(Game, DeclaredDefaultsAndTheSavePathFromTheEnvironment) {
  // A BUS_SAVE inherited from the shell would replace the constructor's path and fail the checks
  // below.
  unsetenv("BUS_SAVE");
  Game g("/tmp/default.json");
  EXPECT_EQ(g.money, 0);
  EXPECT_DOUBLE_EQ(g.reputation, 50.0);
  EXPECT_EQ(g.day, 1);
  EXPECT_EQ(g.minute, 360);
  EXPECT_EQ(g.speed, 1);
  EXPECT_EQ(g.next_id, 1);
  EXPECT_EQ(g.unlocked, std::vector<std::string>{"d1"});
  EXPECT_FALSE(g.started);
  EXPECT_EQ(g.save_path, "/tmp/default.json");
  EXPECT_EQ(g.manager.name, "zir 실장");
  EXPECT_EQ(g.manager.face.hair_style, 4);

  // Set but empty counts as not set, so the argument still wins.
  setenv("BUS_SAVE", "", 1);
  EXPECT_EQ(Game("/tmp/default.json").save_path, "/tmp/default.json");
  setenv("BUS_SAVE", "/tmp/other.json", 1);
  EXPECT_EQ(Game("/tmp/default.json").save_path, "/tmp/other.json");
  // The environment belongs to the whole process, so a value left here would reach every Game
  // built by later tests.
  unsetenv("BUS_SAVE");
}

TEST(Buses, NewBusStandsIdleAtHeadOfficeWithTheLowestFreeNumber) {
  Company c;
  c.bus();
  const int second = c.bus().id;
  c.bus();
  // Numbers 1, 2 and 3 were given out. Without the second bus 1 and 3 remain, so the next bus
  // fills the gap with 2; once that one has joined the fleet, the following bus gets 4.
  std::erase_if(c.g.buses, [&](const Bus& b) { return b.id == second; });
  Bus b = c.g._make_bus("large");
  EXPECT_EQ(b.num, 2);
  EXPECT_EQ(b.loc, "depot");
  EXPECT_EQ(b.target, "depot");
  EXPECT_EQ(b.pos, (Point{3, 17}));
  EXPECT_EQ(b.prev, b.pos);
  EXPECT_EQ(b.state, BusState::idle);
  EXPECT_TRUE(b.job.empty());
  EXPECT_DOUBLE_EQ(b.condition, 100.0);
  c.g.buses.push_back(b);
  EXPECT_EQ(c.g._make_bus("mini").num, 4);
  EXPECT_EQ(c.g.bus_label(b), "2호차");
}

TEST(Drivers, SalaryFollowsSkill) {
  Company c;
  // Skill 1 earns 93000 and skill 5 earns 145000.
  for (int skill = 1; skill <= 5; ++skill) {
    const Driver d = c.g._make_driver(skill);
    EXPECT_EQ(d.salary, 80000 + skill * 13000);
    EXPECT_EQ(d.fatigue, 0.0);
    EXPECT_EQ(d.face.role, "driver");
  }
}

TEST(Lookups, FindOnlyTheirOwnLists) {
  Company c;
  Bus& bus = c.bus_with_driver();
  const int did = bus.driver_id;
  Contract offer = c.offer({{"apt1", "co2", 450}});
  c.g.offers.push_back(offer);
  // An offer has an id of its own but is not a contract while it sits in offers. The candidate
  // below is likewise unknown to driver_by_id until it is among the drivers.
  EXPECT_EQ(c.g.contract_by_id(offer.id), nullptr);
  EXPECT_EQ(c.g.bus_by_id(did), nullptr);
  EXPECT_EQ(c.g.driver_of(c.g.buses[0])->id, did);
  EXPECT_EQ(c.g.bus_of_driver(did)->id, c.g.buses[0].id);
  EXPECT_EQ(c.g.bus_of_driver(999), nullptr);
  c.g.candidates.push_back(c.g._make_driver(2));
  EXPECT_EQ(c.g.driver_by_id(c.g.candidates[0].id), nullptr);
}

TEST(Seats, LargestInTheFleetOrZero) {
  Company c;
  // With no buses there is nothing to take a maximum of, and the answer is 0, not an error.
  EXPECT_EQ(c.g.max_seats(), 0);
  c.bus("mini");
  c.bus("mid");
  EXPECT_EQ(c.g.max_seats(), 29);
  EXPECT_EQ(c.g.seats(c.g.buses[0]), 15);
}

TEST(Travel, EstimatesAndDistances) {
  Game g;
  EXPECT_EQ(g.est_minutes("depot", "apt1"), 35);
  EXPECT_EQ(g.est_minutes("mountain", "station"), 98);
  EXPECT_EQ(g.est_minutes("mountain", "mountain"), 0);
  EXPECT_EQ(g.est_minutes("apt1", "co2"), 33);  // g = 13: ceil(32.5)
  // The distance here is a sum of two parts. The 98 minutes expected above for the same pair the
  // other way round are far below 84 times 2.5, so the part of 65 is not timed at the rate used
  // between apt1 and co2.
  EXPECT_DOUBLE_EQ(g._leg_km("station", "mountain"), 19 + 65.0);
  EXPECT_DOUBLE_EQ(g._leg_km("apt1", "co2"), 13.0);
}

TEST(Depots, NearestOpenOneWithCatalogueTies) {
  Game g;
  EXPECT_EQ(g.nearest_depot("nd_mall"), "depot");  // d2 closed
  // Opening d2 alone changes the answer for nd_mall, because a depot in a closed district is
  // passed over however near it is. On equal distance the depot listed first wins.
  g.unlocked = {"d1", "d2"};
  EXPECT_EQ(g.nearest_depot("co2"), "depot");  // both sqrt(221) away
  EXPECT_EQ(g.nearest_depot("nd_mall"), "nd_depot");
  g.unlocked = {"d1", "d2", "d3"};
  EXPECT_EQ(g.nearest_depot("nd_mid"), "nd_depot");  // tie with in_depot
  EXPECT_TRUE(g.is_depot("un_depot"));
  EXPECT_FALSE(g.is_depot("station"));
}

TEST(Calendar, RecurringAndOneDayContracts) {
  Company c;
  Contract& weekdays = c.contract({{"apt1", "co2", 450}});
  EXPECT_TRUE(c.g.runs_on(weekdays, 1));
  EXPECT_TRUE(c.g.runs_on(weekdays, 5));
  EXPECT_FALSE(c.g.runs_on(weekdays, 6));   // Saturday
  EXPECT_FALSE(c.g.runs_on(weekdays, 15));  // after its end
  // The last argument is the day of the event. The checks on weekdays stand before this call
  // because adding a contract may leave that reference dangling.
  Contract& once = c.contract({{"station", "venue", 540}}, -1, "event", 30, 100000, 3);
  EXPECT_FALSE(c.g.runs_on(once, 2));
  EXPECT_TRUE(c.g.runs_on(once, 3));
}

TEST(Timetable, LegsOfTheDaySortedByTimeKeepingGatheringOrderOnTies) {
  Company c;
  Bus& b = c.bus_with_driver();
  const int bid = b.id;
  const int aid = c.contract({{"apt1", "co2", 480}, {"co2", "apt1", 1080}}, bid).id;
  const int sid =
      c.contract({{"apt3", "school1", 470}, {"school1", "apt3", 480}}, bid, "school").id;
  c.contract({{"apt2", "co1", 400}}, -1);  // another bus's: not listed
  // The legs are gathered as 480, 1080 from the first contract and 470, 480 from the school's,
  // then ordered by time. The two at 480 must keep their gathering order, so the sort has to be
  // stable.
  const auto legs = c.g.legs_for(c.g.buses[0], 1);
  ASSERT_EQ(legs.size(), 4u);
  EXPECT_EQ(legs[0].time, 470);
  EXPECT_EQ(legs[1].cid, aid);  // 480 of the earlier contract first
  EXPECT_EQ(legs[2].cid, sid);
  EXPECT_EQ(legs[3].time, 1080);
  EXPECT_EQ(legs[0].pax, 20);
  EXPECT_TRUE(c.g.legs_for(c.g.buses[0], 6).empty());

  // done, doing and missed hold positions in the contract's own list of legs, not times. With the
  // school's leg 0 (470) done, 480 is next; with both legs at 480 then under way or missed, only
  // 1080 is left.
  c.g.contract_by_id(sid)->done = {0};
  EXPECT_EQ(c.g._next_leg(c.g.buses[0])->time, 480);
  c.g.contract_by_id(aid)->doing = {0};
  c.g.contract_by_id(sid)->missed = {1};
  EXPECT_EQ(c.g._next_leg(c.g.buses[0])->time, 1080);
}

TEST(Timetable, NextRunLooksAWeekAhead) {
  Company c;
  Bus& b = c.bus_with_driver();
  const int bid = b.id;
  Contract& k = c.contract({{"apt1", "co2", 450}}, bid);
  // Today's only leg is used up, so the search goes on to day 2, a Tuesday.
  k.done = {0};
  auto run = c.g.next_run(c.g.buses[0]);
  ASSERT_TRUE(run);
  EXPECT_EQ(run->day, 2);

  c.g.contracts.clear();
  c.contract({{"apt1", "co2", 450}}, bid, "event", 30, 100000, 9);  // 8 days ahead
  EXPECT_FALSE(c.g.next_run(c.g.buses[0]));
  // From day 1 the event on day 9 is eight days off and not found. From day 2 it is seven days
  // off, the furthest the search reaches.
  c.g.day = 2;
  EXPECT_EQ(c.g.next_run(c.g.buses[0])->day, 9);
}

TEST(Words, WhenText) {
  Game g;
  // Day 1 is a Monday and weekdays repeat every seven days, so day 8 is a Monday too. Only today
  // and tomorrow get a word; later days are given by number.
  EXPECT_EQ(g.when_text(1, 480), "오늘(월) 08:00");
  EXPECT_EQ(g.when_text(2, 450), "내일(화) 07:30");
  EXPECT_EQ(g.when_text(8, 0), "8일차(월) 00:00");
}

TEST(Log, StampsAndKeepsTheLastSixty) {
  Company c;
  c.g.day = 3;
  c.g.minute = 75;
  c.g.add_log("hello");
  EXPECT_EQ(c.g.logs.back(), "[3일 01:15] hello");
  EXPECT_EQ(c.logged.back(), "[3일 01:15] hello");
  // With "hello" that makes 61 lines, so the oldest is dropped and "0" becomes the first.
  for (int i = 0; i < 60; ++i) c.g.add_log(std::to_string(i));
  EXPECT_EQ(c.g.logs.size(), 60u);
  EXPECT_EQ(c.g.logs.front(), "[3일 01:15] 0");
}

TEST(Notices, OneEventPerLineInOrder) {
  Company c;
  // Both lines go in as one batch, yet receivers hear a separate event for each.
  c.g._notify({c.g.manager_line("normal", "a"), c.g.manager_line("sad", "b")});
  ASSERT_EQ(c.notices.size(), 2u);
  EXPECT_EQ(c.notices[0].text, "a");
  EXPECT_EQ(c.notices[1].expr, "sad");
}

TEST(Events, ReceiversConnectedDuringAnEventHearTheNextOne) {
  Event<int> e;
  std::vector<int> heard;
  e.connect([&](int v) {
    heard.push_back(v);
    if (v == 1) e.connect([&](int w) { heard.push_back(100 + w); });
  });
  // The second receiver is added while this event is being delivered and must not hear it, or 101
  // would appear in the list. It also must not upset the delivery in progress.
  e.emit(1);
  e.emit(2);
  EXPECT_EQ(heard, (std::vector<int>{1, 2, 102}));
  const int id = e.connect([&](int) { heard.push_back(-1); });
  e.disconnect(id);
  heard.clear();
  e.emit(3);
  EXPECT_EQ(heard, (std::vector<int>{3, 103}));
}

TEST(Events, AHeldConnectionLetsGoWhenItEnds) {
  Event<int> e;
  std::vector<int> heard;
  {
    Connection moved;
    {
      Connection held = e.listen([&](int v) { heard.push_back(v); });
      e.emit(1);
      // The move hands over the duty to disconnect. If held still disconnected at the end of its
      // block, the 2 would go unheard; when moved ends, the receiver is removed and the 3 finds
      // nobody.
      moved = std::move(held);
    }  // the moved-from one lets go of nothing
    e.emit(2);
  }
  e.emit(3);
  EXPECT_EQ(heard, (std::vector<int>{1, 2}));
  EXPECT_TRUE(e.empty());
}

}  // namespace
}  // namespace nw
