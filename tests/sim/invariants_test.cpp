/*
 * Holds check_invariants to both sides of its job: it must name each fault put into a sound
 * company, and stay silent on odd states that play can leave behind. Each case starts from a new
 * Morning, changes it through a small function and runs the check. A finding comes back as text in
 * an optional, and an empty optional means a sound company. Faulty cases compare a part of that
 * text, so a fault caught by the wrong rule fails too. When a rule changes, both tables need a
 * look, as several allowed states differ from a forbidden one by a single field.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "company.h"
#include "invariants.h"

namespace nw::sim {
namespace {

// A small company in the middle of a morning: bus 1 drives to the first pickup
// of its contract, bus 2 waits without a driver, one offer and one candidate.
struct Morning : test::Company {
  // Ids, not references, since cases add and erase records; -1 stands until the constructor has
  // made the record.
  int a = -1, b = -1, cid = -1, oid = -1;
  Morning() {
    a = bus_with_driver("mid").id;
    b = bus("mini").id;
    Contract& c = contract({{"apt1", "co2", 450}, {"co2", "apt1", 1080}}, a);
    cid = c.id;
    oid = g.offers.emplace_back(offer({{"apt2", "co1", 465}, {"co1", "apt2", 1110}})).id;
    g.candidates.push_back(g._make_driver(2));
    // 07:00, half an hour before the first pickup at 450 (07:30).
    g.minute = 420;
    // Leg 0 is marked as under way, and the job set on the bus below names the same leg. The two
    // belong together: a mark with no bus on it is reported as a fault.
    c.doing = {0};
    Bus& on_road = *g.bus_by_id(a);
    on_road.job = Job::for_leg(cid, 0);
    on_road.state = BusState::move;
    on_road.target = "apt1";
    on_road.wps = {{2, 17}, {2, 4}};
  }
  // These look the record up anew on each call and dereference the result unchecked. con() must
  // therefore not be called once a case has erased the contract.
  Bus& bus_a() { return *g.bus_by_id(a); }
  Bus& bus_b() { return *g.bus_by_id(b); }
  Contract& con() { return *g.contract_by_id(cid); }
};

// The baseline for the table below: were this company faulty, its cases could report something
// they did not cause.
TEST(Invariants, SoundCompanyPasses) {
  Morning m;
  EXPECT_EQ(check_invariants(m.g), std::nullopt);
}

TEST(Invariants, EachBrokenRuleIsFound) {
  struct Case {
    const char* what;
    std::function<void(Morning&)> breaks;
    const char* names;  // a part of the report
  };
  // Each ordered comparison with NaN is false, so a range test asking whether a value is below the
  // minimum or above the maximum would let it through. Hence the cases of their own.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<Case> cases{
      {"reputation above 100", [](Morning& m) { m.g.reputation = 100.5; }, "reputation"},
      {"reputation below 0", [](Morning& m) { m.g.reputation = -0.1; }, "reputation"},
      {"reputation not a number", [nan](Morning& m) { m.g.reputation = nan; }, "reputation"},
      {"driver's fatigue", [](Morning& m) { m.g.drivers[0].fatigue = -1; }, "fatigue"},
      {"candidate's fatigue", [](Morning& m) { m.g.candidates[0].fatigue = 100.2; }, "candidate"},
      {"skill", [](Morning& m) { m.g.drivers[0].skill = 6; }, "skill"},
      {"condition", [](Morning& m) { m.bus_a().condition = 100.01; }, "condition"},
      {"condition not a number", [nan](Morning& m) { m.bus_b().condition = nan; }, "condition"},
      {"two records share an id", [](Morning& m) { m.g.offers[0].id = m.b; }, "is used by"},
      {"a driver shares a contract's id", [](Morning& m) { m.g.drivers[0].id = m.cid; },
       "is used by"},
      {"an id above next_id", [](Morning& m) { m.g.candidates[0].id = m.g.next_id + 1; },
       "next_id"},
      {"an id that is not positive", [](Morning& m) { m.g.offers[0].id = 0; }, "positive"},
      {"a bus names no driver", [](Morning& m) { m.bus_b().driver_id = 999; }, "names no driver"},
      {"a candidate is no driver", [](Morning& m) { m.bus_b().driver_id = m.g.candidates[0].id; },
       "names no driver"},
      {"a contract names no bus",
       [](Morning& m) {
         m.contract({{"apt3", "school1", 470}, {"school1", "apt3", 900}}, 999);
       },
       "names no bus"},
      {"an offer names no bus", [](Morning& m) { m.g.offers[0].bus_id = 998; }, "offer"},
      {"a driver on two buses", [](Morning& m) { m.bus_b().driver_id = m.bus_a().driver_id; },
       "on bus"},
      {"a leg in two marks",
       [](Morning& m) {
         // Leg 1, because leg 0 is already in doing and would clash there first.
         m.con().done = {1};
         m.con().missed = {1};
       },
       "is in 'done' and in 'missed'"},
      {"a leg twice in one mark",
       [](Morning& m) {
         m.con().missed = {1, 1};
       },
       "is in 'missed'"},
      {"a job's leg also done", [](Morning& m) { m.con().done = {0}; }, "is in"},
      {"a mark beyond the legs", [](Morning& m) { m.con().done = {2}; }, "holds leg 2"},
      {"a negative mark", [](Morning& m) { m.g.offers[0].missed = {-1}; }, "holds leg -1"},
      {"a job beyond the legs",
       [](Morning& m) {
         // The job and the mark are moved to leg 7 together, so they still agree and the fault
         // left is that the contract has just two legs.
         m.bus_a().job.li = 7;
         m.con().doing = {7};
       },
       "leg 7"},
      {"a pickup for a contract moved away", [](Morning& m) { m.con().bus_id = m.b; },
       "drives to a pickup"},
      {"an idle bus with a job", [](Morning& m) { m.bus_a().state = BusState::idle; },
       "state 'idle'"},
      {"boarding in service",
       [](Morning& m) {
         // Boarding belongs to the pickup; in the service phase the passengers are already on the
         // bus.
         m.bus_a().state = BusState::board;
         m.bus_a().job.phase = Phase::service;
       },
       "state 'board'"},
      {"broken down on the way to a pickup", [](Morning& m) { m.bus_a().state = BusState::broken; },
       "state 'broken'"},
      {"moving without a job", [](Morning& m) { m.bus_b().state = BusState::move; },
       "state 'move'"},
      {"a leg under way with no bus on it",
       [](Morning& m) {
         // The job goes but doing still holds leg 0, so the contract waits for a trip that no bus
         // makes.
         m.bus_a().state = BusState::idle;
         m.bus_a().job = Job{};
       },
       "under way"},
      {"61 log lines", [](Morning& m) { m.g.logs.assign(61, "[1일 06:00] x"); }, "log"},
      {"an unknown place of a bus", [](Morning& m) { m.bus_b().loc = "moon"; }, "'moon'"},
      {"an unknown target", [](Morning& m) { m.bus_a().target = "Depot"; }, "'Depot'"},
      {"an unknown pickup place", [](Morning& m) { m.con().legs[1].from = "apt9"; }, "'apt9'"},
      {"an unknown client place", [](Morning& m) { m.g.offers[0].place = ""; }, "place ''"},
      {"an unknown model", [](Morning& m) { m.bus_b().model = "double"; }, "'double'"},
      {"an unknown contract type", [](Morning& m) { m.g.offers[0].type = "cargo"; }, "'cargo'"},
      {"an unknown district", [](Morning& m) { m.g.unlocked.push_back("d7"); }, "'d7'"},
      {"a district open twice", [](Morning& m) { m.g.unlocked.push_back("d1"); }, "twice"},
      {"d1 closed", [](Morning& m) { m.g.unlocked = {"d2"}; }, "d1"},
      {"a position east of the city",
       [](Morning& m) {
         // The allowed states further down include 60.9, so the eastern limit lies between that
         // and 61.5.
         m.bus_b().pos = {61.5, 5};
       },
       "outside the city"},
      {"a previous position north of it",
       [](Morning& m) {
         m.bus_b().prev = {5, -1.2};
       },
       "outside the city"},
      {"a waypoint south of it",
       [](Morning& m) {
         // 41.0 itself passes in the table of allowed states; a hundredth more does not.
         m.bus_a().wps.push_back({2, 41.01});
       },
       "outside the city"},
      {"a position not a number",
       [nan](Morning& m) {
         m.bus_b().pos = {nan, 3};
       },
       "outside the city"},
      {"a third strike kept", [](Morning& m) { m.con().strikes = 3; }, "strikes"},
      {"two buses with one number", [](Morning& m) { m.bus_b().num = m.bus_a().num; },
       "fleet number"},
      {"minute 1440 between steps", [](Morning& m) { m.g.minute = 1440; }, "minute"},
      {"day 0", [](Morning& m) { m.g.day = 0; }, "day"},
      {"speed 3", [](Morning& m) { m.g.speed = 3; }, "speed"},
      {"negative mileage", [](Morning& m) { m.bus_b().km_today = -0.5; }, "km_today"},
      {"more mileage than the day's minutes drive",
       [](Morning& m) { m.bus_b().km_today = KM_A_MINUTE_MAX * m.g.minute + 0.1; }, "km_today"},
      {"more earned than a trip a minute",
       [](Morning& m) { m.bus_b().earned_today = EARNED_A_MINUTE_MAX * m.g.minute + 1; },
       "earned_today"},
      {"a salary no skill asks", [](Morning& m) { m.g.drivers[0].salary = SALARY_MAX + 1; },
       "salary"},
      {"standing longer than any place asks", [](Morning& m) { m.bus_a().pre = STANDING_MAX + 1; },
       "pre"},
      {"a name too long for a log line",
       [](Morning& m) { m.con().client.name = std::string(PERSON_NAME_MAX + 1, 'x'); },
       "client.name"},
      {"a leg's time past the day", [](Morning& m) { m.con().legs[1].time = 1440; },
       "legs[1].time"},
      {"two buses on one leg",
       [](Morning& m) {
         m.bus_b().state = BusState::move;
         // Bus 1 is already on its way to leg 0 of this contract, so the leg now has two buses.
         m.bus_b().job = Job{Phase::service, m.cid, 0, 0};
       },
       "served by two buses"},
      {"a job on a contract no id was handed out for",
       [](Morning& m) {
         m.bus_b().state = BusState::move;
         // An id above next_id cannot have belonged to a contract that has since ended, unlike the
         // jobs of vanished contracts allowed below.
         m.bus_b().job = Job{Phase::service, m.g.next_id + 1, 0, 0};
       },
       "no id handed out"},
      {"books whose last day is not yesterday",
       [](Morning& m) {
         // On day 3 the last closed day has to be day 2, but the books say day 1.
         m.g.day = 3;
         m.g.ledger.days = {ClosedDay{}};
         m.g.ledger.days[0].day = 1;
         m.g.ledger.opening = m.g.money;
         // Opening and closing all equal the money, so the sums hold and the day number is the
         // fault left to find.
         m.g.ledger.days[0].opening = m.g.ledger.days[0].closing = m.g.money;
       },
       "last closed day is day 1"},
  };
  for (const Case& c : cases) {
    Morning m;
    c.breaks(m);
    const auto found = check_invariants(m.g);
    // ASSERT, because the next line reads the text, which an empty optional does not have.
    ASSERT_TRUE(found.has_value()) << c.what;
    EXPECT_NE(found->find(c.names), std::string::npos) << c.what << ": " << *found;
  }
}

// Jobs the rules leave behind on purpose must not be taken for faults.
TEST(Invariants, StaleJobsTheRulesAllowPass) {
  struct Case {
    const char* what;
    std::function<void(Morning&)> makes;
  };
  const auto ended = [](Morning& m) {
    // Takes the contract away but leaves the bus its job, which now names a contract that is gone.
    std::erase_if(m.g.contracts, [&](const Contract& c) { return c.id == m.cid; });
  };
  const std::vector<Case> cases{
      {"driving to the pickup of a contract ended by strikes", ended},
      {"boarding for a contract ended by strikes",
       [ended](Morning& m) {
         m.bus_a().state = BusState::board;
         m.bus_a().wps.clear();
         // Comes last, after the changes to the bus: from here on the contract can no longer be
         // looked up.
         ended(m);
       }},
      {"carrying passengers of a cancelled contract",
       [ended](Morning& m) {
         m.bus_a().job.phase = Phase::service;
         ended(m);
       }},
      {"broken down with passengers of a contract that is gone",
       [ended](Morning& m) {
         // A breakdown is allowed with passengers on board; the same state on the way to a pickup
         // is in the table of faults.
         m.bus_a().state = BusState::broken;
         m.bus_a().job.phase = Phase::service;
         ended(m);
       }},
      {"carrying passengers of a contract moved to another bus",
       [](Morning& m) {
         // The phase makes the difference: passengers already on board stay with their bus when
         // the contract moves, while a pickup for a moved contract is a fault.
         m.bus_a().job.phase = Phase::service;
         m.con().bus_id = m.b;
       }},
      {"a withdrawn pickup driven on as a return trip",
       [](Morning& m) {
         m.bus_a().job = Job::return_trip();
         // A return trip serves no leg, so the mark has to go along with the job, or leg 0 would
         // be under way with no bus on it.
         m.con().doing.clear();
         m.con().bus_id = -1;
       }},
      {"a trip under way across midnight, its marks cleared",
       [](Morning& m) { m.con().doing.clear(); }},
      {"carrying passengers of a contract whose id means nothing now",
       [](Morning& m) {
         // -1 is accepted as the id of a contract that means nothing any more, while an id not yet
         // handed out is a fault.
         m.bus_a().job = Job{Phase::service, -1, 0, 0};
         m.con().doing.clear();
       }},
      {"positions on the city's edge, within rounding",
       [](Morning& m) {
         // Positions may lie a little past zero, down to -1.0 here; -1.2 is outside in the table
         // of faults.
         m.bus_b().pos = {60.9, -0.9};
         m.bus_b().prev = {-1.0, 41.0};
       }},
  };
  for (const Case& c : cases) {
    Morning m;
    c.makes(m);
    EXPECT_EQ(check_invariants(m.g), std::nullopt) << c.what;
  }
}

TEST(Invariants, ReportsTheFirstFindingOnly) {
  Morning m;
  // Two faults at once, one in the company and one in a bus. The report may name the reputation
  // alone, so the check stops at its first finding.
  m.g.reputation = 120;
  m.bus_b().condition = -3;
  const auto found = check_invariants(m.g);
  ASSERT_TRUE(found.has_value());
  EXPECT_NE(found->find("reputation"), std::string::npos);
  EXPECT_EQ(found->find("condition"), std::string::npos) << *found;
}

}  // namespace
}  // namespace nw::sim
