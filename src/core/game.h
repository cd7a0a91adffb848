// The one state object of the company and every rule that changes it.
// Screens read the public fields and change the state only through operations.
// Operations look records up by id each time; each says what it did (an
// Outcome), and a refusal the player must hear is a toast, never an error.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "company_state.h"
#include "event.h"
#include "outcome.h"
#include "records.h"
#include "rng.h"
#include "save_io.h"
#include "save_pace.h"
#include "timetable.h"

namespace nw {

// How far and how strictly `Game::clash_if_added` looks.
struct ClashScan {
  int from_day = 0;
  int to_day = 0;
  int slack = 0;                  // minutes asked beyond the clash rule between two trips
  bool added_pairs_only = false;  // skip pairs of two trips the bus has already
};

// Whether a bus can take a contract, and when it cannot, the first reason the
// player should hear.
struct BusFit {
  enum Kind { fits, too_small, no_driver, clash };
  Kind kind = fits;
  std::optional<Clash> first_clash;  // for `clash`: where the bus cannot make it
  explicit operator bool() const { return kind == fits; }
};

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
  // A driver sets out this many minutes before the travel to a pickup.
  static constexpr int SET_OUT_EARLY = 10;
  // Work for today is taken only while its first pickup is at least this far off.
  static constexpr int ACCEPT_LEAD = 60;
  // An accepted recurring contract runs at least this many days.
  static constexpr int MIN_TERM_DAYS = 10;
  // The day end charges this for every bus besides its fuel.
  static constexpr int64_t INSURANCE_PER_BUS = 10'000;
  // From this fatigue on a driver is worn out, and says so.
  static constexpr double TIRED_FROM = 70.0;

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
  // The save's lock, and what its save points remember between them.
  SaveFiles save_files;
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
  // A day end has settled the day's books (the day just ended, its figures).
  Event<const ClosedDay&> settled;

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
  const Contract* offer_by_id(int id) const;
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
  // The same leg as it stands in today's index, without copying its places;
  // nullptr when the bus has nothing left today. Valid until the contracts change.
  const TodaySchedule::Slot* _next_slot(const Bus& bus) const;
  std::optional<NextRun> next_run(const Bus& bus) const;
  std::string when_text(int d, int t) const;
  void add_log(const std::string& message);
  void _notify(const std::vector<DialogueLine>& lines);
  // The one place a refusal reaches the player: its toast, when it has words.
  const Outcome& _refuse(const Outcome& refused);

  // ---- clock ----
  // Also writes what the running clock gathered, once it is due (SavePace).
  void update(double delta);
  void set_speed(int s);
  // Minutes pass: the game started, no dialogue line on the screen, a speed above 0.
  bool clock_runs() const;
  bool _is_quiet() const;
  void _step_minute();
  // A minute is being stepped: what it changes is saved once it is whole.
  bool _in_minute = false;

  // ---- leg settlement ----
  void _complete_leg(Bus& bus);
  void _check_missed();
  // Settles leg `li` of `c` as missed today: the fine, the strike, the complaint.
  void _miss_leg(Contract& c, int li);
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

  // ---- the clash rule ----
  // Minutes the bus would come late for trip `n` straight after trip `a`:
  // boarding at both ends of `a` and its drive, then the drive on to n's pickup.
  int lateness_after(const Trip& a, const Trip& n) const {
    const int free =
        a.time + BOARD_MIN + est_minutes(a.from, a.to) + BOARD_MIN + est_minutes(a.to, n.from);
    return free - n.time;
  }
  // Whether coming `late` minutes late is a clash: more than LATE_OK, with
  // `slack` minutes asked on top.
  static constexpr bool clashes(int late, int slack = 0) { return late + slack > LATE_OK; }
  // Whether the bus cannot serve `n` after `a`.
  bool trips_clash(const Trip& a, const Trip& n, int slack = 0) const {
    return clashes(lateness_after(a, n), slack);
  }
  // The first clash of the bus's timetable over today and the six days after.
  std::optional<Clash> first_clash(const Bus& bus) const;
  // The first clash on a day of `c`'s term on which it runs, its legs merged
  // into the timetable of the bus's other contracts.
  std::optional<Clash> clash_if_added(const Bus& bus, const Contract& c) const;
  // The same over the days and with the strictness of `scan`, for a bus whose
  // contracts are `on_bus` (in contract order; `c` itself is skipped there).
  std::optional<Clash> clash_if_added(std::span<const Contract* const> on_bus, const Contract& c,
                                      const ClashScan& scan) const;

  // ---- whether a bus can take a contract ----
  // A bus serves a contract only when it seats all of its passengers.
  static bool seats_everyone(int seats, const Contract& c) { return seats >= c.pax; }
  bool seats_everyone(const Bus& bus, const Contract& c) const {
    return seats_everyone(seats(bus), c);
  }
  // Too few seats, else no driver, else a clash of c's trips with the bus's
  // other contracts over c's term; or that it fits.
  BusFit bus_fit(const Bus& bus, const Contract& c) const;

  // ---- contract desk ----
  std::string conflict_text(const Bus& bus) const;
  Outcome can_accept_offer(int offer_id) const;
  Outcome accept_offer(int offer_id);
  // Whether a first pickup at `time` today is too close for work taken now.
  bool too_late_today(int time) const;
  // A one-day offer that can no longer be served: its day has passed, or its
  // first leg is too close today.
  bool offer_lapsed(const Contract& offer) const;
  int start_if_accepted(const Contract& offer) const;
  // The offer as it would stand once accepted now: its term fixed.
  Contract as_accepted(const Contract& offer) const;
  std::string _accept_line(const Contract& c) const;
  Penalty cancel_penalty(const Contract& c) const;
  bool _ran_today(const Contract& c) const;
  Outcome can_cancel_contract(int contract_id) const;
  Outcome cancel_contract(int contract_id);
  Outcome can_decline_offer(int offer_id) const;
  Outcome decline_offer(int offer_id);
  Outcome can_assign_bus(int contract_id, int bus_id) const;
  Outcome assign_bus(int contract_id, int bus_id);
  void _cancel_job_if_needed(Bus& bus);
  // At midnight: a bus still on its way to one of the ending day's pickups
  // drops it, and that leg is missed on its own day.
  void _drop_pickups_at_midnight();

  // ---- fleet, staff, districts ----
  Outcome can_buy_bus(std::string_view model) const;
  Outcome buy_bus(std::string_view model);
  Outcome can_sell_bus(int bus_id) const;
  Outcome sell_bus(int bus_id);
  int64_t maintain_cost(const Bus& bus) const;
  Outcome can_maintain(int bus_id) const;
  Outcome maintain(int bus_id);
  Outcome can_assign_driver(int bus_id, int driver_id) const;
  Outcome assign_driver(int bus_id, int driver_id);
  int64_t hire_fee(const Driver& driver) const;
  Outcome can_hire(int candidate_id) const;
  Outcome hire(int candidate_id);
  Outcome can_fire(int driver_id) const;
  Outcome fire(int driver_id);
  bool is_tired(const Driver& driver) const;
  Outcome can_driver_talk(int driver_id) const;
  Outcome driver_talk(int driver_id);
  void _refresh_candidates();
  // Why the district cannot be opened now; empty when it can (or is no district).
  std::string unlock_block_reason(std::string_view district) const;
  Outcome can_unlock_district(std::string_view district) const;
  Outcome unlock_district(std::string_view district);

  // ---- lifecycle and save file ----
  void start();
  void new_game();
  bool save_game();  // true when the file on disk now holds this company
  bool load_game();  // true when a saved game was taken over
  static nlohmann::json _intify(const nlohmann::json& value);
  // When the changes reach the disk between the saves that write at once.
  SavePace save_pace;
  void _autosave();
  // Writes the changes noted since the last write once the pace lets them
  // go: at once where the window's clock stands, else when the gap has passed.
  void _save_when_due();
  // The day end's save: at once in the window; gathered with every other
  // change in the runner.
  void _save_at_day_end();
  // The file side of a save and of a load that found no company: the write
  // of the text, and the unreadable file kept aside; the player is told.
  bool _store_save(const std::string& text);
  void _set_aside(const std::string& why);
  void _tell_taken_up(const SaveRead& file, const std::string& save_kept);

  // ---- day end ----
  void _end_day();

  // ---- the books ----
  // The one way the money changes: `amount` won under `p`, in or out by its
  // sign. Gives what moved: at the money's bound, less than `amount`.
  int64_t _post(Posting p, int64_t amount);
  // Closes the day just ended in the books and each bus's earnings with it.
  void _settle_books(int ending);
  // What the buses of the fleet earned on the day before today.
  int64_t fleet_earned_yesterday() const;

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

  // ---- what needs the player (attention.cpp) ----
  // Why a contract or an offer needs the player, the first reason they should
  // hear: a contract without a bus, then one whose bus cannot make one of its
  // trips over today and the six days after (the days `conflict_text` looks
  // at), then one with strikes, then one running its last day; an offer whose
  // answer is due today.
  struct Attention {
    enum Kind { none, no_bus, clash, strikes, last_day, lapsing };
    Kind kind = none;
    std::optional<Clash> first_clash;  // for `clash`: the first pair of its trips the bus cannot make
    explicit operator bool() const { return kind != none; }
  };
  // Every contract's, in contract order, from one walk over the fleet's timetables.
  std::vector<Attention> contracts_attention() const;
  Attention offer_attention(const Contract& offer) const;
  // The first clash of each bus (as `first_clash`), in fleet order, from one
  // walk over the contracts.
  std::vector<std::optional<Clash>> fleet_first_clashes() const;
  // Whether each bus, in fleet order, can take `c`, as `bus_fit` answers, and
  // the contract its clash is with: the first other contract on the bus that
  // runs that day with one of the two trips (-1 when the trips are c's own).
  struct FleetFit {
    BusFit fit;
    int clash_with = -1;
  };
  std::vector<FleetFit> fleet_fit(const Contract& c) const;
  // What selling the bus now brings: half its model's price, at its condition.
  int64_t sale_price(const Bus& bus) const;

 private:
  friend class SchedulePin;
  mutable TodaySchedule _schedule;
  mutable int _schedule_pins = 0;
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
