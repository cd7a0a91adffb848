// What needs the player, for the whole company at once: the screens list
// thousands of contracts and buses, and asking the per-bus rules record by
// record would walk every contract for every one of them.
#include <algorithm>
#include <cstdint>
#include <span>
#include <unordered_map>

#include "data.h"
#include "game.h"

namespace nw {

namespace {

// The contracts of each bus of the fleet, in contract order, all in one list;
// a contract whose bus the company does not have is on none.
class FleetWork {
 public:
  explicit FleetWork(const Game& g) : begin_(g.buses.size() + 1, 0) {
    at_.reserve(g.buses.size());
    for (size_t i = 0; i < g.buses.size(); ++i) at_.emplace(g.buses[i].id, i);
    std::vector<size_t> bus_of(g.contracts.size(), NONE);
    for (size_t k = 0; k < g.contracts.size(); ++k) {
      const int id = g.contracts[k].bus_id;
      if (id < 0) continue;
      if (const auto it = at_.find(id); it != at_.end()) {
        bus_of[k] = it->second;
        ++begin_[it->second + 1];
      }
    }
    for (size_t i = 1; i < begin_.size(); ++i) begin_[i] += begin_[i - 1];
    flat_.resize(begin_.back());
    std::vector<size_t> next(begin_.begin(), begin_.end() - 1);
    for (size_t k = 0; k < g.contracts.size(); ++k)
      if (bus_of[k] != NONE) flat_[next[bus_of[k]]++] = &g.contracts[k];
  }

  std::span<const Contract* const> of(size_t bus) const {
    return {flat_.data() + begin_[bus], begin_[bus + 1] - begin_[bus]};
  }
  bool owned(int bus_id) const { return at_.count(bus_id) > 0; }

 private:
  static constexpr size_t NONE = static_cast<size_t>(-1);
  std::unordered_map<int, size_t> at_;
  std::vector<size_t> begin_;  // where each bus's contracts begin in flat_
  std::vector<const Contract*> flat_;
};

// One trip of a bus's day, with the contract it belongs to and its place in
// the gathering order.
struct Stop {
  const Leg* leg;
  const Contract* contract;
  int seq;
};

// Room the walks keep from bus to bus: a day's trips, and which of the bus's
// contracts ran on each day walked, as bits.
struct Scratch {
  std::vector<Stop> trips;
  std::vector<uint64_t> runs;
};

// Walks the bus's timetable over today and the six days after, day by day,
// and hands each pair of consecutive trips it cannot make to `clash(a, n,
// found)`; `clash` returns false to stop the walk. The day's trips are in the
// order `legs_for` gives them: by time, then contract order, then leg order.
// A day that runs the same contracts as an earlier one holds the same pairs,
// which can show no clash the earlier day did not: it is not walked again.
template <class OnClash>
void walk_week(const Game& g, std::span<const Contract* const> work, Scratch& room,
               OnClash&& clash) {
  const size_t words = (work.size() + 63) / 64;
  std::vector<uint64_t>& runs = room.runs;
  runs.assign(words * 7, 0);
  std::vector<Stop>& trips = room.trips;
  for (int d = g.day, walked = 0; d <= g.day + 6; ++d) {
    uint64_t* today = runs.data() + words * static_cast<size_t>(walked);
    for (size_t k = 0; k < work.size(); ++k)
      if (g.runs_on(*work[k], d)) today[k / 64] |= uint64_t{1} << (k % 64);
    bool again = false;
    for (int w = 0; w < walked && !again; ++w) {
      const uint64_t* then = runs.data() + words * static_cast<size_t>(w);
      again = true;
      for (size_t i = 0; i < words && again; ++i) again = today[i] == then[i];
    }
    if (again) {
      std::fill(today, today + words, 0);
      continue;
    }
    ++walked;
    trips.clear();
    for (size_t k = 0; k < work.size(); ++k) {
      if (!(today[k / 64] >> (k % 64) & 1)) continue;
      for (const Leg& l : work[k]->legs)
        trips.push_back({&l, work[k], static_cast<int>(trips.size())});
    }
    std::sort(trips.begin(), trips.end(), [](const Stop& a, const Stop& b) {
      return a.leg->time != b.leg->time ? a.leg->time < b.leg->time : a.seq < b.seq;
    });
    for (size_t i = 0; i + 1 < trips.size(); ++i) {
      const Stop& a = trips[i];
      const Stop& n = trips[i + 1];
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
  const FleetWork work(*this);
  Scratch room;
  for (size_t bus = 0; bus < buses.size(); ++bus) {
    walk_week(*this, work.of(bus), room, [&](const Stop& a, const Stop& n, const Clash& found) {
      for (const Contract* c : {a.contract, n.contract}) {
        Attention& mark = needs[index_of(c)];
        if (!mark.first_clash) mark.first_clash = found;
      }
      return true;
    });
  }
  for (size_t i = 0; i < contracts.size(); ++i) {
    const Contract& c = contracts[i];
    Attention& a = needs[i];
    if (c.bus_id < 0 || !work.owned(c.bus_id))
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
  const FleetWork work(*this);
  Scratch room;
  std::vector<std::optional<Clash>> firsts(buses.size());
  for (size_t i = 0; i < buses.size(); ++i) {
    walk_week(*this, work.of(i), room, [&](const Stop&, const Stop&, const Clash& found) {
      firsts[i] = found;
      return false;
    });
  }
  return firsts;
}

std::vector<Game::FleetFit> Game::fleet_fit(const Contract& c) const {
  const FleetWork work(*this);
  std::vector<FleetFit> fits(buses.size());
  for (size_t i = 0; i < buses.size(); ++i) {
    const Bus& b = buses[i];
    FleetFit& f = fits[i];
    if (!seats_everyone(b, c)) {
      f.fit.kind = BusFit::too_small;
    } else if (b.driver_id < 0) {
      f.fit.kind = BusFit::no_driver;
    } else if (std::optional<Clash> clash =
                   clash_if_added(work.of(i), c, ClashScan{c.start, c.end})) {
      f.fit = {BusFit::clash, clash};
      for (const Contract* k : work.of(i)) {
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
