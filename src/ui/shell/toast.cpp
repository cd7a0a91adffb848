/*
 * Runs one reusable label on a countdown: say() refills it without showing the widget, and step()
 * drains it, sets the opacity and shows or hides the label, while clear_of() only works out a
 * position.
 */
#include "shell/toast.h"

#include <algorithm>

namespace nw::ui {

namespace {

const QColor TOAST_FILL{0x1a, 0x1a, 0x1a};

}  // namespace

Toast::Toast(const Theme& theme, QWidget* parent) : Label(theme, QString(), parent) {
  theme.set_font(this, 24);
  set_color(Qt::white);
  set_wrap(true);
  setAlignment(Qt::AlignCenter);
  set_background(box(with_alpha(TOAST_FILL, 0.85), 24, 12));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  hide();
}

void Toast::say(const QString& text) {
  setText(text);
  left_ = TOAST_SEC;
  set_opacity(1.0);
}

QRect Toast::clear_of(const QRect& wanted, const QRect& control, const QRect& room, int gap) {
  if (control.isEmpty() || !wanted.intersects(control)) return wanted;
  QRect above = wanted;
  // QRect's bottom is its last row inside: with the control's top at 100 and a gap of 8 it becomes
  // 91, leaving rows 92 to 99 free.
  above.moveBottom(control.top() - 1 - gap);
  if (above.top() >= room.top()) return above;
  QRect below = wanted;
  below.moveTop(control.bottom() + 1 + gap);
  if (below.bottom() <= room.bottom()) return below;
  return wanted;
}

void Toast::step(double dt) {
  if (left_ <= 0) return;
  left_ -= dt;
  set_opacity(std::clamp(left_, 0.0, 1.0));
  setVisible(left_ > 0);
}

}  // namespace nw::ui
