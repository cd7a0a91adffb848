// The rules of a sound company, and the mends a loaded one gets. The checks
// and the mends walk the same rules in the same order, so that a company the
// loader mended passes the check.
#include "soundness.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "data.h"
#include "game.h"

namespace nw {

namespace {

// Positions may overshoot the city's edge by rounding, never by more.
constexpr double WORLD_SLACK = 1.0;

template <class T>
bool within(T v, T lo, T hi) {
  return v >= lo && v <= hi;
}  // false for NaN

bool in_world(const Point& p) {
  return within(p.x, -WORLD_SLACK, WORLD_W + WORLD_SLACK) &&
         within(p.y, -WORLD_SLACK, WORLD_H + WORLD_SLACK);
}

bool known_place(std::string_view key) {
  return find_loc(key) != nullptr;
}
bool known_type(std::string_view key) {
  return find_type(key) != nullptr;
}
bool known_model(std::string_view key) {
  return find_model(key) != nullptr;
}

// Which job each state may hold, and which stale jobs the rules leave behind:
// a contract cancelled by the player drops every job on it but a trip under
// way with passengers; one ended by strikes, or at the day's end, leaves its
// buses alone until they reach the pickup, end boarding or finish the trip.
bool job_fits(BusState state, Phase p) {
  switch (state) {
    case BusState::idle: return p == Phase::none;
    case BusState::move: return p == Phase::pickup || p == Phase::service || p == Phase::ret;
    case BusState::board: return p == Phase::pickup;
    case BusState::broken: return p == Phase::service;
  }
  return false;
}

// Every text a person carries, with its key.
template <class P, class F>
void person_texts(P& p, F each) {
  each(p.name, "name");
  if (p.art) each(*p.art, "art");
  if (p.face.role) each(*p.face.role, "face.role");
  if (p.face.skin) each(*p.face.skin, "face.skin");
  if (p.face.hair) each(*p.face.hair, "face.hair");
  if (p.face.shirt) each(*p.face.shirt, "face.shirt");
}

bool weekday_list(const std::vector<int>& days) {
  unsigned seen = 0;
  for (int d : days) {
    if (d < 0 || d > 6) return false;
    const unsigned bit = 1u << d;
    if (seen & bit) return false;
    seen |= bit;
  }
  return true;
}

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

}  // namespace

// What the checks sort and mark, kept between the checks of one company.
struct SoundnessCheck::Lists {
  std::vector<int> bus_ids, driver_ids;
  std::vector<std::pair<int, const Contract*>> contracts;
  std::vector<std::pair<int, int>> jobs;  // contract id, leg index of every bus's job
  std::vector<int> values, sorted;        // the numbers one rule holds distinct
  std::vector<uint32_t> marks;            // by value: the round that last saw it
  uint32_t round = 0;

  void clear() {
    bus_ids.clear();
    driver_ids.clear();
    contracts.clear();
    jobs.clear();
  }

  // Whether no number in `values` is there twice. Small numbers, as ids and
  // fleet numbers are, are marked in a table by value (no sort, no clearing:
  // a new round makes every old mark stale); others are sorted.
  bool distinct() {
    if (values.size() < 2) return true;
    const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
    const size_t dense = std::max<size_t>(size_t{1} << 20, 16 * values.size());
    if (*lo >= 0 && static_cast<size_t>(*hi) < dense) {
      if (marks.size() <= static_cast<size_t>(*hi)) marks.resize(static_cast<size_t>(*hi) + 1);
      if (++round == 0) {
        std::fill(marks.begin(), marks.end(), 0);
        round = 1;
      }
      for (int v : values) {
        uint32_t& m = marks[static_cast<size_t>(v)];
        if (m == round) return false;
        m = round;
      }
      return true;
    }
    sorted.assign(values.begin(), values.end());
    std::sort(sorted.begin(), sorted.end());
    return std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end();
  }
};

namespace {

// Sorted whole: pairs by both halves, so that equal firsts keep a fixed order.
template <class List>
void sort_unless_sorted(List& list) {
  if (!std::is_sorted(list.begin(), list.end())) std::sort(list.begin(), list.end());
}

// Collects the first broken rule; later findings are dropped, so every check
// can be written as a plain sequence, and a rule need not be looked at once a
// finding is in. Texts are only built for a finding, and the lists are the
// kept ones: the runner checks after every minute of long runs.
class Checker {
 public:
  Checker(const CompanyState& g, SoundnessCheck::Lists& lists) : g_(g), l_(lists) {}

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
  // Out of line and by value: a check that passes keeps nothing of a report in
  // its frame, which under the sanitizers would be guarded on every call.
  template <class... Args>
  [[gnu::noinline, gnu::cold]] void fail(fmt::format_string<Args...> f, Args... args) {
    if (!first_) first_ = fmt::format(f, std::move(args)...);
  }

  // Sorted ids, so the cross references of a large company are looked up in
  // a few steps rather than by walking the lists for every record.
  // The records mostly come in the order of their ids already: those lists
  // are only walked, not sorted.
  void index() {
    l_.clear();
    for (const Bus& b : g_.buses) l_.bus_ids.push_back(b.id);
    for (const Driver& d : g_.drivers) l_.driver_ids.push_back(d.id);
    for (const Contract& c : g_.contracts) l_.contracts.push_back({c.id, &c});
    sort_unless_sorted(l_.bus_ids);
    sort_unless_sorted(l_.driver_ids);
    // Of two contracts with one id the first in the list, at the lower address,
    // stays first.
    sort_unless_sorted(l_.contracts);
    for (const Bus& b : g_.buses) {
      if (b.job.has_cid()) l_.jobs.push_back({b.job.cid, b.job.li});
    }
    sort_unless_sorted(l_.jobs);
  }

  bool has_bus(int id) const {
    return std::binary_search(l_.bus_ids.begin(), l_.bus_ids.end(), id);
  }
  bool has_driver(int id) const {
    return std::binary_search(l_.driver_ids.begin(), l_.driver_ids.end(), id);
  }
  // The first contract with the id, as the game's own lookup finds it.
  const Contract* contract_by_id(int id) const {
    auto it = std::lower_bound(l_.contracts.begin(), l_.contracts.end(), id,
                               [](const auto& e, int v) { return e.first < v; });
    return it != l_.contracts.end() && it->first == id ? it->second : nullptr;
  }

  void clock() {
    if (g_.day < 1) fail("day {} is before the first day", g_.day);
    if (!within(g_.minute, 0, 1439)) fail("minute {} is outside the day (0 to 1439)", g_.minute);
  }

  void company() {
    if (!within(g_.reputation, 0.0, 100.0)) {
      fail("reputation {} is outside 0 to 100", g_.reputation);
    }
    if (!within(g_.money, -MONEY_MAX, MONEY_MAX)) {
      fail("money {} is beyond {} won either way", g_.money, MONEY_MAX);
    }
    if (!within(g_.today_income, -MONEY_MAX, MONEY_MAX)) {
      fail("today_income {} is beyond {} won either way", g_.today_income, MONEY_MAX);
    }
    if (g_.logs.size() > static_cast<size_t>(Game::MAX_LOGS)) {
      fail("the log holds {} lines, more than {}", g_.logs.size(), Game::MAX_LOGS);
    }
    for (const std::string& l : g_.logs) {
      if (l.size() > TEXT_MAX) fail("a log line of {} bytes, more than {}", l.size(), TEXT_MAX);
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
  template <class F>
  void each_id(F claim) const {
    for (const Bus& b : g_.buses) claim(b.id, "bus");
    for (const Driver& d : g_.drivers) claim(d.id, "driver");
    for (const Driver& d : g_.candidates) claim(d.id, "candidate");
    for (const Contract& c : g_.offers) claim(c.id, "offer");
    for (const Contract& c : g_.contracts) claim(c.id, "contract");
  }

  void ids() {
    l_.values.clear();
    each_id([&](int id, const char* what) {
      if (id < 1) fail("{} {}: ids are positive", what, id);
      if (id > g_.next_id) fail("{} {}: id above next_id {}", what, id, g_.next_id);
      l_.values.push_back(id);
    });
    if (g_.next_id > WHOLE_MAX) fail("next_id {} is above {}", g_.next_id, WHOLE_MAX);
    if (first_ || l_.distinct()) return;
    std::vector<std::pair<int, const char*>> all;
    each_id([&](int id, const char* what) { all.push_back({id, what}); });
    if (const auto* twice = first_repeat(all)) {
      const auto& next = *(twice + 1);
      fail("id {} is used by a {} and by a {}", twice->first, twice->second, next.second);
    }
  }

  void fleet_numbers() {
    l_.values.clear();
    for (const Bus& b : g_.buses) {
      if (b.num < 1) fail("bus {}: fleet number {} is not positive", b.id, b.num);
      l_.values.push_back(b.num);
    }
    if (first_ || l_.distinct()) return;
    std::vector<std::pair<int, int>> nums;  // fleet number, bus id
    for (const Bus& b : g_.buses) nums.push_back({b.num, b.id});
    if (const auto* twice = first_repeat(nums)) {
      fail("bus {}: fleet number {} is also bus {}'s", (twice + 1)->second, twice->first,
           twice->second);
    }
  }

  void driver_seats() {
    l_.values.clear();
    for (const Bus& b : g_.buses) {
      if (b.driver_id >= 0) l_.values.push_back(b.driver_id);
    }
    if (first_ || l_.distinct()) return;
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

  void job(const Bus& b) {
    const Phase p = b.job.phase;
    if (!job_fits(b.state, p)) {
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
    texts(d, what, d.id);
  }

  void texts(const Person& p, const char* what, int id) {
    person_texts(p, [&](const std::string& t, const char* key) {
      if (t.size() > TEXT_MAX)
        fail("{} {}: {} of {} bytes, more than {}", what, id, key, t.size(), TEXT_MAX);
    });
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
    if (!weekday_list(c.days)) fail("{} {}: days are not weekdays 0 to 6, each once", what, c.id);
    texts(c.client, what, c.id);
    if (!within(c.pay, int64_t{0}, PAY_MAX)) {
      fail("{} {}: pay {} is outside 0 to {}", what, c.id, c.pay, PAY_MAX);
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
        if (!std::binary_search(l_.jobs.begin(), l_.jobs.end(), std::pair{c.id, li}))
          fail("contract {}: leg {} is under way but no bus works on it", c.id, li);
      }
    }
  }

  const CompanyState& g_;
  SoundnessCheck::Lists& l_;
  std::optional<std::string> first_;
};

// The mends, one rule after another in the checker's order. Each mend leaves
// a line; the record is named as the checker names it.
class Mender {
 public:
  explicit Mender(CompanyState& s) : s_(s) {}

  std::vector<std::string> run() {
    clock();
    company();
    books();
    ids();
    fleet_numbers();
    driver_seats();
    for (Bus& b : s_.buses) bus(b);
    for (Driver& d : s_.drivers) driver(d, "driver");
    for (Driver& d : s_.candidates) driver(d, "candidate");
    for (Contract& c : s_.contracts) contract(c, "contract");
    for (Contract& c : s_.offers) contract(c, "offer");
    legs_under_way();
    return std::move(lines_);
  }

 private:
  template <class... Args>
  void mended(fmt::format_string<Args...> f, Args&&... args) {
    lines_.push_back(fmt::format(f, std::forward<Args>(args)...));
  }

  // Into [lo, hi]; true when the value had to move.
  template <class T>
  static bool clamp_into(T& v, T lo, T hi) {
    if (within(v, lo, hi)) return false;
    v = v > hi ? hi : lo;  // NaN goes to the low end
    return true;
  }
  template <class T>
  void clamp_field(T& v, T lo, T hi, std::string_view record, std::string_view field) {
    const T was = v;
    if (clamp_into(v, lo, hi))
      mended("{} {}: {} is outside {} to {}, now {}", record, field, was, lo, hi, v);
  }

  // Cut to TEXT_MAX bytes, at the start of a character.
  void trim(std::string& t, std::string_view record, std::string_view field) {
    if (t.size() <= TEXT_MAX) return;
    size_t n = TEXT_MAX;
    while (n > 0 && (static_cast<unsigned char>(t[n]) & 0xC0) == 0x80) --n;
    mended("{} {}: a text of {} bytes, cut to {}", record, field, t.size(), n);
    t.resize(n);
  }
  void trim_person(Person& p, const std::string& record) {
    person_texts(p, [&](std::string& t, const char* key) { trim(t, record, key); });
  }

  // The money is the player's; the books are its history. Books that do not
  // add up to it are opened anew from the money, keeping the closed days only
  // while they still lead to it.
  void books() {
    Ledger& l = s_.ledger;
    if (l.days.size() > Ledger::KEPT_DAYS) {
      mended("company ledger: {} closed days, the oldest dropped to keep {}", l.days.size(),
             Ledger::KEPT_DAYS);
      l.days.erase(l.days.begin(), l.days.end() - static_cast<std::ptrdiff_t>(Ledger::KEPT_DAYS));
    }
    auto figures = [&](DayFigures& f, const std::string& record) {
      for (Posting p : POSTINGS) clamp_field(f.at(p), int64_t{0}, MONEY_MAX, record, posting_key(p));
    };
    figures(l.today, "company ledger today");
    for (ClosedDay& d : l.days) {
      const std::string record = fmt::format("company ledger day {}", d.day);
      figures(d, record);
      clamp_field(d.opening, -MONEY_MAX, MONEY_MAX, record, "opening");
      clamp_field(d.closing, -MONEY_MAX, MONEY_MAX, record, "closing");
    }
    const auto fault = ledger_fault(l, s_.money);
    if (!fault) return;
    l.opening = s_.money - l.today.net();
    const bool days_lead_here = !ledger_fault(l, s_.money);
    if (!days_lead_here) l.days.clear();
    mended("company ledger: {}; the day now opens with {}{}", *fault, *l.opening,
           days_lead_here ? "" : ", the closed days dropped");
  }

  void clock() {
    clamp_field(s_.day, 1, WHOLE_MAX, "company", "day");
    clamp_field(s_.minute, 0, 1439, "company", "minute");
  }

  void company() {
    clamp_field(s_.reputation, 0.0, 100.0, "company", "reputation");
    clamp_field(s_.money, -MONEY_MAX, MONEY_MAX, "company", "money");
    clamp_field(s_.today_income, -MONEY_MAX, MONEY_MAX, "company", "today_income");
    for (std::string& l : s_.logs) trim(l, "company", "logs");
    if (s_.logs.size() > static_cast<size_t>(Game::MAX_LOGS)) {
      mended("company logs: {} lines, the oldest dropped to keep {}", s_.logs.size(),
             Game::MAX_LOGS);
      s_.logs.erase(s_.logs.begin(), s_.logs.end() - static_cast<std::ptrdiff_t>(Game::MAX_LOGS));
    }
    std::vector<std::string> open;
    for (const std::string& key : s_.unlocked) {
      if (std::find(open.begin(), open.end(), key) != open.end()) {
        mended("company unlocked: district '{}' listed twice, kept once", key);
      } else {
        open.push_back(key);
      }
    }
    if (std::find(open.begin(), open.end(), "d1") == open.end()) {
      mended("company unlocked: the head office's district d1 was not open, opened");
      open.insert(open.begin(), "d1");
    }
    s_.unlocked = std::move(open);
  }

  // The counter first rises to the highest id in use, so that no record has
  // to give its id up for that; then every record whose id is not positive or
  // that a record before it already holds draws a new one. Links keep naming
  // the first holder. With the counter at its limit such a record is dropped.
  void ids() {
    int highest = s_.next_id;
    auto see = [&](const auto& list) {
      for (const auto& r : list) highest = std::max(highest, r.id);
    };
    see(s_.buses);
    see(s_.drivers);
    see(s_.candidates);
    see(s_.offers);
    see(s_.contracts);
    if (highest != s_.next_id) {
      mended("company next_id: {} is below the id {} in use, now {}", s_.next_id, highest, highest);
      s_.next_id = highest;
    }
    if (s_.next_id > WHOLE_MAX) {
      mended("company next_id: {} is above {}, now {}", s_.next_id, WHOLE_MAX, WHOLE_MAX);
      s_.next_id = WHOLE_MAX;
    }
    std::set<int> taken;
    auto renumber = [&](auto& list, const char* what) {
      std::erase_if(list, [&](auto& r) {
        if (r.id >= 1 && r.id <= s_.next_id && taken.insert(r.id).second) return false;
        if (s_.next_id >= WHOLE_MAX) {
          mended("{} {} id: no new id can be handed out, the record is dropped", what, r.id);
          return true;
        }
        const int was = r.id;
        r.id = ++s_.next_id;
        taken.insert(r.id);
        mended("{} {} id: {}, now {}", what, was,
               was < 1 ? "not positive" : "already used by another record", r.id);
        return false;
      });
    };
    // Records that others link to keep their ids first: buses (contracts),
    // drivers (buses), contracts (jobs).
    renumber(s_.buses, "bus");
    renumber(s_.drivers, "driver");
    renumber(s_.contracts, "contract");
    renumber(s_.candidates, "candidate");
    renumber(s_.offers, "offer");
  }

  // The rule of a bought bus: the smallest number from 1 that no other bus has.
  void fleet_numbers() {
    std::set<int> used;
    std::vector<Bus*> again;
    for (Bus& b : s_.buses) {
      if (b.num >= 1 && used.insert(b.num).second) continue;
      again.push_back(&b);
    }
    for (Bus* b : again) {
      int n = 1;
      while (used.count(n)) ++n;
      used.insert(n);
      mended("bus {} num: {} is {}, now {}", b->id, b->num,
             b->num < 1 ? "not positive" : "another bus's too", n);
      b->num = n;
    }
  }

  void driver_seats() {
    std::set<int> drivers;
    for (const Driver& d : s_.drivers) drivers.insert(d.id);
    std::set<int> seated;
    for (Bus& b : s_.buses) {
      if (b.driver_id == -1) continue;
      if (!drivers.count(b.driver_id)) {
        mended("bus {} driver_id: {} names no driver, now none", b.id, b.driver_id);
        b.driver_id = -1;
      } else if (!seated.insert(b.driver_id).second) {
        mended("bus {} driver_id: driver {} is on another bus, now none", b.id, b.driver_id);
        b.driver_id = -1;
      }
    }
  }

  void point(Point& p, int bus_id, const char* field) {
    const Point was = p;
    const bool x = clamp_into(p.x, -WORLD_SLACK, WORLD_W + WORLD_SLACK);
    const bool y = clamp_into(p.y, -WORLD_SLACK, WORLD_H + WORLD_SLACK);
    if (x || y) {
      mended("bus {} {}: {} is outside the city, now {}", bus_id, field, point_text(was),
             point_text(p));
    }
  }

  void bus(Bus& b) {
    clamp_field(b.condition, 0.0, 100.0, fmt::format("bus {}", b.id), "condition");
    point(b.pos, b.id, "pos");
    point(b.prev, b.id, "prev");
    for (Point& w : b.wps) point(w, b.id, "wps");
    const double km_max = std::numeric_limits<double>::max();
    clamp_field(b.km_today, 0.0, km_max, fmt::format("bus {}", b.id), "km_today");
    clamp_field(b.pre, 0, WHOLE_MAX, fmt::format("bus {}", b.id), "pre");
    clamp_field(b.post, 0, WHOLE_MAX, fmt::format("bus {}", b.id), "post");
    job(b);
  }

  // A bus whose job cannot stand loses it: on the road it drives on to where it
  // was heading and is idle there, as after a withdrawn pickup; standing, it is
  // idle at once.
  void drop_job(Bus& b, std::string_view why) {
    mended("bus {} job: {}, dropped", b.id, why);
    if (b.state == BusState::move) {
      b.job = Job::return_trip();
    } else {
      b.state = BusState::idle;
      b.job = Job{};
    }
  }

  const Contract* contract_by_id(int id) const {
    for (const Contract& c : s_.contracts) {
      if (c.id == id) return &c;
    }
    return nullptr;
  }

  void job(Bus& b) {
    if (!job_fits(b.state, b.job.phase)) {
      drop_job(b, fmt::format(
                      "phase '{}' does not go with state '{}'",
                      b.job.phase == Phase::none ? std::string_view("none") : to_text(b.job.phase),
                      to_text(b.state)));
    }
    if (!b.job.has_cid()) return;
    if (b.job.late < 0) {
      mended("bus {} job.late: {} is negative, now 0", b.id, b.job.late);
      b.job.late = 0;
    }
    const Contract* c = contract_by_id(b.job.cid);
    if (!c) return;  // stale: the bus cycle lets it go
    if (b.job.li < 0 || static_cast<size_t>(b.job.li) >= c->legs.size()) {
      drop_job(b, fmt::format("contract {} has no leg {}", c->id, b.job.li));
    } else if (b.job.phase == Phase::pickup && c->bus_id != b.id) {
      drop_job(b, fmt::format("a pickup of contract {}, which is on bus {}", c->id, c->bus_id));
    }
  }

  void driver(Driver& d, const char* what) {
    const std::string record = fmt::format("{} {}", what, d.id);
    clamp_field(d.fatigue, 0.0, 100.0, record, "fatigue");
    clamp_field(d.skill, 1, 5, record, "skill");
    trim_person(d, record);
  }

  void contract(Contract& c, const char* what) {
    const std::string record = fmt::format("{} {}", what, c.id);
    if (c.bus_id != -1 && !std::any_of(s_.buses.begin(), s_.buses.end(),
                                       [&](const Bus& b) { return b.id == c.bus_id; })) {
      mended("{} bus_id: {} names no bus, now none", record, c.bus_id);
      c.bus_id = -1;
    }
    clamp_field(c.pay, int64_t{0}, PAY_MAX, record, "pay");
    trim_person(c.client, record + " client");
    if (!weekday_list(c.days)) {
      std::vector<int> days;
      for (int d : c.days) {
        if (d >= 0 && d <= 6 && std::find(days.begin(), days.end(), d) == days.end())
          days.push_back(d);
      }
      mended("{} days: {} entries, kept the weekdays 0 to 6 once each: {}", record, c.days.size(),
             days.size());
      c.days = std::move(days);
    }
    clamp_field(c.strikes, 0, 2, record, "strikes");
    // Each leg index once, in the first of the lists that holds it.
    std::set<int> seen;
    for (auto [name, list] : {std::pair{"done", &c.done}, std::pair{"missed", &c.missed},
                              std::pair{"doing", &c.doing}}) {
      std::erase_if(*list, [&, name = name](int li) {
        if (li < 0 || static_cast<size_t>(li) >= c.legs.size()) {
          mended("{} {}: leg {} is not one of its {} legs, dropped", record, name, li,
                 c.legs.size());
          return true;
        }
        if (!seen.insert(li).second) {
          mended("{} {}: leg {} is marked twice, dropped here", record, name, li);
          return true;
        }
        return false;
      });
    }
  }

  // A leg marked under way without a bus on it is free to run again today.
  void legs_under_way() {
    std::set<std::pair<int, int>> jobs;
    for (const Bus& b : s_.buses) {
      if (b.job.has_cid()) jobs.insert({b.job.cid, b.job.li});
    }
    for (Contract& c : s_.contracts) {
      std::erase_if(c.doing, [&](int li) {
        if (jobs.count({c.id, li})) return false;
        mended("contract {} doing: no bus works on leg {}, unmarked", c.id, li);
        return true;
      });
    }
  }

  CompanyState& s_;
  std::vector<std::string> lines_;
};
}  // namespace

SoundnessCheck::SoundnessCheck() : lists_(std::make_unique<Lists>()) {}
SoundnessCheck::~SoundnessCheck() = default;

std::optional<std::string> SoundnessCheck::company_fault(const CompanyState& s) {
  return Checker(s, *lists_).run();
}

std::optional<std::string> SoundnessCheck::game_fault(const Game& g) {
  if (g.speed != 0 && g.speed != 1 && g.speed != 2 && g.speed != 4) {
    return fmt::format("speed {} is not one of 0, 1, 2, 4", g.speed);
  }
  return company_fault(g);
}

std::optional<std::string> company_fault(const CompanyState& s) {
  return SoundnessCheck().company_fault(s);
}

std::optional<std::string> game_fault(const Game& g) {
  return SoundnessCheck().game_fault(g);
}

std::vector<std::string> mend_company(CompanyState& s) {
  return Mender(s).run();
}

}  // namespace nw
