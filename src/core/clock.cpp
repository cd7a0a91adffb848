// The clock: real seconds into whole simulated minutes.
#include <algorithm>

#include "game.h"

namespace nw {

void Game::set_speed(int s) {
  speed = s;
  _save_when_due();  // a pause writes at once what the running clock gathered
}

bool Game::clock_runs() const {
  return started && !dialog_open && speed > 0;
}

void Game::update(double delta) {
  if (!clock_runs()) {
    // The clock stopped since the last frame (a dialogue opened): what it
    // gathered goes now, before the frames may go to sleep.
    _save_when_due();
    return;
  }
  // Checked once for the whole frame: between its minutes only the game's own
  // operations can change the contracts, and they mark the index.
  const SchedulePin pin(*this);
  double rate = MIN_PER_SEC * speed;
  if (_is_quiet()) rate *= 8;
  _acc += delta * rate;
  int stepped = 0;
  // Frames add fractions like 1/6 that never sum to exactly 1.0 in binary; the
  // tolerance lets the minute fall in the frame where it is due.
  constexpr double due = 1.0 - 1e-9;
  while (_acc >= due && stepped < MAX_STEPS_PER_FRAME && !dialog_open) {
    _acc -= 1.0;
    _step_minute();
    ++stepped;
  }
  frac = std::clamp(_acc, 0.0, 1.0);
  _save_when_due();
}

bool Game::_is_quiet() const {
  const SchedulePin pin(*this);
  for (const Bus& b : buses) {
    if (b.state != BusState::idle) return false;
    if (b.driver_id < 0) continue;
    const TodaySchedule::Slot* s = _next_slot(b);
    if (!s) {
      if (!is_depot(b.loc)) return false;
      continue;
    }
    const Leg& l = _slot_contract(*s)->legs[static_cast<size_t>(s->li)];
    if (l.time - est_minutes(b.loc, l.from) - SET_OUT_EARLY - minute < 30) return false;
  }
  return true;
}

void Game::_step_minute() {
  save_pace.note_change();
  _in_minute = true;
  minute += 1;
  if (minute >= 1440) {
    _end_day();
    _schedule_changed();  // a new day: the rest of this frame must not use yesterday's legs
    _in_minute = false;
    return;
  }
  const SchedulePin pin(*this);
  // By index: a rule inside a bus's minute may not add or remove buses, but a
  // reference must not outlive the list it points into either way.
  for (size_t i = 0; i < buses.size(); ++i) {
    buses[i].prev = buses[i].pos;
    _step_bus(buses[i]);
  }
  _check_missed();
  _in_minute = false;
  ticked.emit();
}

}  // namespace nw
