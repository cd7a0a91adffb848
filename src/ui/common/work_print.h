// What the company's work looks like to the whole-fleet answers of the core
// (`contracts_attention`, `fleet_first_clashes`): the day, the fleet and every
// contract's bus, term, strikes, days and legs. A page keeps the print of its
// last build and asks those answers again only when the print changed, so a
// rebuild after a change elsewhere (a bus's state, the money, the clock's
// minutes) costs nothing for them.
#pragma once

#include <cstdint>
#include <vector>

#include "records.h"

namespace nw {
class Game;
}

namespace nw::ui {

class WorkPrint {
 public:
  // Whether the company's work is as when last taken; takes it anew when not.
  bool unchanged(const Game& g);

 private:
  // A contract as the answers see it; its days and legs by a 64-bit hash,
  // which copies none of them.
  struct Work {
    int id, bus_id, start, end, date, strikes;
    uint64_t runs;
    friend bool operator==(const Work&, const Work&) = default;
  };
  static Work work_of(const Contract& c);

  bool taken_ = false;
  int day_ = 0;
  std::vector<int> buses_;
  std::vector<Work> work_;
};

}  // namespace nw::ui
