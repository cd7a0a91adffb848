// Company state: identifiers, record constructors, lookups, timetables,
// travel estimates, the event log.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <limits>

#include <fmt/format.h>

#include "data.h"
#include "game.h"

namespace nw {

namespace {

Person make_manager() {
  Person p;
  p.name = "zir 실장";
  p.face.female = true;
  p.face.role = "manager";
  p.face.skin = "#f6d7b8";
  p.face.hair = "#3b2a20";
  p.face.hair_style = 4;
  p.face.glasses = true;
  p.face.mustache = false;
  p.face.shirt = "#283593";
  return p;
}

int grid_distance(const Location& a, const Location& b) {
  return std::abs(a.x - b.x) + std::abs(a.y - b.y);
}

// The first match wins. For a const list the return type becomes a pointer to const, so one
// template serves both kinds of lookup. The pointer leads into the list itself and holds only
// until the list grows or loses records; an unknown id gives null.
template <class List>
auto find_id(List& list, int id) -> decltype(&list[0]) {
  for (auto& r : list) {
    if (r.id == id) return &r;
  }
  return nullptr;
}

}  // namespace

double clamp_rep(double r) {
  return std::clamp(r, 0.0, 100.0);
}

int64_t round_half_away(double v) {
  return std::llround(v);
}

int64_t trunc_whole(double v) {
  // Just under the int64_t maximum of about 9.223e18, because casting a double outside the type's
  // range is undefined. NaN has to be caught first: it compares false with both limits and would
  // pass through the clamp.
  constexpr double lim = 9.2e18;
  if (std::isnan(v)) return 0;
  return static_cast<int64_t>(std::clamp(v, -lim, lim));
}

Game::Game(std::string default_save_path)
    : save_path(std::move(default_save_path)), manager(make_manager()), out(&std::cout) {
  const char* env = std::getenv("BUS_SAVE");
  // A non-empty BUS_SAVE overrides the path passed in; an empty one counts as unset.
  if (env != nullptr && *env != '\0') save_path = env;
}

int Game::_new_id() {
  // next_id holds the last number given out, not the next free one: at 7, the new record gets 8.
  // Buses and drivers draw from the same counter.
  return ++next_id;
}

Bus Game::_make_bus(std::string_view model) {
  Bus b;
  b.id = _new_id();
  // Takes the lowest free number, so gaps are filled: with 1, 2 and 4 in use the new bus becomes
  // 3. The bus is not added to the fleet here, so a second call before it is added would pick the
  // same number again.
  int num = 1;
  while (std::any_of(buses.begin(), buses.end(), [num](const Bus& o) { return o.num == num; }))
    ++num;
  b.num = num;
  b.model = std::string(model);
  b.pos = loc_pos("depot");
  b.prev = b.pos;
  return b;
}

Driver Game::_make_driver(int skill) {
  Driver d;
  d.id = _new_id();
  Person p = random_person(rng, "driver");
  d.name = std::move(p.name);
  d.face = std::move(p.face);
  d.skill = skill;
  d.salary = salary_for(skill);
  return d;
}

Bus* Game::bus_by_id(int id) {
  return find_id(buses, id);
}
const Bus* Game::bus_by_id(int id) const {
  return find_id(buses, id);
}
Driver* Game::driver_by_id(int id) {
  return find_id(drivers, id);
}
const Driver* Game::driver_by_id(int id) const {
  return find_id(drivers, id);
}
Contract* Game::contract_by_id(int id) {
  return find_id(contracts, id);
}
const Contract* Game::contract_by_id(int id) const {
  return find_id(contracts, id);
}
const Contract* Game::offer_by_id(int id) const {
  return find_id(offers, id);
}
Driver* Game::driver_of(const Bus& bus) {
  return driver_by_id(bus.driver_id);
}
const Driver* Game::driver_of(const Bus& bus) const {
  return driver_by_id(bus.driver_id);
}

// Pass the id of a real driver: the field is compared as it stands, so a value that marks a bus
// without a driver would match the first such bus.
Bus* Game::bus_of_driver(int driver_id) {
  for (Bus& b : buses) {
    if (b.driver_id == driver_id) return &b;
  }
  return nullptr;
}

const Bus* Game::bus_of_driver(int driver_id) const {
  return const_cast<Game*>(this)->bus_of_driver(driver_id);
}

int Game::seats(const Bus& bus) const {
  const BusModel* m = find_model(bus.model);
  // A model that isn't found counts as 0 seats, so it never raises max_seats, which is also 0 for
  // an empty fleet.
  return m ? m->seats : 0;
}

int Game::max_seats() const {
  int best = 0;
  for (const Bus& b : buses) best = std::max(best, seats(b));
  return best;
}

std::string Game::bus_label(const Bus& bus) const {
  return fmt::format("{}호차", bus.num);
}

bool Game::runs_on(const Contract& c, int d) const {
  return runs_on_day(c, d);
}

bool Game::is_depot(std::string_view place) const {
  return loc(place).kind == "depot";
}

bool Game::is_unlocked(std::string_view district) const {
  return std::find(unlocked.begin(), unlocked.end(), district) != unlocked.end();
}

// Measures in a straight line, unlike the grid distance used for kilometres and minutes. Locked
// districts are skipped, a tie goes to the depot listed first in LOCATIONS, and "depot" is the
// answer when no depot qualifies.
std::string Game::nearest_depot(std::string_view from) const {
  const Point p = loc_pos(from);
  std::string_view best = "depot";
  double best_d = 1e9;
  for (const Location& l : LOCATIONS) {
    if (l.kind != "depot" || !is_unlocked(l.d)) continue;
    const double dist = std::hypot(p.x - l.x, p.y - l.y);
    if (dist < best_d) {
      best_d = dist;
      best = l.key;
    }
  }
  return std::string(best);
}

double Game::_leg_km(std::string_view a, std::string_view b) const {
  const Location& la = loc(a);
  const Location& lb = loc(b);
  // Each end's extra adds 1.3 km: 3 across and 4 down with extras 1 and 2 gives 7 + 3.9 = 10.9.
  return grid_distance(la, lb) + 1.3 * (la.extra + lb.extra);
}

int Game::est_minutes(std::string_view a, std::string_view b) const {
  // Without this, staying in place would still be charged the extras of both ends.
  if (a == b) return 0;
  const Location& la = loc(a);
  const Location& lb = loc(b);
  // ceil(g / 0.4) in whole numbers: ceil(5g / 2).
  const int g = grid_distance(la, lb);
  // Adding 1 before halving rounds up: g = 7 gives 36 / 2 = 18 (17.5 rounded up), g = 4 gives 21 /
  // 2 = 10 exactly.
  return (5 * g + 1) / 2 + la.extra + lb.extra;
}

// Built afresh for whichever day is asked, without the cached schedule, and includes legs already
// marked.
std::vector<TimetableEntry> Game::legs_for(const Bus& bus, int d) const {
  std::vector<TimetableEntry> out_list;
  for (const Contract& c : contracts) {
    if (c.bus_id != bus.id || !runs_on(c, d)) continue;
    for (size_t i = 0; i < c.legs.size(); ++i) {
      const Leg& l = c.legs[i];
      out_list.push_back({c.id, static_cast<int>(i), l.time, l.from, l.to, c.pax});
    }
  }
  // Stable: legs at the same minute keep contract order, then leg order.
  std::stable_sort(
      out_list.begin(), out_list.end(),
      [](const TimetableEntry& a, const TimetableEntry& b) { return a.time < b.time; });
  return out_list;
}

const TodaySchedule& Game::_today() const {
  // Unpinned, every call compares the contracts with the cached keys. While pinned that comparison
  // is skipped, so a change to the contracts shows up only once the schedule is marked dirty.
  if (_schedule_pins == 0 || _schedule.dirty()) _schedule.refresh(contracts, day);
  return _schedule;
}

Contract* Game::_slot_contract(const TodaySchedule::Slot& s) {
  // The stored position is only a shortcut. If contracts were added or removed since the schedule
  // was built, the id no longer agrees and the search by id takes over; null means the contract is
  // gone.
  const auto pos = static_cast<size_t>(s.pos);
  if (pos < contracts.size() && contracts[pos].id == s.cid) return &contracts[pos];
  return contract_by_id(s.cid);
}

const Contract* Game::_slot_contract(const TodaySchedule::Slot& s) const {
  return const_cast<Game*>(this)->_slot_contract(s);
}

const TodaySchedule::Slot* Game::_next_slot(const Bus& bus) const {
  for (const TodaySchedule::Slot& s : _today().for_bus(bus.id)) {
    const Contract* c = _slot_contract(s);
    // A pinned schedule can lag behind the contracts, so the bus is checked again here. Slots come
    // in time order, so the first one left is the earliest unmarked leg, even if its time has
    // already passed.
    if (!c || c->bus_id != bus.id || c->marked(s.li)) continue;
    return &s;
  }
  return nullptr;
}

std::optional<TimetableEntry> Game::_next_leg(const Bus& bus) const {
  const TodaySchedule::Slot* s = _next_slot(bus);
  if (!s) return std::nullopt;
  // Not null: _next_slot has just resolved this same slot.
  const Contract* c = _slot_contract(*s);
  const Leg& l = c->legs[static_cast<size_t>(s->li)];
  return TimetableEntry{c->id, s->li, l.time, l.from, l.to, c->pax};
}

std::optional<NextRun> Game::next_run(const Bus& bus) const {
  if (auto nl = _next_leg(bus)) return NextRun{day, std::move(*nl)};
  // Reached only when today has no unmarked leg left. On day 10 this tries days 11 to 17; a run
  // further off is not found.
  for (int d = day + 1; d <= day + 7; ++d) {
    auto legs = legs_for(bus, d);
    if (!legs.empty()) return NextRun{d, std::move(legs.front())};
  }
  return std::nullopt;
}

std::string Game::when_text(int d, int t) const {
  std::string word = d == day ? "오늘" : d == day + 1 ? "내일" : fmt::format("{}일차", d);
  return fmt::format("{}({}) {}", word, weekday_name(d), fmt_time(t));
}

void Game::add_log(const std::string& message) {
  std::string stamped = fmt::format("[{}일 {}] {}", day, fmt_time(minute), message);
  logs.push_back(stamped);
  // One line in, at most one out, oldest first. The signal follows, so listeners find the line
  // already stored.
  if (logs.size() > static_cast<size_t>(MAX_LOGS)) logs.erase(logs.begin());
  log_added.emit(stamped);
}

void Game::_notify(const std::vector<DialogueLine>& lines) {
  for (const DialogueLine& l : lines) notify.emit(l);
}

// Hands back the very object it was given, so a caller can show the toast and return in one
// statement. The outcome must outlive the call.
const Outcome& Game::_refuse(const Outcome& refused) {
  if (!refused.text.empty()) toast.emit(refused.text);
  return refused;
}

}  // namespace nw
