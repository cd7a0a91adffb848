// The game's one random generator (xoshiro256**). Own code rather than the
// standard distributions, so a seed replays the same company on every platform.
#pragma once

#include <cstdint>

namespace nw {

class Rng {
 public:
  Rng();  // seeded from entropy
  explicit Rng(uint64_t seed) { this->seed(seed); }

  void seed(uint64_t seed);
  uint64_t next();
  // A whole number in [0, n); n must be above 0.
  uint64_t below(uint64_t n);
  // A whole number in the closed range [lo, hi]; lo must not exceed hi.
  int range(int lo, int hi);
  // A real in [0, 1).
  double real();

 private:
  uint64_t s_[4]{};
};

}  // namespace nw
