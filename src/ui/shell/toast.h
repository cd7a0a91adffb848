// The toast: a short answer of the game ("돈이 부족해요", the day's result)
// over the pages, gone after TOAST_SEC, its last second fading. Touches pass
// through it. It never covers the control whose press raised it: the answer
// to a tap on "저장" is read beside the button, not on it.
#pragma once

#include "basic/label.h"

namespace nw::ui {

class Toast : public Label {
  Q_OBJECT
 public:
  static constexpr double TOAST_SEC = 2.5;

  explicit Toast(const Theme& theme, QWidget* parent = nullptr);

  // Shows `text` from now on for TOAST_SEC.
  void say(const QString& text);
  // `dt` seconds later: fades, hides.
  void step(double dt);
  bool animating() const { return left_ > 0; }
  // Seconds until it is gone.
  double time_left() const { return left_; }

  // Where a toast that would lie at `wanted` goes so as not to cover
  // `control`: there when it does not, else just above the control, or just
  // below it where `room` has no space above; `gap` apart from it.
  static QRect clear_of(const QRect& wanted, const QRect& control, const QRect& room, int gap);

 private:
  double left_ = 0.0;
};

}  // namespace nw::ui
