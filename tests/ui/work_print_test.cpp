// The print a page keeps of the company's work: it says "unchanged" exactly
// while nothing the whole-fleet answers look at has changed.
#include <gtest/gtest.h>

#include <functional>

#include "common/work_print.h"
#include "company.h"

using nw::test::Company;

TEST(WorkPrint, EveryChangeTheAnswersSeeAndNoOther) {
  struct Case {
    const char* what;
    std::function<void(nw::Game&)> change;
    // True when the edit must make the next unchanged() call return false; the check below negates
    // it.
    bool seen;
  };
  const Case cases[] = {
      {"nothing", [](nw::Game&) {}, false},
      {"the money and a bus's state", [](nw::Game& g) {
         // Three edits share one case because none of them may disturb the print, so a failure
         // here doesn't tell which one did.
         g.money += 1;
         g.buses[0].state = nw::BusState::move;
         g.buses[0].condition = 20;
       }, false},
      {"the day", [](nw::Game& g) { ++g.day; }, true},
      {"the fleet's order", [](nw::Game& g) { std::swap(g.buses[0], g.buses[1]); }, true},
      {"a bus sold", [](nw::Game& g) { g.buses.pop_back(); }, true},
      {"a contract's bus", [](nw::Game& g) { g.contracts[0].bus_id = -1; }, true},
      {"its strikes", [](nw::Game& g) { g.contracts[0].strikes = 1; }, true},
      {"its term", [](nw::Game& g) { g.contracts[0].end = 20; }, true},
      {"its days", [](nw::Game& g) { g.contracts[0].days.pop_back(); }, true},
      {"a leg's time", [](nw::Game& g) { g.contracts[0].legs[0].time += 1; }, true},
      {"a leg's place", [](nw::Game& g) { g.contracts[0].legs[0].to = "co2"; }, true},
      {"a contract gone", [](nw::Game& g) { g.contracts.pop_back(); }, true},
  };
  for (const Case& c : cases) {
    // A new company for each case keeps one edit from leaking into the next. It needs two buses,
    // or swapping the first two would have no second bus to work on.
    Company co;
    const int bus = co.bus_with_driver().id;
    co.bus_with_driver();
    co.contract({{"apt1", "co1", 450}}, bus);
    co.contract({{"co1", "apt1", 1080}}, bus);
    nw::ui::WorkPrint print;
    EXPECT_FALSE(print.unchanged(co.g)) << "a first look";
    // With no edit in between, a second look must match, so a false after the change can be put
    // down to the change alone.
    EXPECT_TRUE(print.unchanged(co.g)) << c.what;
    c.change(co.g);
    EXPECT_EQ(print.unchanged(co.g), !c.seen) << c.what;
    // The look that reported a change must also have stored the new state; a print still holding
    // the old one would answer false again here.
    EXPECT_TRUE(print.unchanged(co.g)) << c.what << ", taken anew";
  }
}
