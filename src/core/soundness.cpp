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
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "descriptions.h"
#include "game.h"

namespace nw {

namespace {

// A bus's number in the fleet.
constexpr Range<int> FLEET_NUMBERS{1, WHOLE_MAX};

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
  template <class Form, class T, class Rule = Any>
  [[gnu::always_inline]] void when(Form form, const char* key, T& v, Rule rule = {}) {
    if (form()) visit(key, v, rule);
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
    books();
    fleet_numbers();
    driver_seats();
    for (const Contract& c : g_.contracts) marks_apart(c, "contract");
    for (const Contract& c : g_.offers) marks_apart(c, "offer");
    for (const Bus& b : g_.buses) job(b);
    one_bus_a_leg();
    legs_under_way();
    return first_;
  }

  // ---- the rules of the descriptions ----

  bool done() const { return broken_at_ != nullptr || first_.has_value(); }

  template <class T>
  void field(const char*, const T&, Any) {}
  // The rules that ask a comparison or two are inlined into the walk: the
  // runner checks every minute.
  template <class T>
  [[gnu::always_inline]] void field(const char*, const T& v, const Range<T>& r) {
    if (!r.holds(v)) broke(&v, "{} is outside {} to {}", v, r.lo, r.hi);
  }
  template <class T>
  [[gnu::always_inline]] void field(const char* key, const T& v, PerMinute<T> p) {
    field(key, v, p.at(g_.minute));
  }
  [[gnu::always_inline]] void field(const char* key, const int& v, Counter c) {
    field(key, v, Range<int>{c.lo, c.hi});
  }
  template <auto FIND>
  void field(const char*, const std::string& v, const Catalogue<FIND>& c) {
    if (!c.known(v)) broke(&v, "'{}' is not a {}", v, c.what);
  }
  [[gnu::always_inline]] void field(const char*, const std::string& v, Text t) {
    if (v.size() > t.max) broke(&v, "of {} bytes, more than {}", v.size(), t.max);
  }
  void field(const char*, const int& id, Link l) {
    if (id == -1) return;
    if (l.gone) {
      if (id < 1 || id > g_.next_id) broke(&id, "{} is no id handed out", id);
    } else if (!linked(l.kind, id)) {
      broke(&id, "{} names no {}", id, kind_name(l.kind));
    }
  }
  [[gnu::always_inline]] void field(const char*, const Point& p, InCity) {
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
      if (li < 0 || static_cast<size_t>(li) >= m.count()) {
        broke(&marks, "holds leg {}, but it has {} legs", li, m.count());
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
    if (g_.next_id < 1 || g_.next_id > ID_MAX) {
      fail("next_id {} is outside 1 to {}", g_.next_id, ID_MAX);
    }
    if (first_ || l_.distinct()) return;
    std::vector<std::pair<int, const char*>> all;
    each_id([&](int id, const char* what) { all.push_back({id, what}); });
    if (const auto* twice = first_repeat(all)) {
      const auto& next = *(twice + 1);
      fail("id {} is used by a {} and by a {}", twice->first, twice->second, next.second);
    }
  }

  // The books add up to the money, and their days are the company's: the last
  // closed one is the day before today.
  void books() {
    if (auto fault = ledger_fault(g_.ledger, g_.money)) fail("{}", *fault);
    const std::vector<ClosedDay>& days = g_.ledger.days;
    if (!days.empty() && days.back().day != g_.day - 1) {
      fail("the books' last closed day is day {}, not the day before day {}", days.back().day,
           g_.day);
    }
  }

  void fleet_numbers() {
    l_.values.clear();
    for (const Bus& b : g_.buses) {
      if (!FLEET_NUMBERS.holds(b.num)) {
        fail("bus {}: fleet number {} is outside {} to {}", b.id, b.num, FLEET_NUMBERS.lo,
             FLEET_NUMBERS.hi);
      }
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

  // A leg is served by one bus at most, and paid once.
  void one_bus_a_leg() {
    for (size_t i = 1; i < l_.jobs.size(); ++i) {
      const auto [cid, li] = l_.jobs[i];
      if (l_.jobs[i - 1] == l_.jobs[i] && contract_by_id(cid)) {
        fail("contract {}: leg {} is served by two buses", cid, li);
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
    merge_copies();
    raise_counter();
    // A link to no record of its kind goes before any record is numbered
    // anew, so that no new number comes to mean what it never named.
    index();
    FieldWalk<Mender, true> walk(*this, &where_);
    describe(walk, s_);
    ids();
    books();
    fleet_numbers();
    driver_seats();
    for (Contract& c : s_.contracts) marks_apart(c, "contract");
    for (Contract& c : s_.offers) marks_apart(c, "offer");
    for (Bus& b : s_.buses) job(b);
    one_bus_a_leg();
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
  template <class T>
  void field(const char* key, T& v, PerMinute<T> p) {
    field(key, v, p.at(s_.minute));
  }
  void field(const char* key, int& v, Counter c) {
    field(key, v, Range<int>{c.lo, loaded_max(c.hi)});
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
    if (id == -1) return;
    if (l.gone) {
      if ((id >= 1 && id <= s_.next_id) || linked(l.kind, id)) return;
      mended("{} is no id handed out, now none", id);
    } else {
      if (linked(l.kind, id)) return;
      mended("{} names no {}, now none", id, kind_name(l.kind));
    }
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
      if (li < 0 || static_cast<size_t>(li) >= m.count()) {
        mended("leg {} is not one of its {} legs, dropped", li, m.count());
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

  // The money is the player's; the books are its history. The closed days are
  // the days before the company's, the last of them yesterday. Books that do
  // not add up to the money keep every day's figures, and their balances are
  // restated from the money back, from the newest day that breaks: the days
  // after it stand as they were.
  void books() {
    align_closed_days();
    restate_balances();
  }

  void align_closed_days() {
    std::vector<ClosedDay>& days = s_.ledger.days;
    const int last = s_.day - 1;  // the day the last closed one must be
    const int n = static_cast<int>(days.size());
    bool aligned = true;
    for (int i = 0; i < n; ++i)
      aligned = aligned && days[static_cast<size_t>(i)].day == last - n + 1 + i;
    if (aligned) return;
    // Days before the first have no place.
    const int none_before = std::max(0, n - last);
    const std::string was =
        fmt::format("company ledger.days: days {} to {} closed in a company on day {}",
                    days.front().day, days.back().day, s_.day);
    if (none_before == n) {
      line("{}, which has closed none yet: dropped", was);
    } else {
      line("{}, numbered {} to {}{}", was, last - n + 1 + none_before, last,
           none_before > 0 ? fmt::format(", the oldest {} dropped", none_before) : "");
    }
    days.erase(days.begin(), days.begin() + none_before);
    for (size_t i = 0; i < days.size(); ++i) {
      days[i].day = last - static_cast<int>(days.size() - 1 - i);
    }
  }

  void restate_balances() {
    Ledger& l = s_.ledger;
    const auto fault = ledger_fault(l, s_.money);
    if (!fault) return;
    // The day's postings must leave the money where a save holds it from an
    // opening a save holds.
    if (!MONEY.holds(s_.money - l.today.net())) {
      line("company ledger.today: postings of {} cannot have led to the money {}, cleared",
           l.today.net(), s_.money);
      l.today = DayFigures{};
    }
    l.opening = s_.money - l.today.net();
    int64_t closing = *l.opening;
    std::optional<int> newest_restated;
    size_t kept_from = 0;
    for (size_t i = l.days.size(); i-- > 0;) {
      ClosedDay& d = l.days[i];
      const int64_t opening = closing - d.net();
      if (!MONEY.holds(opening)) {
        kept_from = i + 1;
        break;
      }
      if ((d.opening != opening || d.closing != closing) && !newest_restated)
        newest_restated = d.day;
      d.opening = opening;
      d.closing = closing;
      closing = opening;
    }
    std::string how = fmt::format("the day now opens with {}", *l.opening);
    if (newest_restated)
      how += fmt::format(", the balances of day {} and before restated from it", *newest_restated);
    if (kept_from > 0) {
      how +=
          fmt::format(", the {} days up to day {} dropped: no balance a save holds leads to them",
                      kept_from, l.days[kept_from - 1].day);
      l.days.erase(l.days.begin(), l.days.begin() + static_cast<std::ptrdiff_t>(kept_from));
    }
    line("company ledger: {}; {}", *fault, how);
  }

  // An exact copy of a record is that record once more: kept, it would be a
  // bus for nothing, a second salary, a contract served twice. A candidate
  // who is an employed driver's copy is that driver, an offer that is a
  // contract's copy that contract.
  void merge_copies() {
    merge_copies(s_.buses, "bus");
    merge_copies(s_.drivers, "driver");
    merge_copies(s_.contracts, "contract");
    merge_copies(s_.candidates, "candidate", &s_.drivers, "driver");
    merge_copies(s_.offers, "offer", &s_.contracts, "contract");
  }

  // Copies share their id: only records of one id are compared.
  template <class R>
  void merge_copies(std::vector<R>& list, const char* what, const std::vector<R>* kept = nullptr,
                    const char* kept_what = nullptr) {
    std::vector<const R*> earlier;  // by id, in list order among one id
    if (kept) {
      for (const R& r : *kept) earlier.push_back(&r);
    }
    std::stable_sort(earlier.begin(), earlier.end(),
                     [](const R* a, const R* b) { return a->id < b->id; });
    const size_t kept_count = earlier.size();
    std::vector<bool> copy(list.size(), false);
    std::vector<size_t> order(list.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return list[a].id < list[b].id; });
    for (size_t k = 0; k < order.size(); ++k) {
      const R& r = list[order[k]];
      const auto is_copy = [&r](const R* e) { return *e == r; };
      const auto same_id = std::equal_range(
          earlier.begin(), earlier.begin() + static_cast<std::ptrdiff_t>(kept_count), &r,
          [](const R* a, const R* b) { return a->id < b->id; });
      if (std::any_of(same_id.first, same_id.second, is_copy)) {
        copy[order[k]] = true;
        line("{} {}: an exact copy of a {}, merged into it", what, r.id, kept_what);
        continue;
      }
      for (size_t e = k; e-- > 0 && list[order[e]].id == r.id;) {
        if (!copy[order[e]] && list[order[e]] == r) {
          copy[order[k]] = true;
          line("{} {}: an exact copy of another {}, merged into it", what, r.id, what);
          break;
        }
      }
    }
    size_t i = 0;
    std::erase_if(list, [&](const R&) { return copy[i++]; });
  }

  // The counter rises to the highest id in use, so that no record has to give
  // its id up for it.
  void raise_counter() {
    if (s_.next_id < 1) {
      line("company next_id: {} is not positive, now 1", s_.next_id);
      s_.next_id = 1;
    }
    int highest = s_.next_id;
    each_record([&](const auto& r, std::optional<Kind>) { highest = std::max(highest, r.id); });
    if (highest == s_.next_id) return;
    line("company next_id: {} is below the id {} in use, now {}", s_.next_id, highest, highest);
    s_.next_id = highest;
  }

  // Every record keeps its id where it can: a record whose id is not
  // positive, or held by a record before it, draws a new one, and the links
  // of its kind follow it unless a record of its own kind holds the id first
  // (a driver_id names a driver, whatever else holds the number). A counter
  // past the room a loaded company keeps numbers every record anew instead,
  // none dropped.
  void ids() {
    if (s_.next_id > loaded_max(ID_MAX)) {
      number_anew();
      return;
    }
    std::set<int> taken;
    std::array<std::set<int>, 3> first_of;  // by kind: the ids its records held first
    each_record([&](auto& r, std::optional<Kind> kind) {
      const int was = r.id;
      if (was >= 1 && taken.insert(was).second) {
        if (kind) first_of[static_cast<size_t>(*kind)].insert(was);
        return;
      }
      r.id = ++s_.next_id;
      taken.insert(r.id);
      const bool follow =
          kind && was != -1 && first_of[static_cast<size_t>(*kind)].insert(was).second;
      if (follow) relink(*kind, [&](int id) { return id == was ? r.id : id; });
      line("{} {} id: {}, now {}{}", what_of(r, kind), was,
           was < 1 ? "not positive" : "already used by another record", r.id,
           follow ? ", the links to it follow" : "");
    });
  }

  // Numbered anew from 1, in the order of the ids they had; each kind's links
  // follow the first record of that kind with the old id, and a link to no
  // record of its kind names none.
  void number_anew() {
    struct Entry {
      int old_id;
      int* id;
      std::optional<Kind> kind;
    };
    std::vector<Entry> all;
    each_record([&](auto& r, std::optional<Kind> kind) { all.push_back({r.id, &r.id, kind}); });
    std::stable_sort(all.begin(), all.end(),
                     [](const Entry& a, const Entry& b) { return a.old_id < b.old_id; });
    std::array<std::map<int, int>, 3> renamed;  // by kind: old id → new
    int n = 0;
    for (Entry& e : all) {
      *e.id = ++n;
      if (e.kind) renamed[static_cast<size_t>(*e.kind)].emplace(e.old_id, n);
    }
    for (size_t k = 0; k < renamed.size(); ++k) {
      relink(static_cast<Kind>(k), [&](int id) {
        const auto it = renamed[k].find(id);
        return it == renamed[k].end() ? -1 : it->second;
      });
    }
    line(
        "company next_id: {} leaves no room for the ids play hands out, every record numbered "
        "anew from 1 to {}",
        s_.next_id, n);
    s_.next_id = std::max(n, 1);
  }

  // Every record that holds an id, in the order the ids are kept, with the
  // kind of record links name it as.
  template <class F>
  void each_record(F each) {
    for (Bus& b : s_.buses) each(b, std::optional{Kind::bus});
    for (Driver& d : s_.drivers) each(d, std::optional{Kind::driver});
    for (Contract& c : s_.contracts) each(c, std::optional{Kind::contract});
    for (Driver& d : s_.candidates) each(d, std::optional<Kind>{});
    for (Contract& c : s_.offers) each(c, std::optional<Kind>{});
  }
  template <class R>
  const char* what_of(const R&, std::optional<Kind> kind) const {
    if (kind) return kind_name(*kind).data();
    return std::is_same_v<R, Driver> ? "candidate" : "offer";
  }

  // Every link of a kind, given what it names now.
  template <class F>
  void relink(Kind kind, F to) {
    switch (kind) {
      case Kind::bus:
        for (Contract& c : s_.contracts) c.bus_id = c.bus_id == -1 ? -1 : to(c.bus_id);
        for (Contract& c : s_.offers) c.bus_id = c.bus_id == -1 ? -1 : to(c.bus_id);
        return;
      case Kind::driver:
        for (Bus& b : s_.buses) b.driver_id = b.driver_id == -1 ? -1 : to(b.driver_id);
        return;
      case Kind::contract:
        for (Bus& b : s_.buses) {
          if (b.job.has_cid() && b.job.cid != -1) b.job.cid = to(b.job.cid);
        }
        return;
    }
  }

  // The rule of a bought bus: the smallest number from 1 that no other bus has.
  void fleet_numbers() {
    std::set<int> used;
    std::vector<Bus*> again;
    for (Bus& b : s_.buses) {
      if (FLEET_NUMBERS.holds(b.num) && used.insert(b.num).second) continue;
      again.push_back(&b);
    }
    for (Bus* b : again) {
      int n = 1;
      while (used.count(n)) ++n;
      used.insert(n);
      line("bus {} num: {} is {}, now {}", b->id, b->num,
           FLEET_NUMBERS.holds(b->num)
               ? "another bus's too"
               : fmt::format("outside {} to {}", FLEET_NUMBERS.lo, FLEET_NUMBERS.hi),
           n);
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

  // Of two buses on one leg, the one later in the fleet lets it go.
  void one_bus_a_leg() {
    std::set<std::pair<int, int>> served;
    for (Bus& b : s_.buses) {
      if (!b.job.has_cid() || !contract_by_id(b.job.cid)) continue;
      if (!served.insert({b.job.cid, b.job.li}).second) {
        drop_job(b, fmt::format("leg {} of contract {} is another bus's", b.job.li, b.job.cid));
      }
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
