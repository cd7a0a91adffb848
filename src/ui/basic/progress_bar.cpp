/*
 * Paints a horizontal bar in two layers, a background over the whole rectangle and a fill over its
 * left part, whose share is worked out from range and value at each paint.
 */
#include "basic/progress_bar.h"

#include <QPainter>
#include <algorithm>

namespace nw::ui {

ProgressBar::ProgressBar(const Theme& theme, QWidget* parent) : QWidget(parent), theme_(theme) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ProgressBar::set_range(double minimum, double maximum) {
  min_ = minimum;
  max_ = maximum;
  update();
}

void ProgressBar::set_value(double value) {
  if (value == value_) return;
  value_ = value;
  update();
}

double ProgressBar::fraction() const {
  // An empty or reversed range gives no fill and never reaches the division.
  if (max_ <= min_) return 0;
  // The stored value may lie outside the range: 60 in 0 to 50 gives 1.0.
  return std::clamp((value_ - min_) / (max_ - min_), 0.0, 1.0);
}

void ProgressBar::set_fill(const Look& look) {
  if (look == fill_) return;
  fill_ = look;
  update();
}

void ProgressBar::set_background(const Look& look) {
  if (look == bg_) return;
  bg_ = look;
  update();
}

QSize ProgressBar::sizeHint() const {
  return QSize(theme_.ipx(100), theme_.ipx(14)).expandedTo(minimumSize());
}

void ProgressBar::rescale() {
  // The size hint follows the theme's scale, so the layout must ask for it again.
  updateGeometry();
}

void ProgressBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRectF r = rect();
  paint_look(p, r, bg_, theme_.scale());
  const double f = fraction();
  if (f > 0)
    paint_look(p, QRectF(r.left(), r.top(), r.width() * f, r.height()), fill_, theme_.scale());
}

}  // namespace nw::ui
