// The range and the grid lines of a chart's value axis, in won: zero always
// inside it, so the zero line stands where zero is, and the lines at the
// multiples of a step of 1, 2, 2.5 or 5 × 10^k won, at most AXIS_MOST_STEPS
// of them, so that every line's figure is exact in the short form the ledger
// writes (fmt_money_short with one decimal).
#pragma once

#include <cstdint>
#include <vector>

namespace nw::ui {

// More steps than this would let a line fall between two short figures
// ("1.25억" said as "1.3억").
inline constexpr int AXIS_MOST_STEPS = 4;

struct AxisScale {
  int64_t low = 0;
  int64_t high = 0;
  int64_t step = 1;

  // The grid lines' values, from `low` to `high`, bottom first.
  std::vector<int64_t> ticks() const;
  friend bool operator==(const AxisScale&, const AxisScale&) = default;
};

// The fewest steps a range holding `lo`, `hi` and zero can have: two where
// they lie on both sides of zero, else one.
int least_steps(int64_t lo, int64_t hi);

// The least step that divides a range holding `lo`, `hi` and zero into at
// most `most_steps` steps (no fewer than least_steps, no more than
// AXIS_MOST_STEPS). Nothing but zero is taken as 0 to 10,000 won.
AxisScale axis_scale(int64_t lo, int64_t hi, int most_steps);

}  // namespace nw::ui
