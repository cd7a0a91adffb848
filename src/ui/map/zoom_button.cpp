/*
 * Draws a rounded button by itself, with its font, padding, corners and size all following one
 * layout scale. set_scale stores the scale and font before it resizes, because sizeHint measures
 * with both. A change of scale or of the lit flag asks for a repaint.
 */
#include "map/zoom_button.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "basic/fonts.h"
#include "basic/theme.h"

namespace nw::ui {

ZoomButton::ZoomButton(const QString& text, QWidget* parent) : QAbstractButton(parent) {
  setText(text);
  setFocusPolicy(Qt::NoFocus);
  set_scale(1.0);
}

void ZoomButton::set_scale(double s) {
  scale_ = s;
  setFont(game_font(22 * s));
  resize(sizeHint());
  update();
}

void ZoomButton::set_lit(bool lit) {
  if (lit == lit_) return;
  lit_ = lit;
  update();
}

QSize ZoomButton::sizeHint() const {
  const QFontMetricsF fm(font());
  const double pad = 6 * scale_;
  // At scale 1 a text 30 wide needs 30 + 12 = 42 and so gets 52, while one 60 wide gets 72.
  const double w = std::max(52 * scale_, fm.horizontalAdvance(text()) + 2 * pad);
  const double h = std::max(46 * scale_, fm.height() + 2 * pad);
  // Never smaller than a finger, however small the layout.
  return touch_size({static_cast<int>(std::ceil(w)), static_cast<int>(std::ceil(h))});
}

void ZoomButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(lit_ ? QColor(0xff, 0x98, 0x00) : QColor::fromRgbF(0.15f, 0.2f, 0.22f, 0.75f));
  p.drawRoundedRect(QRectF(rect()), 10 * scale_, 10 * scale_);
  p.setPen(Qt::white);
  p.setFont(font());
  p.drawText(rect(), Qt::AlignCenter, text());
}

}  // namespace nw::ui
