#include "autopilot.h"

#include <algorithm>
#include <limits>
#include <string>

#include "data.h"

namespace nw::sim {

namespace {

// A contract's term is at most fourteen days; looking that far covers it.
constexpr int HORIZON_DAYS = 14;

const BusModel* smallest_model_for(int pax) {
  const BusModel* best = nullptr;
  for (const BusModel& m : BUS_MODELS) {
    if (m.seats >= pax && (!best || m.seats < best->seats)) best = &m;
  }
  return best;
}

int largest_seats() {
  int best = 0;
  for (const BusModel& m : BUS_MODELS) best = std::max(best, m.seats);
  return best;
}

}  // namespace

Autopilot::Autopilot(Game& game, AutopilotSettings settings) : g_(game), s_(settings) {}

void Autopilot::after_minute() {
  if (g_.minute % 60 == 0) decide();
}

void Autopilot::decide() {
  ++decisions_;
  index_contracts();
  service();
  staff_buses();
  place_unassigned();
  // Buses come first: a district waits while work waits for a bus money
  // cannot yet buy.
  if (!grow(take_offers())) open_district();
}

int64_t Autopilot::reserve() const {
  int64_t daily = Game::INSURANCE_PER_BUS * static_cast<int64_t>(g_.buses.size());
  for (const Driver& d : g_.drivers) daily += d.salary;
  return s_.reserve_floor + s_.reserve_days * daily;
}

void Autopilot::index_contracts() {
  by_bus_.clear();
  for (const Contract& c : g_.contracts) {
    if (c.bus_id >= 0) by_bus_[c.bus_id].push_back(c.id);
  }
}

void Autopilot::service() {
  std::vector<int> ids;
  for (const Bus& b : g_.buses) ids.push_back(b.id);
  for (int id : ids) {
    const Bus* b = g_.bus_by_id(id);
    if (b && b->condition < s_.service_below && g_.can_maintain(id)) g_.maintain(id);
  }
}

int Autopilot::free_driver() const {
  const Driver* best = nullptr;
  for (const Driver& d : g_.drivers) {
    if (g_.bus_of_driver(d.id)) continue;
    if (!best || d.fatigue < best->fatigue) best = &d;
  }
  return best ? best->id : -1;
}

const Driver* Autopilot::best_candidate() const {
  const Driver* best = nullptr;
  for (const Driver& c : g_.candidates) {
    if (!best || c.skill > best->skill) best = &c;
  }
  return best;
}

int Autopilot::hire(int candidate_id) {
  return g_.hire(candidate_id) ? candidate_id : -1;
}

void Autopilot::staff_buses() {
  std::vector<int> ids;
  for (const Bus& b : g_.buses) {
    if (b.driver_id < 0) ids.push_back(b.id);
  }
  for (int id : ids) {
    int d = free_driver();
    const Driver* c = d < 0 ? best_candidate() : nullptr;
    if (c && g_.money >= g_.hire_fee(*c) + s_.reserve_floor) d = hire(c->id);
    if (d < 0) return;
    g_.assign_driver(id, d);
  }
}

// Whether the bus can add this contract on every day of [from_day, to_day] on
// which it runs without a clash of the new trips, `slack` asked on top. Trips
// the bus already has are the desk's business (and the player's).
bool Autopilot::fits(const Bus& bus, const Contract& c, int from_day, int to_day) const {
  std::vector<const Contract*>& mine = on_bus_;
  mine.clear();
  if (const auto it = by_bus_.find(bus.id); it != by_bus_.end()) {
    for (int cid : it->second) {
      if (const Contract* k = g_.contract_by_id(cid)) mine.push_back(k);
    }
  }
  return !g_.clash_if_added(mine, c, ClashScan{from_day, to_day, s_.slack, true});
}

// Among staffed buses with the seats and the time for it: the smallest, then
// the busiest, so larger and emptier buses stay free for what needs them.
Autopilot::Pick Autopilot::best_bus(const Contract& c, int from_day, int to_day) const {
  Pick pick;
  int best_seats = 0;
  size_t best_load = 0;
  for (const Bus& b : g_.buses) {
    if (b.driver_id < 0) continue;
    const int seats = g_.seats(b);
    if (!Game::seats_everyone(seats, c)) continue;
    const auto mine = by_bus_.find(b.id);
    const size_t load = mine == by_bus_.end() ? 0 : mine->second.size();
    if (pick.found && (seats > best_seats || (seats == best_seats && load <= best_load))) continue;
    if (!fits(b, c, from_day, to_day)) continue;
    pick = {b.id, true};
    best_seats = seats;
    best_load = load;
  }
  return pick;
}

bool Autopilot::never_servable(const Contract& offer) const {
  if (offer.pax > largest_seats()) return true;
  if (g_.offer_lapsed(offer)) return true;  // the desk turns these away and drops them
  // Trips of the contract itself that no one bus can chain on time.
  std::vector<Leg> legs = offer.legs;
  std::stable_sort(legs.begin(), legs.end(),
                   [](const Leg& a, const Leg& b) { return a.time < b.time; });
  for (size_t i = 0; i + 1 < legs.size(); ++i) {
    if (g_.trips_clash(legs[i], legs[i + 1], s_.slack)) return true;
  }
  return false;
}

void Autopilot::place_unassigned() {
  std::vector<int> ids;
  for (const Contract& c : g_.contracts) {
    if (c.bus_id < 0) ids.push_back(c.id);
  }
  for (int id : ids) {
    const Contract* c = g_.contract_by_id(id);
    if (!c) continue;
    const int from = std::max(c->start, g_.day);
    const Pick pick = best_bus(*c, from, std::min(c->end, from + HORIZON_DAYS - 1));
    if (!pick.found) continue;
    g_.assign_bus(id, pick.bus_id);
    by_bus_[pick.bus_id].push_back(id);
  }
}

std::vector<int> Autopilot::take_offers() {
  // The best-paid work first: a bus's free hours go to what earns most.
  std::vector<std::pair<int64_t, int>> order;
  for (const Contract& o : g_.offers) {
    order.push_back({o.pay * static_cast<int64_t>(o.legs.size()), o.id});
  }
  std::stable_sort(order.begin(), order.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });

  std::vector<int> unserved;
  for (const auto& [value, id] : order) {
    const Contract* o = g_.offer_by_id(id);
    if (!o) continue;
    if (never_servable(*o)) {
      g_.decline_offer(id);
      continue;
    }
    if (!g_.can_accept_offer(id)) continue;  // more reputation first
    const Contract c = g_.as_accepted(*o);
    const Pick pick = best_bus(c, c.start, std::min(c.end, c.start + HORIZON_DAYS - 1));
    if (!pick.found) {
      unserved.push_back(id);
      continue;
    }
    if (!g_.accept_offer(id)) continue;
    const Contract* taken = g_.contract_by_id(id);
    if (!taken) continue;
    // The desk dispatches by its own rule. Its bus stays when it passes the
    // test here too (moving a contract costs the player a step); otherwise the
    // contract goes to the bus chosen here.
    int bus = taken->bus_id;
    const Bus* chosen = g_.bus_by_id(bus);
    if (bus != pick.bus_id &&
        (!chosen || chosen->driver_id < 0 ||
         !fits(*chosen, c, c.start, std::min(c.end, c.start + HORIZON_DAYS - 1)))) {
      g_.assign_bus(id, pick.bus_id);
      bus = pick.bus_id;
    }
    by_bus_[bus].push_back(id);
  }
  return unserved;
}

bool Autopilot::grow(const std::vector<int>& first_unserved) {
  std::vector<int> unserved = first_unserved;
  // A few purchases a round at most; the next hour decides again.
  for (int round = 0; round < 4 && !unserved.empty() && g_.buses.size() < s_.max_buses; ++round) {
    // A bus for the best-paid work waiting; the rest may fit on it too.
    const Contract* best = g_.offer_by_id(unserved.front());
    const BusModel* model = best ? smallest_model_for(best->pax) : nullptr;
    if (!model) return false;

    int driver = free_driver();
    int candidate = -1;
    int64_t cost = model->price;
    if (driver < 0) {
      const Driver* c = best_candidate();
      if (!c) return false;  // nobody to drive it until the next candidates come
      candidate = c->id;
      cost += g_.hire_fee(*c);
    }
    if (g_.money < cost + reserve()) return true;

    if (!g_.buy_bus(model->key)) return false;
    const int bus_id = g_.buses.back().id;
    if (driver < 0) driver = hire(candidate);
    if (driver < 0) return false;
    g_.assign_driver(bus_id, driver);
    unserved = take_offers();
  }
  return false;
}

void Autopilot::open_district() {
  for (const District& d : DISTRICTS) {
    if (!g_.can_unlock_district(d.key)) continue;
    if (g_.money > d.cost + reserve() + s_.district_margin) g_.unlock_district(d.key);
    return;  // only the first that can be opened
  }
}

}  // namespace nw::sim
