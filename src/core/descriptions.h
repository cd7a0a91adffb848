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
//   v.when(form, key, field, rule)  a key of one form of the record only
// The rule may be left out where the field's type says all there is.
#pragma once

#include <cstddef>
#include <limits>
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
inline constexpr Range<double> PERCENT{0.0, 100.0};
inline constexpr Range<int64_t> MONEY{-MONEY_MAX, MONEY_MAX};
// What one heading of the books holds: the positive sum of its postings.
inline constexpr Range<int64_t> FIGURE{0, MONEY_MAX};

template <class V, Is<Face> R>
constexpr void describe(V& v, R& f) {
  v.optional("female", f.female);
  v.optional("role", f.role, TEXT);
  v.optional("skin", f.skin, TEXT);
  v.optional("hair", f.hair, TEXT);
  v.optional("hair_style", f.hair_style);
  v.optional("glasses", f.glasses);
  v.optional("mustache", f.mustache);
  v.optional("shirt", f.shirt, TEXT);
}

template <class V, class R>
requires Is<R, Person> || Is<R, Driver>
constexpr void describe_person(V& v, R& p) {
  v("name", p.name, TEXT);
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
  v("skill", d.skill, Range<int>{1, 5});
  v("salary", d.salary);
  v("fatigue", d.fatigue, PERCENT);
}

template <class V, Is<Leg> R>
constexpr void describe(V& v, R& l) {
  v("from", l.from, PLACE);
  v("to", l.to, PLACE);
  v("time", l.time);
}

// A job has three forms, told apart by its phase: no keys at all for no job,
// the phase alone for a trip back to a depot, and a leg's keys around the
// phase for a job on a leg.
template <class V, Is<Job> R>
constexpr void describe(V& v, R& j) {
  const bool leg = j.has_cid();
  v.when(leg, "cid", j.cid);
  v.when(leg, "li", j.li);
  v.when(!j.empty(), "phase", j.phase);
  v.when(leg, "late", j.late, Range<int>{0, WHOLE_MAX});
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
  v("pre", b.pre, Range<int>{0, WHOLE_MAX});
  v("post", b.post, Range<int>{0, WHOLE_MAX});
  v("wait_until", b.wait_until);
  v("job", b.job);
  v("km_today", b.km_today, Range<double>{0.0, std::numeric_limits<double>::max()});
  v.optional("earned_today", b.earned_today);
  v.optional("earned_yesterday", b.earned_yesterday);
}

template <class V, Is<Contract> R>
constexpr void describe(V& v, R& c) {
  v("id", c.id, Id{});
  v("type", c.type, TYPE);
  v("client", c.client);
  v("place", c.place, PLACE);
  v("legs", c.legs);
  v("days", c.days, Weekdays{});
  v("date", c.date);
  v("start", c.start);
  v("end", c.end);
  v("pax", c.pax);
  v("pay", c.pay, Range<int64_t>{0, PAY_MAX});
  v("min_rep", c.min_rep);
  v("expires", c.expires);
  v("bus_id", c.bus_id, Link{Kind::bus});
  // The third strike ends a contract in the minute it falls.
  v("strikes", c.strikes, Range<int>{0, 2});
  // Today's marks; a leg stands in one of them at most (soundness.cpp).
  const LegMarks marks{c.legs.size()};
  v("done", c.done, marks);
  v("missed", c.missed, marks);
  v("doing", c.doing, marks);
  v("complained", c.complained);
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
  v("day", d.day);
  v("opening", d.opening, MONEY);
  describe_figures(v, d);
  v("closing", d.closing, MONEY);
}

template <class V, Is<Ledger> R>
constexpr void describe(V& v, R& l) {
  v.optional("opening", l.opening);
  v("today", l.today);
  v("days", l.days, Newest{Ledger::KEPT_DAYS});
}

template <class V, Is<CompanyState> R>
constexpr void describe(V& v, R& g) {
  v("money", g.money, MONEY);
  v("reputation", g.reputation, PERCENT);
  v("day", g.day, Range<int>{1, WHOLE_MAX});
  v("minute", g.minute, Range<int>{0, 1439});
  v("buses", g.buses, Records{"bus"});
  v("drivers", g.drivers, Records{"driver"});
  v("contracts", g.contracts, Records{"contract"});
  v("offers", g.offers, Records{"offer"});
  v("candidates", g.candidates, Records{"candidate"});
  v("logs", g.logs, Lines{static_cast<size_t>(Game::MAX_LOGS), TEXT_MAX});
  v("next_id", g.next_id, IdCounter{});
  v.optional("today_income", g.today_income, MONEY);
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
  constexpr void flag(const char*, bool) { ++n; }
  template <class T, class Rule = Any>
  constexpr void when(bool, const char*, const T&, Rule = {}) {
    ++n;
  }
};

template <class R>
constexpr size_t key_count() {
  R record{};
  KeyCount count;
  describe(count, record);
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
