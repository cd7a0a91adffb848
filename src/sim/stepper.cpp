#include "stepper.h"

#include <utility>

namespace nw::sim {

bool Stepper::step() {
  if (stopped_) return false;
  // The minute that reaches 1440 is handed to the day end. Counting it here
  // rather than by the day number keeps a bankruptcy (day 1 again) counted.
  const bool day_end = game_.minute + 1 >= 1440;
  game_._step_minute();
  if (day_end) ++settled_;
  for (const auto& hook : hooks_) {
    if (!hook()) {
      stopped_ = true;
      return false;
    }
  }
  return true;
}

bool Stepper::steps(long n) {
  for (long i = 0; i < n; ++i) {
    if (!step()) return false;
  }
  return !stopped_;
}

bool Stepper::day_ends(long n) {
  const long goal = settled_ + n;
  while (settled_ < goal) {
    if (!step()) return false;
  }
  return !stopped_;
}

bool Stepper::until(int day, int minute) {
  auto now = [this] { return std::pair{game_.day, game_.minute}; };
  while (now() < std::pair{day, minute}) {
    const auto before = now();
    if (!step()) return false;
    if (now() < before) break;  // the clock went back: a new company began
  }
  return !stopped_;
}

}  // namespace nw::sim
