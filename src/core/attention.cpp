// What needs the player, for the whole company at once: the screens list
// thousands of contracts and buses, and asking the per-bus rules record by
// record would walk every contract for every one of them.
#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "data.h"
#include "game.h"

namespace nw {

namespace {

// The contracts of each bus of the fleet, in contract order; a contract whose
// bus the company does not have is on none.
std::vector<std::vector<const Contract*>> work_by_bus(const Game& g) {
  std::unordered_map<int, size_t> at;
  at.reserve(g.buses.size());
  for (size_t i = 0; i < g.buses.size(); ++i) at.emplace(g.buses[i].id, i);
  std::vector<std::vector<const Contract*>> work(g.buses.size());
  for (const Contract& c : g.contracts) {
    if (c.bus_id < 0) continue;
    if (const auto it = at.find(c.bus_id); it != at.end()) work[it->second].push_back(&c);
  }
  return work;
}

// One trip of a bus's day, with the contract it belongs to.
struct Stop {
  const Leg* leg;
  const Contract* contract;
};

// Walks the bus's timetable over today and the six days after, day by day,
// and hands each pair of consecutive trips it cannot make to `clash(a, n,
// found)`; `clash` returns false to stop the walk. The day's trips are in the
// order `legs_for` gives them: by time, then contract order, then leg order.
template <class OnClash>
void walk_week(const Game& g, const std::vector<const Contract*>& work, OnClash&& clash) {
  std::vector<Stop> day;
  for (int d = g.day; d <= g.day + 6; ++d) {
    day.clear();
    for (const Contract* c : work) {
      if (!g.runs_on(*c, d)) continue;
      for (const Leg& l : c->legs) day.push_back({&l, c});
    }
    std::stable_sort(day.begin(), day.end(),
                     [](const Stop& a, const Stop& b) { return a.leg->time < b.leg->time; });
    for (size_t i = 0; i + 1 < day.size(); ++i) {
      const Stop& a = day[i];
      const Stop& n = day[i + 1];
      const int late = g.lateness_after(*a.leg, *n.leg);
      if (Game::clashes(late) && !clash(a, n, Clash{d, a.leg->time, n.leg->time, late})) return;
    }
  }
}

bool has_leg_at(const Contract& c, int time) {
  return std::any_of(c.legs.begin(), c.legs.end(), [time](const Leg& l) { return l.time == time; });
}

}  // namespace

std::vector<Game::Attention> Game::contracts_attention() const {
  std::vector<Attention> needs(contracts.size());
  // Contracts are found by address: the lists are not changed meanwhile.
  auto index_of = [this](const Contract* c) { return static_cast<size_t>(c - contracts.data()); };
  for (const std::vector<const Contract*>& work : work_by_bus(*this)) {
    walk_week(*this, work, [&](const Stop& a, const Stop& n, const Clash& found) {
      for (const Contract* c : {a.contract, n.contract}) {
        Attention& mark = needs[index_of(c)];
        if (!mark.first_clash) mark.first_clash = found;
      }
      return true;
    });
  }
  std::unordered_set<int> owned;
  owned.reserve(buses.size());
  for (const Bus& b : buses) owned.insert(b.id);
  for (size_t i = 0; i < contracts.size(); ++i) {
    const Contract& c = contracts[i];
    Attention& a = needs[i];
    if (c.bus_id < 0 || !owned.count(c.bus_id))
      a.kind = Attention::no_bus;
    else if (a.first_clash)
      a.kind = Attention::clash;
    else if (c.strikes > 0)
      a.kind = Attention::strikes;
    else if (c.end == day)
      a.kind = Attention::last_day;
    if (a.kind != Attention::clash) a.first_clash.reset();
  }
  return needs;
}

Game::Attention Game::offer_attention(const Contract& offer) const {
  // Offers go at the day end after their answer is due; a one-day offer
  // cannot be taken after its day either.
  const bool due = offer.expires <= day || (offer.date > 0 && offer.date <= day);
  return due ? Attention{Attention::lapsing, {}} : Attention{};
}

std::vector<std::optional<Clash>> Game::fleet_first_clashes() const {
  const std::vector<std::vector<const Contract*>> work = work_by_bus(*this);
  std::vector<std::optional<Clash>> firsts(buses.size());
  for (size_t i = 0; i < buses.size(); ++i) {
    walk_week(*this, work[i], [&](const Stop&, const Stop&, const Clash& found) {
      firsts[i] = found;
      return false;
    });
  }
  return firsts;
}

std::vector<Game::FleetFit> Game::fleet_fit(const Contract& c) const {
  const std::vector<std::vector<const Contract*>> work = work_by_bus(*this);
  std::vector<FleetFit> fits(buses.size());
  for (size_t i = 0; i < buses.size(); ++i) {
    const Bus& b = buses[i];
    FleetFit& f = fits[i];
    if (!seats_everyone(b, c)) {
      f.fit.kind = BusFit::too_small;
    } else if (b.driver_id < 0) {
      f.fit.kind = BusFit::no_driver;
    } else if (std::optional<Clash> clash =
                   clash_if_added(work[i], c, ClashScan{c.start, c.end})) {
      f.fit = {BusFit::clash, clash};
      for (const Contract* k : work[i]) {
        if (k->id == c.id || !runs_on(*k, clash->day)) continue;
        if (has_leg_at(*k, clash->time) || has_leg_at(*k, clash->next_time)) {
          f.clash_with = k->id;
          break;
        }
      }
    }
  }
  return fits;
}

int64_t Game::sale_price(const Bus& bus) const {
  const BusModel* m = find_model(bus.model);
  return m ? trunc_whole(static_cast<double>(m->price) * 0.5 * bus.condition / 100.0) : 0;
}

}  // namespace nw
