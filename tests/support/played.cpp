/*
 * Plays a seeded game minute by minute, with an autopilot deciding at the start and after each
 * minute.
 */
#include "played.h"

#include "autopilot.h"

namespace nw::test {

void play_days(Game& g, uint64_t seed, int days) {
  g.rng.seed(seed);
  g.new_game();
  sim::Autopilot pilot(g);
  pilot.decide();
  const int last = g.day + days;
  while (g.day < last) {
    g._step_minute();
    pilot.after_minute();
  }
}

}  // namespace nw::test
