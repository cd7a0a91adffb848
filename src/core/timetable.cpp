/*
 * Decides whether a contract runs on a given day and keeps one day's legs sorted by time, both per
 * bus and across all contracts. A refresh compares the contracts with the keys saved at the last
 * build and rebuilds everything if they differ or the schedule is dirty. Lookups by bus read what
 * was last built and never refresh it, so refresh has to come first.
 */
#include "timetable.h"

#include <algorithm>

#include "data.h"

namespace nw {

// Start and end days both count, and they bound dated contracts too. A positive date overrides the
// weekday list.
bool runs_on_day(const Contract& c, int d) {
  if (d < c.start || d > c.end) return false;
  if (c.date > 0) return d == c.date;
  return contains(c.days, weekday(d));
}

bool TodaySchedule::same_as(const std::vector<Contract>& contracts, int day) const {
  if (day != day_ || contracts.size() != keys_.size()) return false;
  for (size_t i = 0; i < contracts.size(); ++i) {
    // Compared position by position, so reordering alone forces a rebuild; slots store positions.
    if (!(key_of(contracts[i]) == keys_[i])) return false;
  }
  return true;
}

void TodaySchedule::refresh(const std::vector<Contract>& contracts, int day) {
  if (!dirty_ && same_as(contracts, day)) return;
  rebuild(contracts, day);
}

void TodaySchedule::rebuild(const std::vector<Contract>& contracts, int day) {
  dirty_ = false;
  day_ = day;
  keys_.clear();
  bus_ids_.clear();
  bus_slots_.clear();
  by_deadline_.clear();
  passed_ = 0;
  open_.clear();
  for (size_t pos = 0; pos < contracts.size(); ++pos) {
    const Contract& c = contracts[pos];
    keys_.push_back(key_of(c));
    if (!runs_on_day(c, day)) continue;
    for (size_t li = 0; li < c.legs.size(); ++li) {
      const Slot s{static_cast<int>(pos), c.id, static_cast<int>(li), c.legs[li].time};
      by_deadline_.push_back(s);
      // Contracts without a bus still count in the list across all contracts.
      if (c.bus_id < 0) continue;
      const auto at = std::lower_bound(bus_ids_.begin(), bus_ids_.end(), c.bus_id);
      // The index is taken before inserting, which invalidates the iterator. Both vectors grow at
      // the same place to stay parallel: bus 4 joining ids 2 and 5 gets index 1 in each.
      const auto i = static_cast<size_t>(at - bus_ids_.begin());
      if (at == bus_ids_.end() || *at != c.bus_id) {
        bus_ids_.insert(at, c.bus_id);
        bus_slots_.insert(bus_slots_.begin() + static_cast<std::ptrdiff_t>(i), std::vector<Slot>{});
      }
      bus_slots_[i].push_back(s);
    }
  }
  // Stable: slots were gathered in contract order, then leg order.
  auto by_time = [](const Slot& a, const Slot& b) { return a.time < b.time; };
  for (auto& slots : bus_slots_) std::stable_sort(slots.begin(), slots.end(), by_time);
  std::stable_sort(by_deadline_.begin(), by_deadline_.end(), by_time);
}

const std::vector<TodaySchedule::Slot>& TodaySchedule::for_bus(int bus_id) const {
  // Static, so the returned reference stays valid for a bus with no legs.
  static const std::vector<Slot> none;
  const auto at = std::lower_bound(bus_ids_.begin(), bus_ids_.end(), bus_id);
  if (at == bus_ids_.end() || *at != bus_id) return none;
  return bus_slots_[static_cast<size_t>(at - bus_ids_.begin())];
}

}  // namespace nw
