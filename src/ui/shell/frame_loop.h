// The screen's per-frame loop: a precise ~16 ms timer whose frames are given
// the real time since the last one, measured with a monotonic clock and
// capped. It sleeps while nothing moves (no timer, no frame, no paint) until
// something wakes it, and it stops while the screen is out of sight; either
// way the first frame after counts from the moment it went on again, so time
// asleep or away is not simulated.
#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

namespace nw::ui {

class FrameLoop : public QObject {
  Q_OBJECT
 public:
  // One frame never simulates more than this: a stalled UI thread must not
  // jump the company's clock.
  static constexpr double MAX_FRAME_DT = 0.25;
  static constexpr int FRAME_MS = 16;

  // `step` runs a frame with its elapsed seconds; after it the loop sleeps
  // when `animating` says nothing moves.
  FrameLoop(std::function<void(double)> step, std::function<bool()> animating,
            QObject* parent = nullptr);

  // Starts (or stops) the loop; while the screen is away it waits for it.
  void start();
  void stop();
  // Started and the screen in sight. It may be asleep.
  bool running() const;
  // Running, but with its timer off until something wakes it.
  bool asleep() const;
  // Anything that may change the picture calls this: input, the game's
  // events, a resize, a new page.
  void wake();
  // Out of sight (true) or back (false); true when it has just gone away.
  bool set_away(bool away);
  bool away() const { return away_; }

  // The timer's handler: the elapsed time since the last frame, capped at
  // MAX_FRAME_DT, into `step`.
  void frame();
  // The monotonic clock frames measure with, in nanoseconds; tests set it.
  std::function<qint64()> clock_ns;
  // The elapsed seconds the last timed frame simulated.
  double last_dt = 0.0;

 private:
  std::function<void(double)> step_;
  std::function<bool()> animating_;
  QTimer timer_;
  qint64 last_ns_ = 0;
  bool wanted_ = false;
  bool away_ = false;
};

}  // namespace nw::ui
