#include <gtest/gtest.h>

#include <sstream>

#include "big_company.h"
#include "company.h"

namespace nw {
namespace {

using test::Company;

// What the next leg of a bus is, worked out the long way.
std::optional<TimetableEntry> next_leg_the_long_way(const Game& g, const Bus& b) {
  for (const TimetableEntry& e : g.legs_for(b, g.day)) {
    const Contract* c = g.contract_by_id(e.cid);
    auto has = [&](const std::vector<int>& v) {
      return std::find(v.begin(), v.end(), e.li) != v.end();
    };
    if (!has(c->done) && !has(c->missed) && !has(c->doing)) return e;
  }
  return std::nullopt;
}

TEST(TodaysLegs, AgreeWithTheTimetableThroughBusyDays) {
  Game g("");
  std::ostringstream out;
  g.out = &out;
  test::grow_company(g, 7, {.buses = 12, .contracts = 40, .offers = 4});
  g.started = true;
  int checked = 0;
  for (int m = 0; m < 3 * 1440; ++m) {
    if (m % 97 == 0 && !g.contracts.empty()) {
      // Now and then move a contract while the day runs, as a player would.
      Contract& c = g.contracts[static_cast<size_t>(m) % g.contracts.size()];
      g.assign_bus(c.id, g.buses[static_cast<size_t>(m) % g.buses.size()].id);
    }
    g._step_minute();
    for (const Bus& b : g.buses) {
      ASSERT_EQ(g._next_leg(b), next_leg_the_long_way(g, b)) << "day " << g.day << " " << g.minute;
      ++checked;
    }
  }
  EXPECT_GT(checked, 0);
}

TEST(TodaysLegs, FollowChangesMadeBetweenMinutesOrByAnOperationInsideAFrame) {
  Company c;
  const int a = c.bus_with_driver("mid", "depot").id;
  const int b = c.bus_with_driver("mid", "co2").id;
  const int cid = c.contract({{"depot", "co1", 420}}, a).id;
  c.g.minute = 380;
  c.bus("mid", "apt3").state = BusState::move;  // keeps the clock at its normal pace
  EXPECT_EQ(c.g._next_leg(*c.g.bus_by_id(a))->cid, cid);

  c.g.contract_by_id(cid)->bus_id = b;  // written straight into the record
  EXPECT_FALSE(c.g._next_leg(*c.g.bus_by_id(a)));
  EXPECT_EQ(c.g._next_leg(*c.g.bus_by_id(b))->cid, cid);

  // Inside one frame: after its first minute the contract moves back.
  bool moved = false;
  c.g.ticked.connect([&] {
    if (!moved) c.g.assign_bus(cid, a);
    moved = true;
  });
  c.g.update(4.0);  // forty minutes, to 07:00
  EXPECT_EQ(c.g.bus_by_id(a)->state, BusState::board);
  EXPECT_EQ(c.g.bus_by_id(a)->job.cid, cid);
  EXPECT_NE(c.g.bus_by_id(b)->job.cid, cid);
}

TEST(TodaysLegs, TheNextDayInTheSameFrameUsesTheNewDaysLegs) {
  Company c;
  const int bid = c.bus_with_driver("mid", "depot").id;
  c.contract({{"depot", "co1", 20}}, bid).start = 2;  // from day 2, at 00:20
  c.bus("mid", "apt3").state = BusState::move;        // keeps the clock at its normal pace
  c.g.minute = 1430;
  c.g.update(2.0);  // twenty minutes at speed 1: through midnight to 00:10
  EXPECT_EQ(c.g.day, 2);
  EXPECT_EQ(c.g.minute, 10);
  EXPECT_EQ(c.g.bus_by_id(bid)->state, BusState::board);
}

}  // namespace
}  // namespace nw
