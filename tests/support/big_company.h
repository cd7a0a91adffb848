// A grown company built the way a player would build it, from a seed: for
// benchmarks, screenshots and long UI runs.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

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

// Saves to `path` the company that `build` makes of a game whose save file is
// `path` (its standard output swallowed); false when the file was not written.
bool save_company(const std::string& path, const std::function<void(Game&)>& build);

}  // namespace nw::test
