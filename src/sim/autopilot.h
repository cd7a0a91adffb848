// A built-in manager that plays the company through the public operations, as
// a player would: takes work its buses can serve on time, declines work no bus
// ever could, services worn buses, staffs idle buses, grows the fleet when good
// offers go unserved and opens districts once money comfortably allows.
// It draws no random numbers: a seeded game plays out the same every time.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "game.h"

namespace nw::sim {

struct AutopilotSettings {
  int64_t reserve_floor = 3'000'000;    // cash never spent on growth
  int reserve_days = 3;                 // and this many days of wages and insurance on top
  int64_t district_margin = 5'000'000;  // asked beyond a district's fee and the reserve
  double service_below = 60.0;          // condition under which a bus is serviced
  int slack = 0;                        // minutes asked beyond the clash rule between two trips
  // A fleet this big is where the manager stops buying: long runs then settle
  // into a steady company instead of growing without end.
  size_t max_buses = 60;
};

class Autopilot {
 public:
  explicit Autopilot(Game& game, AutopilotSettings settings = {});

  // The per-minute hook: decides at every full hour, day start included.
  void after_minute();
  // One round of decisions, now.
  void decide();

  long decisions() const { return decisions_; }

 private:
  struct Pick {
    int bus_id = -1;
    bool found = false;
  };

  int64_t reserve() const;
  void service();
  void staff_buses();
  // Takes what fits; returns the offers that are worth a bus but found none.
  std::vector<int> take_offers();
  void place_unassigned();
  // Buys and staffs buses for unserved work; true when money fell short.
  bool grow(const std::vector<int>& unserved);
  void open_district();

  bool never_servable(const Contract& offer) const;
  bool fits(const Bus& bus, const Contract& c, int from_day, int to_day) const;
  Pick best_bus(const Contract& c, int from_day, int to_day) const;
  int free_driver() const;               // a driver on no bus, the least tired first; -1 for none
  const Driver* best_candidate() const;  // the most skilled; nullptr for none
  int hire(int candidate_id);            // the new driver's id, -1 when refused
  void index_contracts();

  Game& g_;
  AutopilotSettings s_;
  long decisions_ = 0;
  // Contracts by bus, rebuilt at each decision and kept up to date through it.
  std::map<int, std::vector<int>> by_bus_;
  // The contracts of the bus `fits` is weighing, kept to spare an allocation per call.
  mutable std::vector<const Contract*> on_bus_;
};

}  // namespace nw::sim
