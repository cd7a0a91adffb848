/*
 * Drives step_ from a timer that is active only while wanted_ is set and away_ is not; frame()
 * turns it off when nothing animates, and wake() restarts it.
 */
#include "shell/frame_loop.h"

#include <QElapsedTimer>
#include <algorithm>
#include <memory>

namespace nw::ui {

FrameLoop::FrameLoop(std::function<void(double)> step, std::function<bool()> animating,
                     QObject* parent)
    : QObject(parent), step_(std::move(step)), animating_(std::move(animating)) {
  auto elapsed = std::make_shared<QElapsedTimer>();
  elapsed->start();
  clock_ns = [elapsed] { return elapsed->nsecsElapsed(); };
  timer_.setTimerType(Qt::PreciseTimer);
  timer_.setInterval(FRAME_MS);
  connect(&timer_, &QTimer::timeout, this, &FrameLoop::frame);
}

void FrameLoop::start() {
  wanted_ = true;
  // Only the wish is kept here; set_away(false) starts the timer later.
  if (away_) return;
  last_ns_ = clock_ns();
  timer_.start();
}

void FrameLoop::stop() {
  wanted_ = false;
  timer_.stop();
}

bool FrameLoop::running() const {
  return wanted_ && !away_;
}

bool FrameLoop::asleep() const {
  return running() && !timer_.isActive();
}

void FrameLoop::wake() {
  // An active timer keeps its last_ns_; resetting it here would drop the time since the last
  // frame.
  if (!running() || timer_.isActive()) return;
  last_ns_ = clock_ns();
  timer_.start();
}

bool FrameLoop::set_away(bool away) {
  if (away) timer_.stop();
  if (away == away_) return false;
  away_ = away;
  // The clock starts afresh: time out of sight is not the company's.
  if (!away && wanted_) {
    last_ns_ = clock_ns();
    timer_.start();
  }
  return away;
}

void FrameLoop::frame() {
  const qint64 now = clock_ns();
  const double dt = static_cast<double>(now - last_ns_) / 1e9;
  last_ns_ = now;
  // A 0.4 s gap steps 0.25 s; the rest is dropped, as last_ns_ has already moved to now.
  last_dt = std::clamp(dt, 0.0, MAX_FRAME_DT);
  step_(last_dt);
  if (!animating_()) timer_.stop();
}

}  // namespace nw::ui
