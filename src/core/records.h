// The keyed records of the company. Members carry the keys the save file uses.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nw {

inline bool contains(const std::vector<int>& list, int value) {
  for (int v : list) {
    if (v == value) return true;
  }
  return false;
}

struct Point {
  double x = 0.0;
  double y = 0.0;
  friend bool operator==(const Point&, const Point&) = default;
};

// A face handed to a portrait may lack keys (the portrait then uses its own
// defaults); every face the game makes has all of them.
struct Face {
  std::optional<bool> female;
  std::optional<std::string> role;
  std::optional<std::string> skin;
  std::optional<std::string> hair;
  std::optional<int> hair_style;
  std::optional<bool> glasses;
  std::optional<bool> mustache;
  std::optional<std::string> shirt;

  bool empty() const {
    return !female && !role && !skin && !hair && !hair_style && !glasses && !mustache && !shirt;
  }
  friend bool operator==(const Face&, const Face&) = default;
};

struct Person {
  std::string name;
  Face face;
  std::optional<std::string> art;  // portrait image set; no person the game makes has one
  friend bool operator==(const Person&, const Person&) = default;
};

// A driver (or hiring candidate) is a person with more keys, usable wherever a
// person is expected.
struct Driver : Person {
  int id = -1;
  int skill = 1;
  int64_t salary = 0;  // won a day
  double fatigue = 0.0;
  friend bool operator==(const Driver&, const Driver&) = default;
};

struct DialogueLine {
  std::optional<Person> who;
  std::string expr = "normal";
  std::string text;
  friend bool operator==(const DialogueLine&, const DialogueLine&) = default;
};

struct Leg {
  std::string from;
  std::string to;
  int time = 0;  // pickup minute of the day at `from`
  friend bool operator==(const Leg&, const Leg&) = default;
};

enum class BusState { idle, move, board, broken };
// `none` is the empty job; `ret` is the job {"phase": "return"}.
enum class Phase { none, pickup, service, ret };

struct Job {
  Phase phase = Phase::none;
  int cid = -1;  // the leg forms only (pickup, service)
  int li = -1;
  int late = 0;

  constexpr bool empty() const { return phase == Phase::none; }
  constexpr bool has_cid() const { return phase == Phase::pickup || phase == Phase::service; }
  static Job for_leg(int cid, int li) { return Job{Phase::pickup, cid, li, 0}; }
  static Job return_trip() { return Job{Phase::ret, -1, -1, 0}; }
  friend bool operator==(const Job&, const Job&) = default;
};

std::string_view to_text(BusState s);
std::string_view to_text(Phase p);
std::optional<BusState> bus_state_from(std::string_view text);
std::optional<Phase> phase_from(std::string_view text);  // "" is not a phase

struct Bus {
  int id = -1;
  int num = 0;
  std::string model;
  int driver_id = -1;
  double condition = 100.0;
  std::string loc = "depot";
  std::string target = "depot";
  Point pos;
  Point prev;
  BusState state = BusState::idle;
  std::vector<Point> wps;
  int pre = 0;
  int post = 0;
  int wait_until = 0;
  Job job;
  double km_today = 0.0;
  int64_t earned_today = 0;  // what its trips were paid, won
  int64_t earned_yesterday = 0;
  friend bool operator==(const Bus&, const Bus&) = default;
};

// An offer, and the same record once accepted.
struct Contract {
  int id = -1;
  std::string type;
  Person client;
  std::string place;
  std::vector<Leg> legs;
  std::vector<int> days;  // weekday indexes of a recurring contract
  int date = 0;           // 0: recurring; otherwise the one day it runs
  int start = 0;
  int end = 0;
  int pax = 0;
  int64_t pay = 0;  // per leg, a multiple of 1,000
  int min_rep = 0;
  int expires = 0;
  int bus_id = -1;
  int strikes = 0;
  std::vector<int> done;
  std::vector<int> missed;
  std::vector<int> doing;
  int complained = 0;    // day of the last complaint
  bool renewal = false;  // written to the file only when true

  // Whether leg `li` carries one of today's marks.
  bool marked(int li) const {
    return contains(done, li) || contains(missed, li) || contains(doing, li);
  }
  friend bool operator==(const Contract&, const Contract&) = default;
};

struct TimetableEntry {
  int cid = -1;
  int li = -1;
  int time = 0;
  std::string from;
  std::string to;
  int pax = 0;
  friend bool operator==(const TimetableEntry&, const TimetableEntry&) = default;
};

struct NextRun {
  int day = 0;
  TimetableEntry leg;
};

struct Penalty {
  int64_t fine = 0;
  double rep = 0.0;
};

// A trip as the clash rule sees it: a contract's leg or a timetable entry.
// It only looks at the record it was made from, which must outlive it.
struct Trip {
  int time = 0;
  std::string_view from;
  std::string_view to;
  Trip(const Leg& l) : time(l.time), from(l.from), to(l.to) {}
  Trip(const TimetableEntry& e) : time(e.time), from(e.from), to(e.to) {}
};

// The first pair of trips one bus cannot serve one after the other on time.
struct Clash {
  int day = 0;
  int time = 0;       // pickup of the earlier trip
  int next_time = 0;  // pickup of the trip the bus cannot reach
  int late = 0;       // whole minutes the bus would come late for it
  friend bool operator==(const Clash&, const Clash&) = default;
};

}  // namespace nw
