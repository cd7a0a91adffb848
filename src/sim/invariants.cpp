#include "invariants.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "data.h"

namespace nw::sim {

namespace {

// Positions may overshoot the city's edge by rounding, never by more.
constexpr double WORLD_SLACK = 1.0;

bool within(double v, double lo, double hi) {
  return v >= lo && v <= hi;
}  // false for NaN

bool in_world(const Point& p) {
  return within(p.x, -WORLD_SLACK, WORLD_W + WORLD_SLACK) &&
         within(p.y, -WORLD_SLACK, WORLD_H + WORLD_SLACK);
}

bool known_place(std::string_view key) { return find_loc(key) != nullptr; }
bool known_type(std::string_view key) { return find_type(key) != nullptr; }
bool known_model(std::string_view key) { return find_model(key) != nullptr; }

std::string point_text(const Point& p) {
  return fmt::format("({}, {})", p.x, p.y);
}

// The first finding of a duplicate in (value, owner) pairs sorted by value.
template <class Owner>
const std::pair<int, Owner>* first_repeat(std::vector<std::pair<int, Owner>>& list) {
  std::sort(list.begin(), list.end());
  for (size_t i = 1; i < list.size(); ++i) {
    if (list[i].first == list[i - 1].first) return &list[i - 1];
  }
  return nullptr;
}

// Collects the first broken rule; later findings are dropped, so every check
// can be written as a plain sequence. Texts are only built for a finding: the
// runner checks after every minute of long runs.
class Checker {
 public:
  explicit Checker(const Game& g) : g_(g) {}

  std::optional<std::string> run() {
    index();
    clock();
    company();
    if (auto books = ledger_fault(g_.ledger, g_.money)) fail("{}", *books);
    ids();
    fleet_numbers();
    driver_seats();
    for (const Bus& b : g_.buses) bus(b);
    for (const Driver& d : g_.drivers) driver(d, "driver");
    for (const Driver& d : g_.candidates) driver(d, "candidate");
    for (const Contract& c : g_.contracts) contract(c, "contract");
    for (const Contract& c : g_.offers) contract(c, "offer");
    legs_under_way();
    return first_;
  }

 private:
  template <class... Args>
  void fail(fmt::format_string<Args...> f, Args&&... args) {
    if (!first_) first_ = fmt::format(f, std::forward<Args>(args)...);
  }

  // Sorted ids, so the cross references of a large company are looked up in
  // a few steps rather than by walking the lists for every record.
  void index() {
    for (const Bus& b : g_.buses) bus_ids_.push_back(b.id);
    for (const Driver& d : g_.drivers) driver_ids_.push_back(d.id);
    for (const Contract& c : g_.contracts) contracts_.push_back({c.id, &c});
    std::sort(bus_ids_.begin(), bus_ids_.end());
    std::sort(driver_ids_.begin(), driver_ids_.end());
    std::stable_sort(contracts_.begin(), contracts_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const Bus& b : g_.buses) {
      if (b.job.has_cid()) jobs_.push_back({b.job.cid, b.job.li});
    }
    std::sort(jobs_.begin(), jobs_.end());
  }

  bool has_bus(int id) const { return std::binary_search(bus_ids_.begin(), bus_ids_.end(), id); }
  bool has_driver(int id) const {
    return std::binary_search(driver_ids_.begin(), driver_ids_.end(), id);
  }
  // The first contract with the id, as the game's own lookup finds it.
  const Contract* contract_by_id(int id) const {
    auto it = std::lower_bound(contracts_.begin(), contracts_.end(), id,
                               [](const auto& e, int v) { return e.first < v; });
    return it != contracts_.end() && it->first == id ? it->second : nullptr;
  }

  void clock() {
    if (g_.day < 1) fail("day {} is before the first day", g_.day);
    if (!within(g_.minute, 0, 1439)) fail("minute {} is outside the day (0 to 1439)", g_.minute);
    if (g_.speed != 0 && g_.speed != 1 && g_.speed != 2 && g_.speed != 4) {
      fail("speed {} is not one of 0, 1, 2, 4", g_.speed);
    }
  }

  void company() {
    if (!within(g_.reputation, 0.0, 100.0)) {
      fail("reputation {} is outside 0 to 100", g_.reputation);
    }
    if (g_.logs.size() > static_cast<size_t>(Game::MAX_LOGS)) {
      fail("the log holds {} lines, more than {}", g_.logs.size(), Game::MAX_LOGS);
    }
    bool d1 = false;
    for (size_t i = 0; i < g_.unlocked.size(); ++i) {
      const std::string& key = g_.unlocked[i];
      if (!find_district(key)) fail("open district '{}' is not a district", key);
      if (std::find(g_.unlocked.begin(), g_.unlocked.begin() + static_cast<std::ptrdiff_t>(i),
                    key) != g_.unlocked.begin() + static_cast<std::ptrdiff_t>(i)) {
        fail("district '{}' is open twice", key);
      }
      d1 = d1 || key == "d1";
    }
    if (!d1) fail("district d1 is not open");
  }

  // One counter hands out every id: no two records share one, and none is
  // above the counter (the next record would collide with it).
  void ids() {
    std::vector<std::pair<int, const char*>> all;
    all.reserve(g_.buses.size() + g_.drivers.size() + g_.candidates.size() + g_.offers.size() +
                g_.contracts.size());
    auto claim = [&](int id, const char* what) {
      if (id < 1) fail("{} {}: ids are positive", what, id);
      if (id > g_.next_id) fail("{} {}: id above next_id {}", what, id, g_.next_id);
      all.push_back({id, what});
    };
    for (const Bus& b : g_.buses) claim(b.id, "bus");
    for (const Driver& d : g_.drivers) claim(d.id, "driver");
    for (const Driver& d : g_.candidates) claim(d.id, "candidate");
    for (const Contract& c : g_.offers) claim(c.id, "offer");
    for (const Contract& c : g_.contracts) claim(c.id, "contract");
    if (first_) return;
    if (const auto* twice = first_repeat(all)) {
      const auto& next = *(twice + 1);
      fail("id {} is used by a {} and by a {}", twice->first, twice->second, next.second);
    }
  }

  void fleet_numbers() {
    std::vector<std::pair<int, int>> nums;  // fleet number, bus id
    for (const Bus& b : g_.buses) {
      if (b.num < 1) fail("bus {}: fleet number {} is not positive", b.id, b.num);
      nums.push_back({b.num, b.id});
    }
    if (const auto* twice = first_repeat(nums)) {
      fail("bus {}: fleet number {} is also bus {}'s", (twice + 1)->second, twice->first,
           twice->second);
    }
  }

  void driver_seats() {
    std::vector<std::pair<int, int>> seated;  // driver id, bus id
    for (const Bus& b : g_.buses) {
      if (b.driver_id >= 0) seated.push_back({b.driver_id, b.id});
    }
    if (const auto* twice = first_repeat(seated)) {
      fail("driver {} is on bus {} and on bus {}", twice->first, twice->second,
           (twice + 1)->second);
    }
  }

  void bus(const Bus& b) {
    if (!known_model(b.model)) fail("bus {}: model '{}' is not a bus model", b.id, b.model);
    if (b.driver_id != -1 && !has_driver(b.driver_id)) {
      fail("bus {}: driver_id {} names no driver", b.id, b.driver_id);
    }
    if (!within(b.condition, 0.0, 100.0)) {
      fail("bus {}: condition {} is outside 0 to 100", b.id, b.condition);
    }
    if (!known_place(b.loc)) fail("bus {}: loc '{}' is not a place", b.id, b.loc);
    if (!known_place(b.target)) fail("bus {}: target '{}' is not a place", b.id, b.target);
    if (!in_world(b.pos)) fail("bus {}: pos {} is outside the city", b.id, point_text(b.pos));
    if (!in_world(b.prev)) fail("bus {}: prev {} is outside the city", b.id, point_text(b.prev));
    for (const Point& w : b.wps) {
      if (!in_world(w)) fail("bus {}: waypoint {} is outside the city", b.id, point_text(w));
    }
    if (!(b.km_today >= 0.0) || !std::isfinite(b.km_today)) {
      fail("bus {}: km_today {} is not a distance", b.id, b.km_today);
    }
    if (b.pre < 0 || b.post < 0) {
      fail("bus {}: negative standing minutes (pre {}, post {})", b.id, b.pre, b.post);
    }
    job(b);
  }

  // Which job each state may hold, and which stale jobs the rules leave behind:
  // a contract cancelled by the player drops every job on it but a trip under
  // way with passengers; one ended by strikes, or at the day's end, leaves its
  // buses alone until they reach the pickup, end boarding or finish the trip.
  void job(const Bus& b) {
    const Phase p = b.job.phase;
    bool fits = false;
    switch (b.state) {
      case BusState::idle: fits = p == Phase::none; break;
      case BusState::move:
        fits = p == Phase::pickup || p == Phase::service || p == Phase::ret;
        break;
      case BusState::board: fits = p == Phase::pickup; break;
      case BusState::broken: fits = p == Phase::service; break;
    }
    if (!fits) {
      fail("bus {}: state '{}' with job phase '{}'", b.id, to_text(b.state),
           p == Phase::none ? std::string_view("none") : to_text(p));
    }
    if (!b.job.has_cid()) return;

    const Contract* c = contract_by_id(b.job.cid);
    if (!c) return;  // stale: legal in the phases above
    if (b.job.li < 0 || static_cast<size_t>(b.job.li) >= c->legs.size()) {
      fail("bus {}: job names leg {} of contract {}, which has {} legs", b.id, b.job.li, c->id,
           c->legs.size());
    }
    // Moving a contract withdraws every pickup of its old bus.
    if (p == Phase::pickup && c->bus_id != b.id) {
      fail("bus {}: drives to a pickup of contract {}, which is assigned to bus {}", b.id, c->id,
           c->bus_id);
    }
    if (b.job.late < 0) fail("bus {}: job lateness {} is negative", b.id, b.job.late);
  }

  void driver(const Driver& d, const char* what) {
    if (!within(d.fatigue, 0.0, 100.0)) {
      fail("{} {}: fatigue {} is outside 0 to 100", what, d.id, d.fatigue);
    }
    if (!within(d.skill, 1, 5)) fail("{} {}: skill {} is outside 1 to 5", what, d.id, d.skill);
  }

  void contract(const Contract& c, const char* what) {
    if (!known_type(c.type)) fail("{} {}: type '{}' is not a contract type", what, c.id, c.type);
    if (!known_place(c.place)) fail("{} {}: place '{}' is not a place", what, c.id, c.place);
    for (size_t i = 0; i < c.legs.size(); ++i) {
      const Leg& l = c.legs[i];
      if (!known_place(l.from))
        fail("{} {}: leg {} starts at '{}', not a place", what, c.id, i, l.from);
      if (!known_place(l.to)) fail("{} {}: leg {} ends at '{}', not a place", what, c.id, i, l.to);
    }
    if (c.bus_id != -1 && !has_bus(c.bus_id)) {
      fail("{} {}: bus_id {} names no bus", what, c.id, c.bus_id);
    }
    // The third strike ends a contract in the minute it falls.
    if (!within(c.strikes, 0, 2)) fail("{} {}: {} strikes", what, c.id, c.strikes);
    marks(c, what);
  }

  // The lists hold a handful of indexes each: compared pairwise, in place.
  void marks(const Contract& c, const char* what) {
    const std::pair<const char*, const std::vector<int>*> lists[] = {
        {"done", &c.done}, {"missed", &c.missed}, {"doing", &c.doing}};
    for (size_t l = 0; l < 3; ++l) {
      const auto& [name, list] = lists[l];
      for (size_t i = 0; i < list->size(); ++i) {
        const int li = (*list)[i];
        if (li < 0 || static_cast<size_t>(li) >= c.legs.size()) {
          fail("{} {}: '{}' holds leg {}, but it has {} legs", what, c.id, name, li, c.legs.size());
        }
        for (size_t m = l; m < 3; ++m) {
          const auto& [other_name, other] = lists[m];
          const auto from = other->begin() + static_cast<std::ptrdiff_t>(m == l ? i + 1 : 0);
          if (std::find(from, other->end(), li) != other->end()) {
            fail("{} {}: leg {} is in '{}' and in '{}'", what, c.id, li, name, other_name);
          }
        }
      }
    }
  }

  // A leg marked under way has a bus on it: setting out marks it, and every
  // rule that takes the job away takes the mark away too.
  void legs_under_way() {
    for (const Contract& c : g_.contracts) {
      for (int li : c.doing) {
        if (!std::binary_search(jobs_.begin(), jobs_.end(), std::pair{c.id, li}))
          fail("contract {}: leg {} is under way but no bus works on it", c.id, li);
      }
    }
  }

  const Game& g_;
  std::optional<std::string> first_;
  std::vector<int> bus_ids_, driver_ids_;
  std::vector<std::pair<int, const Contract*>> contracts_;
  std::vector<std::pair<int, int>> jobs_;  // contract id, leg index of every bus's job
};

}  // namespace

std::optional<std::string> check_invariants(const Game& game) {
  return Checker(game).run();
}

}  // namespace nw::sim
