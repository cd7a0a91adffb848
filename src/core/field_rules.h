// The rules a record's fields keep, as the records' descriptions name them
// (descriptions.h). A rule says what a sound value is: the soundness check
// asks it of every company the game plays, the loader's mend brings a file's
// values to it, and the reader refuses a text that names no catalogue row.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "records.h"

namespace nw {

// Nothing beyond what the field's type holds.
struct Any {};

// A number from `lo` to `hi`, both included.
template <class T>
struct Range {
  T lo;
  T hi;
  constexpr bool holds(T v) const { return v >= lo && v <= hi; }  // false for NaN
  // The end a value outside is brought to; NaN goes to the low end.
  constexpr T nearest(T v) const { return v > hi ? hi : lo; }
};

// A text that names a row of one of the catalogue's tables, found by `FIND`.
template <auto FIND>
struct Catalogue {
  const char* what;
  static bool known(std::string_view key) { return FIND(key) != nullptr; }
};
template <class Rule>
inline constexpr bool is_catalogue = false;
template <auto FIND>
inline constexpr bool is_catalogue<Catalogue<FIND>> = true;

// A text of at most `max` bytes.
struct Text {
  size_t max;
};

// A number that grows with the minutes of the day: from 0 to `per_minute`
// times the minute.
template <class T>
struct PerMinute {
  T per_minute;
  constexpr Range<T> at(int minute) const { return {T{0}, per_minute * static_cast<T>(minute)}; }
};

// A counter play only raises: from `lo` to `hi`, and a loaded company within
// half of the room (bounds.h), so that play has the rest.
struct Counter {
  int lo;
  int hi;
};

// Another record named by its id, −1 for none. A link names one kind of
// record only: a bus's driver_id is a driver's id, whatever else holds it. A
// link that may outlive its record (`gone`: a job on a contract that has
// ended) names an id handed out, or −1 once the id means nothing.
enum class Kind { bus, driver, contract };
struct Link {
  Kind kind;
  bool gone = false;
};

// The record's own id, and the counter ids are drawn from: ids are positive,
// no two records share one, none is above the counter, and the counter stays
// within ID_MAX with room left.
struct Id {};
struct IdCounter {};

// A bus's number in the fleet: from 1, and no two buses share one.
struct FleetNumber {};

// A position on the city's grid, or each one of a list.
struct InCity {};

// The weekday indexes of a recurring contract: 0 to 6, each once.
struct Weekdays {};

// Indexes of a contract's legs, each once.
struct LegMarks {
  const std::vector<Leg>* legs;
  size_t count() const { return legs->size(); }
};

// Lines of text: at most `lines` of them, each at most `bytes`.
struct Lines {
  size_t lines;
  size_t bytes;
};

// The open districts: districts of the catalogue, each once, the head
// office's among them.
struct OpenDistricts {};

// A list of records, each named by `what` and its id ("bus 12"). One that is
// `disposable` (offers, candidates: the day's end brings new ones) loses an
// entry the reader cannot take rather than the company.
struct Records {
  const char* what;
  bool disposable = false;
};

// A list that keeps its newest `count` entries, oldest first.
struct Newest {
  size_t count;
};

}  // namespace nw
