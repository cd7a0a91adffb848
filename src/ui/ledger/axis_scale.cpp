#include "ledger/axis_scale.h"

#include <algorithm>

namespace nw::ui {

namespace {

// Money stays far inside int64_t (its bound is below 10^15), so the steps and
// their multiples never overflow.
int64_t floor_to(int64_t v, int64_t step) {
  const int64_t q = v / step;
  return (q * step > v ? q - 1 : q) * step;
}

int64_t ceil_to(int64_t v, int64_t step) {
  return -floor_to(-v, step);
}

// The step after `step` among 1, 2, 5, 10, 20, 25, 50, 100, 200, 250, ...
// (no 2.5 won: a step is a whole number of won).
int64_t next_step(int64_t step) {
  int64_t decade = 1;
  while (decade * 10 <= step) decade *= 10;
  if (step == decade) return 2 * decade;
  if (step == 2 * decade && decade >= 10) return decade * 25 / 10;
  return step < 5 * decade ? 5 * decade : 10 * decade;
}

}  // namespace

int least_steps(int64_t lo, int64_t hi) {
  // A line on zero with values on both sides of it takes a step each way.
  return lo < 0 && hi > 0 ? 2 : 1;
}

std::vector<int64_t> AxisScale::ticks() const {
  std::vector<int64_t> out;
  for (int64_t t = low; t <= high; t += step) out.push_back(t);
  return out;
}

AxisScale axis_scale(int64_t lo, int64_t hi, int most_steps) {
  lo = std::min<int64_t>(lo, 0);
  hi = std::max<int64_t>(hi, 0);
  if (lo == hi) hi = 10'000;
  const int64_t steps = std::max(std::min(most_steps, AXIS_MOST_STEPS), least_steps(lo, hi));
  AxisScale s;
  s.step = 1;
  // Every smaller step gives more lines than asked; the first that fits wins.
  while (true) {
    s.low = floor_to(lo, s.step);
    s.high = ceil_to(hi, s.step);
    if ((s.high - s.low) / s.step <= steps) return s;
    s.step = next_step(s.step);
  }
}

}  // namespace nw::ui
