// When the company goes to disk. Every change is noted; while the clock runs
// the changes are gathered and written at most once a second of wall time, so
// a game killed loses at most that second and a grown company is not written
// whole for every minute of play. Where the clock stands, the game's window
// writes a change at once.
#pragma once

#include <chrono>
#include <functional>

namespace nw {

class SavePace {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds GAP{1000};

  enum class Mode {
    window,  // the game's window: at once while the clock stands and at a day end
    batch,   // the headless runner: every change gathered, day ends too
  };
  Mode mode = Mode::window;
  // The least wall time between two gathered writes.
  Clock::duration gap = GAP;
  // The monotonic clock the gap is measured on; tests move their own.
  std::function<Clock::time_point()> now = [] { return Clock::now(); };

  // Changes are noted from the start of the game on; before it, nothing is
  // saved but by an explicit save.
  void begin() { _begun = true; }
  void note_change() { _pending = _begun; }
  bool pending() const { return _pending; }
  // A gathered write may go now: none yet, or the gap has passed since the last.
  bool gap_passed() const { return !_tried || now() - _last >= gap; }
  // A write was tried; one that failed leaves the changes pending, tried
  // again a gap later.
  void tried(bool written) {
    _last = now();
    _tried = true;
    if (written) _pending = false;
  }

 private:
  bool _begun = false;
  bool _pending = false;
  bool _tried = false;
  Clock::time_point _last{};
};

}  // namespace nw
