// The one state object of the company and every rule that changes it.
// Screens read the public fields and change the state only through operations.
// Operations look records up by id each time; refusals are toasts, never errors.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "company_state.h"
#include "event.h"
#include "records.h"
#include "rng.h"
#include "timetable.h"

namespace nw {

class Game : public CompanyState {
 public:
  static constexpr double MIN_PER_SEC = 10.0;
  static constexpr double BASE_SPEED = 0.5;
  static constexpr int BOARD_MIN = 5;
  static constexpr int LATE_OK = 10;
  static constexpr int MISS_AFTER = 45;
  static constexpr int MAX_LOGS = 60;
  static constexpr int MAX_STEPS_PER_FRAME = 200;
  static constexpr int64_t BANKRUPT_BELOW = -5'000'000;
  static constexpr int64_t STARTING_MONEY = 10'000'000;

  // `default_save_path` is the file "save.json" in the per-user data
  // directory; the platform layer resolves it. BUS_SAVE, when not empty, wins.
  explicit Game(std::string default_save_path = "save.json");

  // ---- the company's fields: CompanyState; the run's own ----
  int speed = 1;
  bool started = false;
  bool dialog_open = false;
  double frac = 0.0;
  double _acc = 0.0;
  std::string save_path;
  Rng rng;
  const Person manager;
  // Where the game's own progress lines ("NEW_GAME", "DAY_END {...}") go.
  std::ostream* out;

  // ---- events ----
  Event<> changed;
  Event<> ticked;
  Event<const std::vector<DialogueLine>&> say;
  Event<const std::string&> toast;
  Event<const DialogueLine&> notify;
  Event<const std::string&> log_added;

  // ---- records, lookups, timetables ----
  int _new_id();
  Bus _make_bus(std::string_view model);
  Driver _make_driver(int skill);
  Bus* bus_by_id(int id);
  const Bus* bus_by_id(int id) const;
  Driver* driver_by_id(int id);
  const Driver* driver_by_id(int id) const;
  Contract* contract_by_id(int id);
  const Contract* contract_by_id(int id) const;
  Driver* driver_of(const Bus& bus);
  const Driver* driver_of(const Bus& bus) const;
  Bus* bus_of_driver(int driver_id);
  const Bus* bus_of_driver(int driver_id) const;
  int seats(const Bus& bus) const;
  int max_seats() const;
  std::string bus_label(const Bus& bus) const;
  bool runs_on(const Contract& c, int d) const;
  bool is_depot(std::string_view place) const;
  bool is_unlocked(std::string_view district) const;
  std::string nearest_depot(std::string_view from) const;
  double _leg_km(std::string_view a, std::string_view b) const;
  int est_minutes(std::string_view a, std::string_view b) const;
  std::vector<TimetableEntry> legs_for(const Bus& bus, int d) const;
  std::optional<TimetableEntry> _next_leg(const Bus& bus) const;
  std::optional<NextRun> next_run(const Bus& bus) const;
  std::string when_text(int d, int t) const;
  void add_log(const std::string& message);
  void _notify(const std::vector<DialogueLine>& lines);

  // ---- clock ----
  void update(double delta);
  void set_speed(int s);
  bool _is_quiet() const;
  void _step_minute();

  // ---- leg settlement ----
  void _complete_leg(Bus& bus);
  void _check_missed();
  void _check_strikes(int contract_id);
  void _start_day();

  // ---- bus cycle ----
  void _step_bus(Bus& bus);
  void _start_move(Bus& bus, const std::string& to);
  double _speed_now(const Driver& driver) const;
  void _advance(Bus& bus, Driver* driver);
  void _arrive(Bus& bus);
  std::string bus_status_text(const Bus& bus) const;

  // ---- offers ----
  std::vector<std::string> available_types() const;
  Contract _make_offer(std::string_view type);
  Person _client_for(std::string_view type, std::string_view place);
  std::vector<std::string> _locs(const std::vector<std::string_view>& kinds,
                                 std::string_view near = {});
  template <class T>
  const T& _pick(const std::vector<T>& list) {
    return list[static_cast<size_t>(rng.below(list.size()))];
  }
  int _next_weekend();

  // ---- contract desk ----
  std::string conflict_text(const Bus& bus) const;
  void accept_offer(int offer_id);
  int start_if_accepted(const Contract& offer) const;
  std::string _accept_line(const Contract& c) const;
  Penalty cancel_penalty(const Contract& c) const;
  bool _ran_today(const Contract& c) const;
  void cancel_contract(int contract_id);
  void decline_offer(int offer_id);
  void assign_bus(int contract_id, int bus_id);
  void _cancel_job_if_needed(Bus& bus);

  // ---- fleet, staff, districts ----
  void buy_bus(std::string_view model);
  void sell_bus(int bus_id);
  int64_t maintain_cost(const Bus& bus) const;
  void maintain(int bus_id);
  void assign_driver(int bus_id, int driver_id);
  int64_t hire_fee(const Driver& driver) const;
  void hire(int candidate_id);
  void fire(int driver_id);
  void driver_talk(int driver_id);
  void _refresh_candidates();
  std::string unlock_block_reason(std::string_view district) const;
  void unlock_district(std::string_view district);

  // ---- lifecycle and save file ----
  void start();
  void new_game();
  bool save_game();  // true when the file on disk now holds this company
  bool load_game();  // true when a saved game was taken over
  static nlohmann::json _intify(const nlohmann::json& value);
  void _autosave();

  // ---- day end ----
  void _end_day();

  // ---- advisor and help ----
  void advice();
  void help();

  // The line-of-dialogue builders every rule uses.
  DialogueLine line(const Person& who, std::string expr, std::string text) const {
    return DialogueLine{who, std::move(expr), std::move(text)};
  }
  DialogueLine manager_line(std::string expr, std::string text) const {
    return line(manager, std::move(expr), std::move(text));
  }

  // Today's timetable index. Outside a minute every use checks it against the
  // contracts; inside one (and inside the quiet test) it is checked once, and
  // anything that changes the contracts there marks it with _schedule_changed.
  const TodaySchedule& _today() const;
  void _schedule_changed() const { _schedule.invalidate(); }
  // The contract a slot of the index names, or nullptr when it is gone.
  Contract* _slot_contract(const TodaySchedule::Slot& s);
  const Contract* _slot_contract(const TodaySchedule::Slot& s) const;

 private:
  friend class SchedulePin;
  mutable TodaySchedule _schedule;
  mutable int _schedule_pins = 0;
  // Where each bus's driver stood in `drivers` when last looked up, by bus
  // position; checked against the id on every use, so it is never wrong.
  mutable std::vector<size_t> _driver_hint;
};

// Holds the timetable index checked for a stretch of rules that cannot change
// the contracts but through operations that mark it.
class SchedulePin {
 public:
  explicit SchedulePin(const Game& g) : g_(g) {
    g_._today();
    ++g_._schedule_pins;
  }
  ~SchedulePin() { --g_._schedule_pins; }
  SchedulePin(const SchedulePin&) = delete;
  SchedulePin& operator=(const SchedulePin&) = delete;

 private:
  const Game& g_;
};

// Reputation stays within 0 to 100.
double clamp_rep(double r);
// "Rounded": halves away from zero. "Truncated": toward zero.
int64_t round_half_away(double v);
int64_t trunc_whole(double v);

}  // namespace nw
