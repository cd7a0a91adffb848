// A grown company built the way a player would build it, from a seed: for
// benchmarks, screenshots and long UI runs.
#pragma once

#include <cstdint>

#include "game.h"

namespace nw::test {

struct BigCompanySize {
  int buses = 50;
  int contracts = 200;
  int offers = 16;
};

// Starts a new game in `g` (its save_path and out are the caller's), opens every
// district, buys the fleet, hires a driver for every bus, accepts offers until
// the company holds `size.contracts` contracts and leaves `size.offers` open
// offers. Leaves the clock on day 1 at 06:00, running at speed 1, not started.
void grow_company(Game& g, uint64_t seed, BigCompanySize size = {});

}  // namespace nw::test
