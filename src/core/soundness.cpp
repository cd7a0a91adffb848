// The rules of a sound company, and the mends a loaded one gets. Each field's
// rule is stated once, in its record's description (descriptions.h): the
// check asks it of every value, and the mend brings every value to it. The
// rules that span records (ids, fleet numbers, seats, jobs, legs under way,
// the books) are written here, the check of each with its mend beside it, so
// that a company the loader mended passes the check.
#include "soundness.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "descriptions.h"
#include "game.h"

namespace nw {

namespace {

// Positions may overshoot the city's edge by rounding, never by more.
constexpr double WORLD_SLACK = 1.0;
constexpr Range<double> WORLD_X{-WORLD_SLACK, WORLD_W + WORLD_SLACK};
constexpr Range<double> WORLD_Y{-WORLD_SLACK, WORLD_H + WORLD_SLACK};

bool in_world(const Point& p) {
  return WORLD_X.holds(p.x) && WORLD_Y.holds(p.y);
}

std::string point_text(const Point& p) {
  return fmt::format("({}, {})", p.x, p.y);
}

std::string_view kind_name(Kind k) {
  switch (k) {
    case Kind::bus: return "bus";
    case Kind::driver: return "driver";
    case Kind::contract: return "contract";
  }
  return "record";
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

std::string_view phase_text(Phase p) {
  return p == Phase::none ? std::string_view("none") : to_text(p);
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

// A contract's marks of today, in the order a leg passes through them.
std::array<std::pair<const char*, const std::vector<int>*>, 3> marks_of(const Contract& c) {
  return {{{"done", &c.done}, {"missed", &c.missed}, {"doing", &c.doing}}};
}
std::array<std::pair<const char*, std::vector<int>*>, 3> marks_of(Contract& c) {
  return {{{"done", &c.done}, {"missed", &c.missed}, {"doing", &c.doing}}};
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

// Sorted whole: pairs by both halves, so that equal firsts keep a fixed order.
template <class List>
void sort_unless_sorted(List& list) {
  if (!std::is_sorted(list.begin(), list.end())) std::sort(list.begin(), list.end());
}

// Where a value sits, for the words of a finding or a mend: its record ("bus
// 12", "company") and the keys down to it ("job.late", "legs[1].from"). Words
// are only made when they are needed.
class Where {
 public:
  struct Record {
    const char* what = "company";
    std::optional<int> id;
  };

  Record record() const { return record_; }
  // Starts a record; the keys begin again from it.
  void enter(Record r) {
    record_ = r;
    depth_ = 0;
  }
  void push(const char* key) {
    if (depth_ < steps_.size()) steps_[depth_] = {key, NO_INDEX};
    ++depth_;
  }
  void at(size_t index) {
    if (depth_ > 0 && depth_ <= steps_.size()) steps_[depth_ - 1].index = index;
  }
  void pop() { --depth_; }
  std::string record_text() const {
    return record_.id ? fmt::format("{} {}", record_.what, *record_.id) : record_.what;
  }
  std::string path_text() const {
    std::string path;
    for (size_t i = 0; i < std::min(depth_, steps_.size()); ++i) {
      if (i > 0) path += '.';
      path += steps_[i].key;
      if (steps_[i].index != NO_INDEX) path += fmt::format("[{}]", steps_[i].index);
    }
    return path;
  }

 private:
  static constexpr size_t NO_INDEX = ~size_t{0};
  struct Step {
    const char* key;
    size_t index;
  };
  Record record_;
  std::array<Step, 8> steps_{};  // the records nest 5 deep
  size_t depth_ = 0;
};

template <class T>
constexpr bool has_records = false;
template <Described T>
constexpr bool has_records<std::vector<T>> = true;

// Walks the descriptions for a visitor of field rules, `F`: `F::field(key,
// value, rule)` is called for every field with a rule, inside the records and
// lists of records. A named walk keeps `where` at the field it is on; the
// check walks unnamed, and names a finding afterwards (FieldAt). The same walk
// serves the check (on a const company) and the mend.
template <class F, bool NAMED>
class FieldWalk {
 public:
  FieldWalk(F& f, Where* where) : f_(f), where_(where) {}

  template <class T, class Rule = Any>
  [[gnu::always_inline]] void operator()(const char* key, T& v, Rule rule = {}) {
    visit(key, v, rule);
  }
  template <class T, class Rule = Any>
  [[gnu::always_inline]] void optional(const char* key, T& v, Rule rule = {}) {
    if constexpr (is_optional<std::remove_const_t<T>>::value) {
      if (v) visit(key, *v, rule);
    } else {
      visit(key, v, rule);
    }
  }
  template <class T>
  void flag(const char*, T&) {}
  template <class T, class Rule = Any>
  [[gnu::always_inline]] void when(bool form, const char* key, T& v, Rule rule = {}) {
    if (form) visit(key, v, rule);
  }

 private:
  // Inlined into each description, so that a field without a rule costs
  // nothing and one with a rule a comparison: the runner checks every minute.
  template <class T, class Rule>
  [[gnu::always_inline]] void visit(const char* key, T& v, const Rule& rule) {
    using Plain = std::remove_const_t<T>;
    if constexpr (std::is_same_v<Rule, Any> && !Described<Plain> && !has_records<Plain>) {
      return;
    } else if (f_.done()) {
      return;
    } else if constexpr (std::is_same_v<Rule, Records>) {
      Where::Record outer;
      if constexpr (NAMED) outer = where_->record();
      for (auto& r : v) {
        if constexpr (NAMED) where_->enter({rule.what, r.id});
        describe(*this, r);
      }
      if constexpr (NAMED) where_->enter(outer);
    } else {
      if constexpr (NAMED) where_->push(key);
      f_.field(key, v, rule);
      if constexpr (Described<Plain>) {
        describe(*this, v);
      } else if constexpr (has_records<Plain>) {
        for (size_t i = 0; i < v.size(); ++i) {
          if constexpr (NAMED) where_->at(i);
          describe(*this, v[i]);
        }
      }
      if constexpr (NAMED) where_->pop();
    }
  }

  F& f_;
  Where* where_;
};

// Names the field at an address: where a finding of the unnamed check sits.
// Only fields with a rule are asked, so a record is never taken for its first
// field.
struct FieldAt {
  const void* at;
  Where& where;
  std::optional<std::string> name;

  bool done() const { return name.has_value(); }
  template <class T, class Rule>
  void field(const char*, const T& v, const Rule&) {
    if constexpr (!std::is_same_v<Rule, Any>) {
      if (static_cast<const void*>(&v) == at) {
        name = fmt::format("{}: {}", where.record_text(), where.path_text());
      }
    }
  }
};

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

// Collects the first broken rule; later findings are dropped, so every check
// can be written as a plain sequence, and a rule need not be looked at once a
// finding is in. Texts are only built for a finding, and the lists are the
// kept ones: the runner checks after every minute of long runs.
class Checker {
 public:
  Checker(const CompanyState& g, SoundnessCheck::Lists& lists) : g_(g), l_(lists) {}

  std::optional<std::string> run() {
    index();
    // Every link leads to a record's id: the ids come first, as in the mend.
    ids();
    FieldWalk<Checker, false> walk(*this, nullptr);
    describe(walk, g_);
    if (broken_at_) name_the_broken_field();
    if (auto books = ledger_fault(g_.ledger, g_.money)) fail("{}", *books);
    fleet_numbers();
    driver_seats();
    for (const Contract& c : g_.contracts) marks_apart(c, "contract");
    for (const Contract& c : g_.offers) marks_apart(c, "offer");
    for (const Bus& b : g_.buses) job(b);
    legs_under_way();
    return first_;
  }

  // ---- the rules of the descriptions ----

  bool done() const { return broken_at_ != nullptr || first_.has_value(); }

  template <class T>
  void field(const char*, const T&, Any) {}
  template <class T>
  void field(const char*, const T& v, const Range<T>& r) {
    if (!r.holds(v)) broke(&v, "{} is outside {} to {}", v, r.lo, r.hi);
  }
  template <auto FIND>
  void field(const char*, const std::string& v, const Catalogue<FIND>& c) {
    if (!c.known(v)) broke(&v, "'{}' is not a {}", v, c.what);
  }
  void field(const char*, const std::string& v, Text t) {
    if (v.size() > t.max) broke(&v, "of {} bytes, more than {}", v.size(), t.max);
  }
  void field(const char*, const int& id, Link l) {
    if (id != -1 && !linked(l.kind, id)) broke(&id, "{} names no {}", id, kind_name(l.kind));
  }
  void field(const char*, const Point& p, InCity) {
    if (!in_world(p)) broke(&p, "{} is outside the city", point_text(p));
  }
  void field(const char*, const std::vector<Point>& points, InCity) {
    for (const Point& p : points) {
      if (!in_world(p)) broke(&points, "{} is outside the city", point_text(p));
    }
  }
  void field(const char*, const std::vector<int>& days, Weekdays) {
    if (!weekday_list(days)) broke(&days, "are not weekdays 0 to 6, each once");
  }
  // The lists hold a handful of indexes each: compared pairwise, in place.
  void field(const char* key, const std::vector<int>& marks, LegMarks m) {
    for (size_t i = 0; i < marks.size(); ++i) {
      const int li = marks[i];
      if (li < 0 || static_cast<size_t>(li) >= m.legs) {
        broke(&marks, "holds leg {}, but it has {} legs", li, m.legs);
      }
      if (std::find(marks.begin() + static_cast<std::ptrdiff_t>(i) + 1, marks.end(), li) !=
          marks.end()) {
        broke(&marks, "leg {} is in '{}' twice", li, key);
      }
    }
  }
  void field(const char*, const std::vector<std::string>& lines, Lines l) {
    if (lines.size() > l.lines) broke(&lines, "has {} lines, more than {}", lines.size(), l.lines);
    for (const std::string& line : lines) {
      if (line.size() > l.bytes)
        broke(&lines, "has a line of {} bytes, more than {}", line.size(), l.bytes);
    }
  }
  void field(const char*, const std::vector<std::string>& open, OpenDistricts) {
    bool d1 = false;
    for (size_t i = 0; i < open.size(); ++i) {
      const std::string& key = open[i];
      if (!DISTRICT_KEY.known(key)) broke(&open, "'{}' is not a district", key);
      if (std::find(open.begin(), open.begin() + static_cast<std::ptrdiff_t>(i), key) !=
          open.begin() + static_cast<std::ptrdiff_t>(i)) {
        broke(&open, "'{}' is open twice", key);
      }
      d1 = d1 || key == "d1";
    }
    if (!d1) broke(&open, "lacks the head office's district d1");
  }
  template <class T>
  void field(const char*, const std::vector<T>& list, Newest n) {
    if (list.size() > n.count) broke(&list, "holds {}, more than {}", list.size(), n.count);
  }
  // Held by the rules over every record below.
  void field(const char*, const int&, Id) {}
  void field(const char*, const int&, IdCounter) {}
  void field(const char*, const int&, FleetNumber) {}

 private:
  // Out of line and by value: a check that passes keeps nothing of a report in
  // its frame, which under the sanitizers would be guarded on every call.
  template <class... Args>
  [[gnu::noinline, gnu::cold]] void fail(fmt::format_string<Args...> f, Args... args) {
    if (!first_) first_ = fmt::format(f, std::move(args)...);
  }
  // A field's rule broken by the value at `at`; the finding is named once the
  // walk is over.
  template <class... Args>
  [[gnu::noinline, gnu::cold]] void broke(const void* at, fmt::format_string<Args...> f,
                                          Args... args) {
    if (done()) return;
    broken_at_ = at;
    broken_ = fmt::format(f, std::move(args)...);
  }
  [[gnu::noinline, gnu::cold]] void name_the_broken_field() {
    Where where;
    FieldAt finder{broken_at_, where, std::nullopt};
    FieldWalk<FieldAt, true> walk(finder, &where);
    describe(walk, g_);
    first_ = fmt::format("{} {}", finder.name.value_or("company:"), broken_);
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

  bool linked(Kind k, int id) const {
    switch (k) {
      case Kind::bus: return std::binary_search(l_.bus_ids.begin(), l_.bus_ids.end(), id);
      case Kind::driver: return std::binary_search(l_.driver_ids.begin(), l_.driver_ids.end(), id);
      case Kind::contract: return contract_by_id(id) != nullptr;
    }
    return false;
  }
  // The first contract with the id, as the game's own lookup finds it.
  const Contract* contract_by_id(int id) const {
    auto it = std::lower_bound(l_.contracts.begin(), l_.contracts.end(), id,
                               [](const auto& e, int v) { return e.first < v; });
    return it != l_.contracts.end() && it->first == id ? it->second : nullptr;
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

  // A leg is done, missed or under way: in one of the marks at most.
  void marks_apart(const Contract& c, const char* what) {
    const auto marks = marks_of(c);
    for (size_t l = 1; l < marks.size(); ++l) {
      const auto& [name, list] = marks[l];
      for (int li : *list) {
        for (size_t m = 0; m < l; ++m) {
          if (contains(*marks[m].second, li)) {
            fail("{} {}: leg {} is in '{}' and in '{}'", what, c.id, li, marks[m].first, name);
          }
        }
      }
    }
  }

  void job(const Bus& b) {
    const Phase p = b.job.phase;
    if (!job_fits(b.state, p)) {
      fail("bus {}: state '{}' with job phase '{}'", b.id, to_text(b.state), phase_text(p));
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
  const void* broken_at_ = nullptr;
  std::string broken_;
  std::optional<std::string> first_;
};

// The mends, rule after rule. Each mend leaves a line, the record named as
// the check names it.
class Mender {
 public:
  explicit Mender(CompanyState& s) : s_(s) {}

  std::vector<std::string> run() {
    ids();
    // Links are followed once every record has the id it keeps.
    index();
    FieldWalk<Mender, true> walk(*this, &where_);
    describe(walk, s_);
    books();
    fleet_numbers();
    driver_seats();
    for (Contract& c : s_.contracts) marks_apart(c, "contract");
    for (Contract& c : s_.offers) marks_apart(c, "offer");
    for (Bus& b : s_.buses) job(b);
    legs_under_way();
    return std::move(lines_);
  }

  // ---- the rules of the descriptions ----

  bool done() const { return false; }

  template <class T>
  void field(const char*, T&, Any) {}
  template <class T>
  void field(const char*, T& v, const Range<T>& r) {
    if (r.holds(v)) return;
    const T was = v;
    v = r.nearest(v);
    mended("{} is outside {} to {}, now {}", was, r.lo, r.hi, v);
  }
  // A text that names no row of its table is refused as the file is read.
  template <auto FIND>
  void field(const char*, std::string&, const Catalogue<FIND>&) {}
  // Cut to its bytes, at the start of a character.
  void field(const char*, std::string& t, Text rule) {
    if (t.size() <= rule.max) return;
    size_t n = rule.max;
    while (n > 0 && (static_cast<unsigned char>(t[n]) & 0xC0) == 0x80) --n;
    mended("a text of {} bytes, cut to {}", t.size(), n);
    t.resize(n);
  }
  void field(const char*, int& id, Link l) {
    if (id == -1 || linked(l.kind, id)) return;
    mended("{} names no {}, now none", id, kind_name(l.kind));
    id = -1;
  }
  void field(const char*, Point& p, InCity) {
    if (in_world(p)) return;
    const Point was = p;
    p.x = WORLD_X.holds(p.x) ? p.x : WORLD_X.nearest(p.x);
    p.y = WORLD_Y.holds(p.y) ? p.y : WORLD_Y.nearest(p.y);
    mended("{} is outside the city, now {}", point_text(was), point_text(p));
  }
  void field(const char*, std::vector<Point>& points, InCity) {
    for (Point& p : points) field(nullptr, p, InCity{});
  }
  void field(const char*, std::vector<int>& days, Weekdays) {
    if (weekday_list(days)) return;
    std::vector<int> kept;
    for (int d : days) {
      if (d >= 0 && d <= 6 && !contains(kept, d)) kept.push_back(d);
    }
    mended("{} entries, kept the weekdays 0 to 6 once each: {}", days.size(), kept.size());
    days = std::move(kept);
  }
  void field(const char*, std::vector<int>& marks, LegMarks m) {
    std::vector<int> seen;
    std::erase_if(marks, [&](int li) {
      if (li < 0 || static_cast<size_t>(li) >= m.legs) {
        mended("leg {} is not one of its {} legs, dropped", li, m.legs);
        return true;
      }
      if (contains(seen, li)) {
        mended("leg {} is marked twice, dropped here", li);
        return true;
      }
      seen.push_back(li);
      return false;
    });
  }
  void field(const char*, std::vector<std::string>& lines, Lines l) {
    for (std::string& line : lines) field(nullptr, line, Text{l.bytes});
    if (lines.size() <= l.lines) return;
    mended("{} lines, the oldest dropped to keep {}", lines.size(), l.lines);
    lines.erase(lines.begin(), lines.end() - static_cast<std::ptrdiff_t>(l.lines));
  }
  void field(const char*, std::vector<std::string>& open, OpenDistricts) {
    std::vector<std::string> kept;
    for (std::string& key : open) {
      if (contains_text(kept, key)) {
        mended("district '{}' listed twice, kept once", key);
      } else {
        kept.push_back(std::move(key));
      }
    }
    if (!contains_text(kept, "d1")) {
      mended("the head office's district d1 was not open, opened");
      kept.insert(kept.begin(), "d1");
    }
    open = std::move(kept);
  }
  template <class T>
  void field(const char*, std::vector<T>& list, Newest n) {
    if (list.size() <= n.count) return;
    mended("{} entries, the oldest dropped to keep {}", list.size(), n.count);
    list.erase(list.begin(), list.end() - static_cast<std::ptrdiff_t>(n.count));
  }
  // Held by the rules over every record below.
  void field(const char*, int&, Id) {}
  void field(const char*, int&, IdCounter) {}
  void field(const char*, int&, FleetNumber) {}

 private:
  template <class... Args>
  void line(fmt::format_string<Args...> f, Args&&... args) {
    lines_.push_back(fmt::format(f, std::forward<Args>(args)...));
  }
  // A field brought to its rule: the line names its record and key.
  template <class... Args>
  void mended(fmt::format_string<Args...> f, Args&&... args) {
    lines_.push_back(fmt::format("{} {}: {}", where_.record_text(), where_.path_text(),
                                 fmt::format(f, std::forward<Args>(args)...)));
  }

  static bool contains_text(const std::vector<std::string>& list, std::string_view t) {
    return std::find(list.begin(), list.end(), t) != list.end();
  }

  void index() {
    bus_ids_.clear();
    driver_ids_.clear();
    for (const Bus& b : s_.buses) bus_ids_.push_back(b.id);
    for (const Driver& d : s_.drivers) driver_ids_.push_back(d.id);
    std::sort(bus_ids_.begin(), bus_ids_.end());
    std::sort(driver_ids_.begin(), driver_ids_.end());
  }
  bool linked(Kind k, int id) const {
    switch (k) {
      case Kind::bus: return std::binary_search(bus_ids_.begin(), bus_ids_.end(), id);
      case Kind::driver: return std::binary_search(driver_ids_.begin(), driver_ids_.end(), id);
      case Kind::contract: return contract_by_id(id) != nullptr;
    }
    return false;
  }

  // The money is the player's; the books are its history. Books that do not
  // add up to it are opened anew from the money, keeping the closed days only
  // while they still lead to it.
  void books() {
    Ledger& l = s_.ledger;
    const auto fault = ledger_fault(l, s_.money);
    if (!fault) return;
    l.opening = s_.money - l.today.net();
    const bool days_lead_here = !ledger_fault(l, s_.money);
    if (!days_lead_here) l.days.clear();
    line("company ledger: {}; the day now opens with {}{}", *fault, *l.opening,
         days_lead_here ? "" : ", the closed days dropped");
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
      line("company next_id: {} is below the id {} in use, now {}", s_.next_id, highest, highest);
      s_.next_id = highest;
    }
    if (s_.next_id > WHOLE_MAX) {
      line("company next_id: {} is above {}, now {}", s_.next_id, WHOLE_MAX, WHOLE_MAX);
      s_.next_id = WHOLE_MAX;
    }
    std::set<int> taken;
    auto renumber = [&](auto& list, const char* what) {
      std::erase_if(list, [&](auto& r) {
        if (r.id >= 1 && r.id <= s_.next_id && taken.insert(r.id).second) return false;
        if (s_.next_id >= WHOLE_MAX) {
          line("{} {} id: no new id can be handed out, the record is dropped", what, r.id);
          return true;
        }
        const int was = r.id;
        r.id = ++s_.next_id;
        taken.insert(r.id);
        line("{} {} id: {}, now {}", what, was,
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
      line("bus {} num: {} is {}, now {}", b->id, b->num,
           b->num < 1 ? "not positive" : "another bus's too", n);
      b->num = n;
    }
  }

  void driver_seats() {
    std::set<int> seated;
    for (Bus& b : s_.buses) {
      if (b.driver_id == -1) continue;
      if (!seated.insert(b.driver_id).second) {
        line("bus {} driver_id: driver {} is on another bus, now none", b.id, b.driver_id);
        b.driver_id = -1;
      }
    }
  }

  // Each leg in the first of the marks that holds it.
  void marks_apart(Contract& c, const char* what) {
    auto marks = marks_of(c);
    for (size_t l = 1; l < marks.size(); ++l) {
      auto& [name, list] = marks[l];
      std::erase_if(*list, [&, name = name](int li) {
        for (size_t m = 0; m < l; ++m) {
          if (!contains(*marks[m].second, li)) continue;
          line("{} {} {}: leg {} is marked twice, dropped here", what, c.id, name, li);
          return true;
        }
        return false;
      });
    }
  }

  // A bus whose job cannot stand loses it: on the road it drives on to where it
  // was heading and is idle there, as after a withdrawn pickup; standing, it is
  // idle at once.
  void drop_job(Bus& b, std::string_view why) {
    line("bus {} job: {}, dropped", b.id, why);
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
      drop_job(b, fmt::format("phase '{}' does not go with state '{}'", phase_text(b.job.phase),
                              to_text(b.state)));
    }
    if (!b.job.has_cid()) return;
    const Contract* c = contract_by_id(b.job.cid);
    if (!c) return;  // stale: the bus cycle lets it go
    if (b.job.li < 0 || static_cast<size_t>(b.job.li) >= c->legs.size()) {
      drop_job(b, fmt::format("contract {} has no leg {}", c->id, b.job.li));
    } else if (b.job.phase == Phase::pickup && c->bus_id != b.id) {
      drop_job(b, fmt::format("a pickup of contract {}, which is on bus {}", c->id, c->bus_id));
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
        line("contract {} doing: no bus works on leg {}, unmarked", c.id, li);
        return true;
      });
    }
  }

  CompanyState& s_;
  Where where_;
  std::vector<int> bus_ids_, driver_ids_;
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
