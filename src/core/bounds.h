// What the company's numbers can reach in play, and so what a save holds: the
// balance is held within MONEY_MAX won either way, a leg's pay grows by its
// renewals up to PAY_MAX, and ids and the other whole numbers stay within
// WHOLE_MAX. A day's sums of such values stay far inside 64 bits.
#pragma once

#include <cstddef>
#include <cstdint>

namespace nw {

inline constexpr int64_t MONEY_MAX = 999'999'999'999'999;  // below 10^15
inline constexpr int64_t PAY_MAX = 1'000'000'000;
inline constexpr int WHOLE_MAX = 1'000'000'000;
// Bytes of any one text: names and log lines the game makes are a few dozen.
inline constexpr size_t TEXT_MAX = 1000;

}  // namespace nw
