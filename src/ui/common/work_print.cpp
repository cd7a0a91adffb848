/*
 * Compares the company's work with a stored print and replaces the print when they differ. The
 * answer is therefore true only if nothing counted has changed since the previous call, and the
 * first call is always false. Asking has an effect: after a false answer, the same state asked
 * again gives true.
 */
#include "common/work_print.h"

#include <algorithm>
#include <functional>
#include <string>

#include "game.h"

namespace nw::ui {

namespace {

// Values folded into one (the mix of boost's hash_combine, in 64 bits).
struct Hash {
  uint64_t h = 0;
  void add(uint64_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); }
  // Going through uint32_t keeps a negative value from being sign-extended: -1 is added as
  // 0xffffffff.
  void add(int v) { add(static_cast<uint64_t>(static_cast<uint32_t>(v))); }
  void add(const std::string& s) { add(static_cast<uint64_t>(std::hash<std::string>{}(s))); }
};

}  // namespace

WorkPrint::Work WorkPrint::work_of(const Contract& c) {
  Hash runs;
  for (int d : c.days) runs.add(d);
  for (const Leg& l : c.legs) {
    runs.add(l.time);
    runs.add(l.from);
    runs.add(l.to);
  }
  return {c.id, c.bus_id, c.start, c.end, c.date, c.strikes, runs.h};
}

bool WorkPrint::unchanged(const Game& g) {
  // The sizes are compared first because std::equal with three iterators reads the second range as
  // far as the first one goes.
  const bool same =
      taken_ && day_ == g.day && buses_.size() == g.buses.size() &&
      work_.size() == g.contracts.size() &&
      std::equal(buses_.begin(), buses_.end(), g.buses.begin(),
                 [](int id, const Bus& b) { return id == b.id; }) &&
      std::equal(work_.begin(), work_.end(), g.contracts.begin(),
                 [](const Work& w, const Contract& c) { return w == work_of(c); });
  if (same) return true;
  taken_ = true;
  day_ = g.day;
  buses_.clear();
  for (const Bus& b : g.buses) buses_.push_back(b.id);
  work_.clear();
  work_.reserve(g.contracts.size());
  for (const Contract& c : g.contracts) work_.push_back(work_of(c));
  return false;
}

}  // namespace nw::ui
