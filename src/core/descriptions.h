// Every record of the company described once: the key of each field, in the
// order the game writes them, and the rule its value keeps (field_rules.h).
// The save's writer and reader, the soundness check and the loader's mend all
// walk these descriptions, so that a field's key and its range are stated
// here alone; a field a description leaves out does not compile.
//
// A visitor `v` is called once per key:
//   v(key, field, rule)             a key every file has
//   v.optional(key, field, rule)    a key older files lack: the field keeps its
//                                   default, and an empty std::optional is not written
//   v.flag(key, field)              a boolean written only when true
//   v.when(form, key, field, rule)  a key of one form of the record only: `form()`
//                                   tells whether the record has that form
// The rule may be left out where the field's type says all there is.
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string_view>
#include <type_traits>
#include <vector>

#include "company_state.h"
#include "data.h"
#include "field_count.h"
#include "field_rules.h"
#include "game.h"

namespace nw {

template <class R, class T>
concept Is = std::same_as<std::remove_const_t<R>, T>;

inline constexpr Catalogue<find_loc> PLACE{"place"};
inline constexpr Catalogue<find_model> MODEL{"bus model"};
inline constexpr Catalogue<find_type> TYPE{"contract type"};
inline constexpr Catalogue<find_district> DISTRICT_KEY{"district"};

inline constexpr Text TEXT{TEXT_MAX};
inline constexpr Text NAME{PERSON_NAME_MAX};
inline constexpr Range<double> PERCENT{0.0, 100.0};
inline constexpr Range<int64_t> MONEY{-MONEY_MAX, MONEY_MAX};
// What one heading of the books holds: the positive sum of its postings.
inline constexpr Range<int64_t> FIGURE{0, MONEY_MAX};
inline constexpr Range<int> MINUTE_OF_DAY{0, MINUTES_A_DAY - 1};
// A day of the company's calendar, 0 where a contract's field names none.
inline constexpr Range<int> DAY_OR_NONE{0, DAY_MAX};
inline constexpr Range<int> INDEX{0, WHOLE_MAX};

// The most passengers a contract type asks for, and the longest a bus stands
// at a place: what play can reach of a contract's pax and a bus's pre and post.
inline constexpr int PAX_MAX = [] {
  int most = 0;
  for (const ContractType& t : CONTRACT_TYPES) most = std::max(most, t.pax_max);
  return most;
}();
static_assert(STANDING_MAX == [] {
  int most = 0;
  for (const Location& l : LOCATIONS) most = std::max(most, l.extra);
  return most;
}());
// The portraits' hair styles (data.cpp, portrait.cpp).
inline constexpr Range<int> HAIR_STYLE{0, 4};

template <class V, Is<Face> R>
constexpr void describe(V& v, R& f) {
  v.optional("female", f.female);
  v.optional("role", f.role, TEXT);
  v.optional("skin", f.skin, TEXT);
  v.optional("hair", f.hair, TEXT);
  v.optional("hair_style", f.hair_style, HAIR_STYLE);
  v.optional("glasses", f.glasses);
  v.optional("mustache", f.mustache);
  v.optional("shirt", f.shirt, TEXT);
}

template <class V, class R>
requires Is<R, Person> || Is<R, Driver>
constexpr void describe_person(V& v, R& p) {
  v("name", p.name, NAME);
  v("face", p.face);
  v.optional("art", p.art, TEXT);
}

template <class V, Is<Person> R>
constexpr void describe(V& v, R& p) {
  describe_person(v, p);
}

template <class V, Is<Driver> R>
constexpr void describe(V& v, R& d) {
  v("id", d.id, Id{});
  describe_person(v, d);
  v("skill", d.skill, Range<int>{SKILL_MIN, SKILL_MAX});
  v("salary", d.salary, Range<int64_t>{0, SALARY_MAX});
  v("fatigue", d.fatigue, PERCENT);
}

template <class V, Is<Leg> R>
constexpr void describe(V& v, R& l) {
  v("from", l.from, PLACE);
  v("to", l.to, PLACE);
  v("time", l.time, MINUTE_OF_DAY);
}

// A job has three forms, told apart by its phase: no keys at all for no job,
// the phase alone for a trip back to a depot, and a leg's keys around the
// phase for a job on a leg.
template <class V, Is<Job> R>
constexpr void describe(V& v, R& j) {
  const auto leg = [&j] { return j.has_cid(); };
  v.when(leg, "cid", j.cid, Link{Kind::contract, true});
  v.when(leg, "li", j.li, INDEX);
  v.when([&j] { return !j.empty(); }, "phase", j.phase);
  v.when(leg, "late", j.late, MINUTE_OF_DAY);
}

// The key a reader looks at first to know which form a record has.
template <class R>
inline constexpr const char* FORM_KEY = nullptr;
template <>
inline constexpr const char* FORM_KEY<Job> = "phase";

template <class V, Is<Bus> R>
constexpr void describe(V& v, R& b) {
  v("id", b.id, Id{});
  v("num", b.num, FleetNumber{});
  v("model", b.model, MODEL);
  v("driver_id", b.driver_id, Link{Kind::driver});
  v("condition", b.condition, PERCENT);
  v("loc", b.loc, PLACE);
  v("target", b.target, PLACE);
  v("pos", b.pos, InCity{});
  v("prev", b.prev, InCity{});
  v("state", b.state);
  v("wps", b.wps, InCity{});
  v("pre", b.pre, Range<int>{0, STANDING_MAX});
  v("post", b.post, Range<int>{0, STANDING_MAX});
  v("wait_until", b.wait_until, Range<int>{0, WAIT_UNTIL_MAX});
  v("job", b.job);
  v("km_today", b.km_today, PerMinute<double>{KM_A_MINUTE_MAX});
  v.optional("earned_today", b.earned_today, PerMinute<int64_t>{EARNED_A_MINUTE_MAX});
  v.optional("earned_yesterday", b.earned_yesterday, Range<int64_t>{0, EARNED_A_DAY_MAX});
}

template <class V, Is<Contract> R>
constexpr void describe(V& v, R& c) {
  v("id", c.id, Id{});
  v("type", c.type, TYPE);
  v("client", c.client);
  v("place", c.place, PLACE);
  v("legs", c.legs);
  v("days", c.days, Weekdays{});
  v("date", c.date, DAY_OR_NONE);
  v("start", c.start, DAY_OR_NONE);
  v("end", c.end, DAY_OR_NONE);
  v("pax", c.pax, Range<int>{0, PAX_MAX});
  v("pay", c.pay, Range<int64_t>{0, PAY_MAX});
  v("min_rep", c.min_rep, Range<int>{0, 100});
  v("expires", c.expires, DAY_OR_NONE);
  v("bus_id", c.bus_id, Link{Kind::bus});
  // The third strike ends a contract in the minute it falls.
  v("strikes", c.strikes, Range<int>{0, 2});
  // Today's marks; a leg stands in one of them at most (soundness.cpp).
  const LegMarks marks{&c.legs};
  v("done", c.done, marks);
  v("missed", c.missed, marks);
  v("doing", c.doing, marks);
  v("complained", c.complained, DAY_OR_NONE);
  v.flag("renewal", c.renewal);
}

template <class V, class R>
requires Is<R, DayFigures> || Is<R, ClosedDay>
constexpr void describe_figures(V& v, R& f) {
  // Each heading's word is a literal, so its text ends as a key must.
  for (const PostingRow& row : POSTING_TABLE) v(row.key.data(), f.*row.column, FIGURE);
}

template <class V, Is<DayFigures> R>
constexpr void describe(V& v, R& f) {
  describe_figures(v, f);
}

template <class V, Is<ClosedDay> R>
constexpr void describe(V& v, R& d) {
  v("day", d.day, Range<int>{1, DAY_MAX});
  v("opening", d.opening, MONEY);
  describe_figures(v, d);
  v("closing", d.closing, MONEY);
}

template <class V, Is<Ledger> R>
constexpr void describe(V& v, R& l) {
  v.optional("opening", l.opening, MONEY);
  v("today", l.today);
  v("days", l.days, Newest{Ledger::KEPT_DAYS});
}

template <class V, Is<CompanyState> R>
constexpr void describe(V& v, R& g) {
  v("money", g.money, MONEY);
  v("reputation", g.reputation, PERCENT);
  v("day", g.day, Counter{1, DAY_MAX});
  v("minute", g.minute, MINUTE_OF_DAY);
  v("buses", g.buses, Records{"bus"});
  v("drivers", g.drivers, Records{"driver"});
  v("contracts", g.contracts, Records{"contract"});
  v("offers", g.offers, Records{"offer", true});
  v("candidates", g.candidates, Records{"candidate", true});
  v("logs", g.logs, Lines{static_cast<size_t>(Game::MAX_LOGS), TEXT_MAX});
  v("next_id", g.next_id, IdCounter{});
  v.optional("today_income", g.today_income, Range<int64_t>{0, MONEY_MAX});
  v.optional("unlocked", g.unlocked, OpenDistricts{});
  v.optional("ledger", g.ledger);
}

template <class T>
struct is_vector : std::false_type {};
template <class T>
struct is_vector<std::vector<T>> : std::true_type {};
template <class T>
struct is_optional : std::false_type {};
template <class T>
struct is_optional<std::optional<T>> : std::true_type {};

// Whether `T` is a record with a description.
template <class T>
concept Described = requires(T& r, Any& v) {
  describe(v, r);
};

// ---- every field has its key ----
//
// A field a description left out would be lost at every save without a word:
// each record's keys are counted against its fields when the game is built.

struct KeyCount {
  size_t n = 0;
  template <class T, class Rule = Any>
  constexpr void operator()(const char*, const T&, Rule = {}) {
    ++n;
  }
  template <class T, class Rule = Any>
  constexpr void optional(const char*, const T&, Rule = {}) {
    ++n;
  }
  constexpr void flag(const char*, const bool&) { ++n; }
  template <class Form, class T, class Rule = Any>
  constexpr void when(Form, const char*, const T&, Rule = {}) {
    ++n;
  }
};

// Only named, never read, while its keys are counted.
template <class R>
inline const R COUNTED{};

template <class R>
constexpr size_t key_count() {
  KeyCount count;
  describe(count, COUNTED<R>);
  return count.n;
}

// A record that extends another (a driver is a person) holds the other's keys
// in place of the one field its base counts as.
template <class R>
constexpr size_t fields_with_keys() {
  if constexpr (std::is_base_of_v<Person, R> && !std::is_same_v<Person, R>) {
    return field_count<R>() - 1 + key_count<Person>();
  } else if constexpr (std::is_base_of_v<DayFigures, R> && !std::is_same_v<DayFigures, R>) {
    return field_count<R>() - 1 + key_count<DayFigures>();
  } else {
    return field_count<R>();
  }
}

template <class... R>
constexpr bool every_field_has_its_key() {
  return ((key_count<R>() == fields_with_keys<R>()) && ...);
}

static_assert(every_field_has_its_key<Face, Person, Driver, Leg, Job, Bus, Contract, DayFigures,
                                      ClosedDay, Ledger, CompanyState>(),
              "every field of a record needs its key in the record's description");

}  // namespace nw
