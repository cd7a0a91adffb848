/*
 * Checks the autopilot's choices by building a company in a known state, letting it decide, and
 * reading the game afterwards. The tests of a single rule call decide() once on a prepared
 * company, with money limits tried to the exact won. Tests of longer play drive the game through a
 * Stepper whose per-minute hook calls after_minute(), so the pilot and its stepper must share one
 * Game. An offer keeps its id when it becomes a contract, which lets a test tell taken, kept and
 * declined work apart.
 */
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "autopilot.h"
#include "company.h"
#include "data.h"
#include "invariants.h"
#include "stepper.h"

namespace nw::sim {
namespace {

// Two commutes at the same hours from different homes: one bus cannot run both.
const std::vector<Leg> MORNING_A{{"apt1", "co2", 450}, {"co2", "apt1", 1080}};
const std::vector<Leg> MORNING_B{{"apt2", "co1", 450}, {"co1", "apt2", 1080}};

// Reserve of exactly one million, so thresholds can be tested to the won.
AutopilotSettings lean() {
  AutopilotSettings s;
  s.reserve_floor = 1'000'000;
  s.reserve_days = 0;
  return s;
}

// Null means the offer has left the list, accepted or declined; telling those apart takes
// contract_by_id() as well. The pointer reaches into g.offers, so use it before that list changes.
const Contract* offer_of(const Game& g, int id) {
  for (const Contract& o : g.offers) {
    if (o.id == id) return &o;
  }
  return nullptr;
}

int64_t price_of(std::string_view model) {
  return find_model(model)->price;
}

TEST(Autopilot, TakesWorkThatFitsAndLeavesWhatWouldClash) {
  test::Company c;
  const int bus = c.bus_with_driver("mid").id;
  const int a = c.g.offers.emplace_back(c.offer(MORNING_A)).id;
  const int b = c.g.offers.emplace_back(c.offer(MORNING_B)).id;
  Autopilot(c.g).decide();

  ASSERT_NE(c.g.contract_by_id(a), nullptr);
  EXPECT_EQ(c.g.contract_by_id(a)->bus_id, bus);
  EXPECT_EQ(c.g.contract_by_id(b), nullptr);
  EXPECT_NE(offer_of(c.g, b), nullptr) << "work a new bus could serve is kept, not declined";
  EXPECT_EQ(c.g.buses.size(), 1u) << "ten million is no money for a bus and a reserve";
  EXPECT_EQ(c.g.conflict_text(*c.g.bus_by_id(bus)), "");
}

TEST(Autopilot, DeclinesWorkNoBusCouldEverServe) {
  struct Case {
    const char* what;
    std::function<Contract(test::Company&)> offer;
  };
  const std::vector<Case> cases{
      {"more passengers than the largest bus seats",
       [](test::Company& c) { return c.offer(MORNING_A, "commute", 46); }},
      {"its own trips too close for one bus",
       [](test::Company& c) {
         // The two trips start only 20 minutes apart, at 07:30 and 07:50, in opposite directions.
         return c.offer({{"apt1", "co2", 450}, {"co2", "apt1", 470}});
       }},
      {"a trip dated yesterday",
       [](test::Company& c) {
         // The last argument is the trip's day: 2, while the loop below sets the company to day 3.
         return c.offer({{"station", "venue", 540}, {"venue", "station", 1020}}, "tour", 30, 200000,
                        2);
       }},
      {"a trip today, less than an hour away",
       [](test::Company& c) {
         // Departure at 580 is 40 minutes after the clock's 540.
         return c.offer({{"station", "venue", 580}, {"venue", "station", 1020}}, "tour", 30, 200000,
                        3);
       }},
  };
  for (const Case& k : cases) {
    test::Company c;
    c.g.day = 3;
    c.g.minute = 540;
    c.bus_with_driver("large");
    const int id = c.g.offers.emplace_back(k.offer(c)).id;
    Autopilot(c.g).decide();
    // Gone from the offers and absent from the contracts: only both together mean declined.
    EXPECT_EQ(offer_of(c.g, id), nullptr) << k.what;
    EXPECT_EQ(c.g.contract_by_id(id), nullptr) << k.what;
  }
}

TEST(Autopilot, KeepsWorkThatNeedsMoreReputationForLater) {
  test::Company c;
  c.g.reputation = 40;
  c.bus_with_driver("large");
  const int id = c.g.offers
                     .emplace_back(c.offer({{"station", "venue", 540}, {"venue", "station", 1020}},
                                           "event", 30, 200000, 4))
                     .id;
  Autopilot(c.g).decide();
  EXPECT_NE(offer_of(c.g, id), nullptr);
  EXPECT_TRUE(c.toasts.empty()) << "no refused acceptance";
}

TEST(Autopilot, ServicesBusesUnderSixty) {
  // The limit itself is not serviced: 59.9 goes up to 100, while exactly 60.0 stays as it was.
  for (const auto& [condition, after] : {std::pair{59.9, 100.0}, {60.0, 60.0}, {12.0, 100.0}}) {
    test::Company c;
    c.bus_with_driver().condition = condition;
    Autopilot(c.g).decide();
    EXPECT_EQ(c.g.buses[0].condition, after) << condition;
  }
}

TEST(Autopilot, PutsADriverOnEveryBusMoneyAllows) {
  struct Case {
    const char* what;
    bool free_driver;
    int64_t money;
    bool staffed;
  };
  // Fee of the candidate made in the loop: 5 * 132,000 = 660,000. With the million in reserve,
  // 1,660,000 is enough to hire and 1,659,999 is not.
  const int64_t fee = 5 * (80000 + 4 * 13000);
  const std::vector<Case> cases{
      {"a driver on no bus", true, 0, true},
      {"a candidate hired for it", false, fee + 1'000'000, true},
      {"a hire that would eat the reserve", false, fee + 1'000'000 - 1, false},
  };
  for (const Case& k : cases) {
    test::Company c;
    const int bus = c.bus("mini").id;
    if (k.free_driver) c.driver();
    // The candidate is there in the first case too, but with no money only the free driver can
    // fill the bus.
    c.g.candidates.push_back(c.g._make_driver(4));
    c.g.money = k.money;
    Autopilot(c.g, lean()).decide();
    EXPECT_EQ(c.g.bus_by_id(bus)->driver_id >= 0, k.staffed) << k.what;
  }
}

// One bus runs commute A; commute B would clash on it. With the money for a
// bus, a driver's fee and the reserve the autopilot buys and staffs a bus for
// B; with one won less it waits.
TEST(Autopilot, BuysAndStaffsABusForWorkThatWaits) {
  for (const int64_t short_by : {0, 1}) {
    test::Company c;
    const int first = c.bus_with_driver("mid").id;
    c.contract(MORNING_A, first);
    const int b = c.g.offers.emplace_back(c.offer(MORNING_B, "commute", 20)).id;
    c.g.candidates.push_back(c.g._make_driver(2));
    const int64_t fee = c.g.hire_fee(c.g.candidates.back());
    // Price and fee together leave exactly the 1,000,000 reserve, or 999,999 when one won short.
    c.g.money = price_of("mid") + fee + 1'000'000 - short_by;
    Autopilot(c.g, lean()).decide();

    if (short_by > 0) {
      EXPECT_EQ(c.g.buses.size(), 1u);
      EXPECT_NE(offer_of(c.g, b), nullptr);
      continue;
    }
    ASSERT_EQ(c.g.buses.size(), 2u);
    const Bus& added = c.g.buses.back();
    EXPECT_EQ(added.model, "mid") << "the smallest bus that seats twenty";
    EXPECT_GE(added.driver_id, 0);
    ASSERT_NE(c.g.contract_by_id(b), nullptr);
    EXPECT_EQ(c.g.contract_by_id(b)->bus_id, added.id);
    EXPECT_EQ(c.g.money, 1'000'000);
  }
}

TEST(Autopilot, OpensTheFirstOpenableDistrictWhenMoneyIsAmple) {
  // d2 costs five million and needs reputation 40; the margin asked on top of
  // the cost and the one-million reserve is five million.
  struct Case {
    const char* what;
    double reputation;
    int64_t money;
    bool work_waits;
    const char* opened;  // "" for none
  };
  // The bar is cost, margin and reserve, 5 + 5 + 1 = 11 million, and money must exceed it:
  // 11,000,000 opens nothing, 11,000,001 opens d2. By the same sum, 36,000,001 leaves just over 30
  // million for d4's cost.
  const std::vector<Case> cases{
      {"d2 with money to spare", 50, 11'000'001, false, "d2"},
      {"d2 with just its cost and the margin", 50, 11'000'000, false, ""},
      {"d2 while work waits for a bus", 50, 11'000'001, true, ""},
      {"d4 when d2 lacks reputation", 39, 36'000'001, false, "d4"},
  };
  for (const Case& k : cases) {
    test::Company c;
    c.g.reputation = k.reputation;
    const int bus = c.bus_with_driver("mid").id;
    c.contract(MORNING_A, bus);
    // B clashes with the contract on the only bus, so it stays waiting and holds the district
    // back.
    if (k.work_waits) c.g.offers.push_back(c.offer(MORNING_B));
    c.g.candidates.push_back(c.g._make_driver(1));
    c.g.money = k.money;
    Autopilot(c.g, lean()).decide();
    std::vector<std::string> expected{"d1"};
    if (*k.opened) expected.push_back(k.opened);
    // Comparing the whole list also catches a second district opened in the same decision.
    EXPECT_EQ(c.g.unlocked, expected) << k.what;
  }
}

TEST(Autopilot, DecidesOnTheHourOnly) {
  test::Company c;  // 06:00
  Autopilot pilot(c.g);
  Stepper s(c.g);
  s.after_each_minute([&] {
    pilot.after_minute();
    return true;
  });
  // From 06:00 to 01:00 is 19 hours, so the hook runs every minute but may decide only 19 times.
  s.until(2, 60);
  EXPECT_EQ(pilot.decisions(), 19) << "07:00 to 23:00, midnight and 01:00";
}

// A new company left to the autopilot, as the runner plays it, without saving.
struct Played {
  explicit Played(uint64_t seed) : g("") {
    g.save_path = "";
    g.out = &out;
    // Seed before start(), so that anything start() draws is repeatable too.
    g.rng.seed(seed);
    g.start();
  }
  // Declared before g, so it is destroyed after it: g holds a pointer to this stream.
  std::ostringstream out;
  Game g;
};

TEST(Autopilot, GrowsANewCompanyKeepingItsInvariants) {
  Played p(5);
  Autopilot pilot(p.g);
  Stepper s(p.g);
  std::optional<std::string> broken;
  s.after_each_minute([&] {
    pilot.after_minute();
    // Checked after the pilot's move, so its decisions are covered as well as the game's own step.
    // Returning false stops the run at the first breach, and the assertion below prints it.
    broken = check_invariants(p.g);
    return !broken;
  });
  // The hook runs only after a minute has passed, so the opening decision is made by hand.
  pilot.decide();
  ASSERT_TRUE(s.day_ends(80)) << *broken;
  // Searching from index 1 passes over a NEW_GAME at the very start of the output; a later one
  // would mean the company had to begin again.
  EXPECT_EQ(p.out.str().find("NEW_GAME", 1), std::string::npos) << "no bankruptcy";
  EXPECT_GE(p.g.buses.size(), 3u);
  EXPECT_GE(p.g.contracts.size(), 6u);
  EXPECT_GE(p.g.reputation, 50.0);
}

TEST(Autopilot, PlaysTheSameForTheSameSeed) {
  // Played lives on the heap because its game points at its own stream: returning the unique_ptr
  // hands over the game without moving either.
  auto play = [](uint64_t seed) {
    auto p = std::make_unique<Played>(seed);
    Autopilot pilot(p->g);
    Stepper s(p->g);
    s.after_each_minute([&] {
      pilot.after_minute();
      return true;
    });
    pilot.decide();
    s.day_ends(40);
    return p;
  };
  const auto one = play(9);
  const auto two = play(9);
  EXPECT_EQ(one->g.money, two->g.money);
  EXPECT_EQ(one->g.buses, two->g.buses);
  EXPECT_EQ(one->g.drivers, two->g.drivers);
  EXPECT_EQ(one->g.contracts, two->g.contracts);
  EXPECT_EQ(one->g.offers, two->g.offers);
  EXPECT_EQ(one->g.logs, two->g.logs);
  // Two games in which nothing happened would also be equal, so this demands some activity.
  EXPECT_GT(one->g.logs.size(), 10u);
}

}  // namespace
}  // namespace nw::sim
