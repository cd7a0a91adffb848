#include "basic/card_panel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "basic/tap.h"

namespace nw::ui {

CardPanel::CardPanel(const Theme& theme, const QColor& accent)
    : Panel(theme, box(Qt::white, 16, 16)) {
  set_shadow(QColor(0, 0, 0, 20), 4);
  if (accent.alpha() > 0) set_accent(accent, 10);
  list_ = new QVBoxLayout(this);
  theme.set_margins(list_, QMarginsF());
  theme.set_spacing(list_, 6);
}

void CardPanel::set_card_accent(const QColor& accent) {
  if (this->accent() != accent) set_accent(accent, accent.alpha() > 0 ? 10 : 0);
}

void CardPanel::set_pressed(bool pressed) {
  if (pressed == pressed_) return;
  pressed_ = pressed;
  update();
}

void CardPanel::paintEvent(QPaintEvent* event) {
  Panel::paintEvent(event);
  if (!pressed_) return;
  // Under the card's texts and buttons, over its white: pressed, not covered.
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const double s = Theme::of(this).scale();
  const double sh = shadow_size() * s;
  const double r = look().radius * s;
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 18));
  p.drawRoundedRect(QRectF(rect()).adjusted(sh, sh, -sh, -sh), r, r);
}

void CardPanel::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    press_at_ = event->globalPosition().toPoint();
    set_pressed(true);
  }
  event->ignore();  // the page beneath scrolls with it
}

void CardPanel::mouseMoveEvent(QMouseEvent* event) {
  if (pressed_ && (event->globalPosition().toPoint() - press_at_).manhattanLength() > tap_slop())
    set_pressed(false);
  event->ignore();
}

void CardPanel::mouseReleaseEvent(QMouseEvent* event) {
  const bool tap = pressed_ && event->button() == Qt::LeftButton &&
                   rect().contains(event->position().toPoint());
  set_pressed(false);
  event->ignore();
  if (tap) Q_EMIT tapped();
}

void CardPanel::leaveEvent(QEvent* event) {
  set_pressed(false);
  Panel::leaveEvent(event);
}

void CardPanel::hideEvent(QHideEvent* event) {
  set_pressed(false);
  Panel::hideEvent(event);
}

}  // namespace nw::ui
