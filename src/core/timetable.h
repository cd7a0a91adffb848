// Today's legs of every bus, kept from minute to minute. Finding a bus's next
// leg and the overdue legs is the hottest path of the clock; rebuilding it from
// the contracts every minute would cost most of a phone's frame.
#pragma once

#include <cstdint>
#include <vector>

#include "records.h"

namespace nw {

bool runs_on_day(const Contract& c, int day);

class TodaySchedule {
 public:
  struct Slot {
    int pos;  // index of the contract in the list the schedule was built from
    int cid;
    int li;
    int time;
  };

  // Rebuilds when the day, the list of contracts or what of them can change
  // (buses and terms) differs from the last build. A contract's legs and days
  // never change; whoever replaces contracts wholesale (a load, a new company)
  // calls invalidate.
  void refresh(const std::vector<Contract>& contracts, int day);
  // Forces the next refresh to rebuild.
  void invalidate() { dirty_ = true; }
  bool dirty() const { return dirty_; }

  // The bus's legs today, by time; equal times keep contract order, then leg order.
  const std::vector<Slot>& for_bus(int bus_id) const;

  // Legs whose deadline lies before `minute` and that are neither done nor
  // missed, in contract order and then leg order. `is_settled(slot)` tells
  // whether a leg is done or missed for good today.
  template <class Settled>
  void overdue(int deadline_before, Settled is_settled, std::vector<Slot>& out);

 private:
  struct Key {
    int id, bus_id, start, end, date;
    friend bool operator==(const Key&, const Key&) = default;
  };
  static Key key_of(const Contract& c) { return Key{c.id, c.bus_id, c.start, c.end, c.date}; }
  bool same_as(const std::vector<Contract>& contracts, int day) const;
  void rebuild(const std::vector<Contract>& contracts, int day);

  bool dirty_ = true;
  int day_ = 0;
  std::vector<Key> keys_;
  std::vector<int> bus_ids_;                  // sorted
  std::vector<std::vector<Slot>> bus_slots_;  // parallel to bus_ids_
  std::vector<Slot> by_deadline_;             // every leg running today, by time
  size_t passed_ = 0;                         // by_deadline_[0, passed_) are overdue
  std::vector<Slot> open_;                    // overdue, not yet settled
};

template <class Settled>
void TodaySchedule::overdue(int deadline_before, Settled is_settled, std::vector<Slot>& out) {
  out.clear();
  while (passed_ < by_deadline_.size() && by_deadline_[passed_].time < deadline_before) {
    open_.push_back(by_deadline_[passed_++]);
  }
  std::erase_if(open_, is_settled);
  out = open_;
}

}  // namespace nw
