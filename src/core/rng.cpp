/*
 * Spreads one 64-bit seed over four state words; below, range and real all draw through next, so
 * call order decides later results.
 */
#include "rng.h"

#include <random>

namespace nw {

namespace {

uint64_t splitmix(uint64_t& x) {
  uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

__extension__ typedef unsigned __int128 u128;

uint64_t rotl(uint64_t x, int k) {
  return (x << k) | (x >> (64 - k));
}

}  // namespace

Rng::Rng() {
  std::random_device rd;
  seed((uint64_t{rd()} << 32) ^ rd());
}

void Rng::seed(uint64_t seed) {
  uint64_t x = seed;
  // splitmix advances x each time, so the words differ even for seed 0; an all-zero state would
  // keep next at 0.
  for (uint64_t& s : s_) s = splitmix(x);
}

uint64_t Rng::next() {
  const uint64_t result = rotl(s_[1] * 5, 7) * 9;
  const uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = rotl(s_[3], 45);
  return result;
}

uint64_t Rng::below(uint64_t n) {
  // Lemire's multiply-and-reject: unbiased for every n.
  u128 m = static_cast<u128>(next()) * n;
  auto low = static_cast<uint64_t>(m);
  if (low < n) {
    // 2^64 mod n by unsigned wrap: n = 6 gives 4, so a low of 0 to 3 is redrawn.
    const uint64_t threshold = (0 - n) % n;
    while (low < threshold) {
      m = static_cast<u128>(next()) * n;
      low = static_cast<uint64_t>(m);
    }
  }
  return static_cast<uint64_t>(m >> 64);
}

int Rng::range(int lo, int hi) {
  // Widened first, since hi - lo can overflow int.
  const auto span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo) + 1;
  return static_cast<int>(lo + static_cast<int64_t>(below(span)));
}

double Rng::real() {
  // 53 bits fit a double exactly, so rounding never reaches 1.0.
  return static_cast<double>(next() >> 11) * 0x1.0p-53;
}

}  // namespace nw
