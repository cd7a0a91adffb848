// Presses and releases through a window at chosen times, as a player's quick
// taps come. The times are the input events' own (milliseconds): QTest's
// helpers always leave half a second after a release, longer than the gap
// between the two taps of a hurried double tap.
#pragma once

#include <QPoint>
#include <QTest>
#include <QWindow>
#include <algorithm>

namespace nw::test {

class TimedTaps {
 public:
  // The first press comes a second after QTest's last event.
  explicit TimedTaps(QWindow* window) : _window(window), _now(QTest::lastMouseTimestamp + 1000) {}
  // QTest's own events go on after the last of these.
  ~TimedTaps() { QTest::lastMouseTimestamp = std::max(QTest::lastMouseTimestamp, _now + 1000); }
  TimedTaps(const TimedTaps&) = delete;
  TimedTaps& operator=(const TimedTaps&) = delete;

  void press(QPoint at) { send(at, Qt::LeftButton, QEvent::MouseButtonPress); }
  void release(QPoint at) { send(at, Qt::NoButton, QEvent::MouseButtonRelease); }
  // A finger put down and lifted `held_ms` later; the time goes on to the lift.
  void tap(QPoint at, int held_ms = 80) {
    press(at);
    wait(held_ms);
    release(at);
  }
  void wait(int ms) { _now += ms; }
  int now() const { return _now; }

 private:
  void send(QPoint at, Qt::MouseButtons held, QEvent::Type type) {
    qt_handleMouseEvent(_window, QPointF(at), _window->mapToGlobal(QPointF(at)), held,
                        Qt::LeftButton, type, Qt::NoModifier, _now);
  }

  QWindow* _window;
  int _now;
};

}  // namespace nw::test
