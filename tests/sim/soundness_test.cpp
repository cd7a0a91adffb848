/*
 * Plays a company for 40 days, then has one SoundnessCheck look at it for 120 further minutes,
 * each of which must be sound. The state reached is copied for each case, broken, and judged by
 * the free company_fault and by the kept check. Both must give the same words, and the kept check
 * must then find the unbroken state sound again.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "company.h"
#include "played.h"
#include "soundness.h"

namespace nw {
namespace {

// The runner keeps one check for a whole run. What it marked and sorted in the
// minutes before must neither hide a fault that comes later nor make one up,
// and a fault reads as a fresh check words it.
TEST(SoundnessCheck, AKeptCheckFindsAFaultAfterSoundMinutesInAFreshCheck_sWords) {
  test::Company c;
  test::play_days(c.g, 3, 40);
  SoundnessCheck kept;
  for (int i = 0; i < 120; ++i) {
    c.g._step_minute();
    ASSERT_EQ(kept.game_fault(c.g), std::nullopt) << "minute " << c.g.minute;
  }
  // Copies only the CompanyState part of the game; each case breaks its own copy of this, so no
  // damage carries over.
  const CompanyState sound = c.g;
  ASSERT_GE(sound.buses.size(), 2u);
  ASSERT_GE(sound.contracts.size(), 2u);
  ASSERT_FALSE(sound.offers.empty());
  // With -1 here the driver cases would break nothing: no driver would match the id, and two buses
  // would merely share having none.
  ASSERT_NE(sound.buses[0].driver_id, -1);

  struct Case {
    const char* what;
    std::function<void(CompanyState&)> breaks;
  };
  const std::vector<Case> cases{
      {"an offer takes a bus's id", [](CompanyState& s) { s.offers.back().id = s.buses[0].id; }},
      {"a contract is there twice", [](CompanyState& s) { s.contracts.push_back(s.contracts[0]); }},
      {"an id above the counter", [](CompanyState& s) { s.next_id = s.offers.back().id - 1; }},
      {"two buses share a fleet number", [](CompanyState& s) { s.buses[1].num = s.buses[0].num; }},
      {"two buses share a fleet number far from the rest",
       [](CompanyState& s) { s.buses[0].num = s.buses[1].num = 1 << 28; }},
      {"a driver on two buses",
       [](CompanyState& s) { s.buses[1].driver_id = s.buses[0].driver_id; }},
      {"a bus's driver has left",
       [](CompanyState& s) {
         std::erase_if(s.drivers, [&](const Driver& d) { return d.id == s.buses[0].driver_id; });
       }},
      {"a contract's bus is sold", [](CompanyState& s) { s.buses.erase(s.buses.begin()); }},
      {"a leg under way that no bus drives",
       [](CompanyState& s) {
         Contract& last = s.contracts.back();
         // Puts the last leg under way, index 1 of two legs for example; the loop below idles the
         // buses on this contract so that none accounts for it.
         last.doing.push_back(static_cast<int>(last.legs.size()) - 1);
         for (Bus& b : s.buses) {
           if (b.job.cid != last.id) continue;
           b.job = Job{};
           b.state = BusState::idle;
         }
       }},
      {"two buses on one leg",
       [](CompanyState& s) {
         for (Bus& b : s.buses) {
           if (!b.job.has_cid()) continue;
           // Must be a different bus from b, or the copied job would leave one bus on the leg.
           Bus& other = &b == &s.buses[0] ? s.buses[1] : s.buses[0];
           other.state = BusState::move;
           other.job = b.job;
           other.job.phase = Phase::service;
           return;
         }
         // Reached only when no bus has a contract's job: two buses then get the same one.
         s.buses[0].state = s.buses[1].state = BusState::move;
         s.buses[0].job = s.buses[1].job = Job{Phase::service, s.contracts[0].id, 0, 0};
       }},
      {"books a day behind the company", [](CompanyState& s) { s.day += 1; }},
      {"contracts out of their ids' order, one from no place",
       [](CompanyState& s) {
         std::swap(s.contracts.front(), s.contracts.back());
         s.contracts.front().legs.front().from = "nowhere";
       }},
  };
  for (const Case& k : cases) {
    CompanyState broken = sound;
    k.breaks(broken);
    const auto fresh = company_fault(broken);
    ASSERT_NE(fresh, std::nullopt) << k.what;
    EXPECT_EQ(kept.company_fault(broken), fresh) << k.what;
    // Going back to the sound state shows whether marks from the broken one linger as a false
    // fault.
    EXPECT_EQ(kept.company_fault(sound), std::nullopt) << "after " << k.what;
  }
}

}  // namespace
}  // namespace nw
