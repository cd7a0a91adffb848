// A company played day after day by the runner's own manager, through the
// real minutes and day ends: books with real figures, for the ledger's tests
// and pictures.
#pragma once

#include <cstdint>

#include "game.h"

namespace nw::test {

// Starts a new game in `g` (its save_path and out are the caller's) and plays
// it for `days` day ends, deciding as the runner's autopilot does.
void play_days(Game& g, uint64_t seed, int days);

}  // namespace nw::test
