#include "basic/panel.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace nw::ui {

Panel::Panel(const Theme& theme, const Look& look, QWidget* parent)
    : QWidget(parent), theme_(theme), look_(look) {
  rescale();
}

void Panel::set_look(const Look& look) {
  if (look == look_) return;
  look_ = look;
  rescale();
  update();
}

void Panel::set_shadow(const QColor& color, double size) {
  shadow_ = color;
  shadow_size_ = size;
  rescale();
  update();
}

void Panel::set_accent(const QColor& color, double width) {
  accent_ = color;
  accent_w_ = width;
  update();
}

void Panel::set_snapshot(const QPixmap& picture, double opacity) {
  snapshot_ = picture;
  snapshot_opacity_ = opacity;
  update();
}

void Panel::rescale() {
  const QMarginsF& m = look_.pad;
  const double sh = shadow_size_;
  setContentsMargins(theme_.ipx(m.left() + sh), theme_.ipx(m.top() + sh),
                     theme_.ipx(m.right() + sh), theme_.ipx(m.bottom() + sh));
}

void Panel::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  // Qt hands the rows of a soft-edged or translucent fill taller than a few
  // dozen device pixels to its thread pool and waits for it: a notice card
  // over the moving map, repainted at every frame, would wake the pool's
  // threads each time. A card's height, or a few rows of a taller panel, are
  // painted here in short bands instead, which Qt fills itself, with the same
  // pixels. A tall panel painted whole is painted at once.
  const int band = std::max(1, static_cast<int>(BAND_DEVICE_ROWS / devicePixelRatioF()));
  const int rows = event->region().boundingRect().height();
  if (rows <= band || rows > MAX_BANDS * band) {
    paint_in(p);
    return;
  }
  for (const QRect& r : event->region()) {
    for (int y = r.top(); y <= r.bottom(); y += band) {
      p.save();
      p.setClipRect(QRect(r.left(), y, r.width(), std::min(band, r.bottom() + 1 - y)));
      paint_in(p);
      p.restore();
    }
  }
}

void Panel::paint_in(QPainter& p) {
  p.setRenderHint(QPainter::Antialiasing);
  if (!snapshot_.isNull()) {
    p.setOpacity(snapshot_opacity_);
    p.drawPixmap(QPointF(0, 0), snapshot_);
    return;
  }
  const double s = theme_.scale();
  const double sh = shadow_size_ * s;
  const QRectF r = QRectF(rect()).adjusted(sh, sh, -sh, -sh);
  const double radius = look_.radius * s;
  if (sh > 0 && shadow_.alpha() > 0) {
    // A soft shadow: rings of equal alpha that add up toward the box.
    const int rings = std::clamp(static_cast<int>(std::ceil(sh)), 1, 8);
    QColor ring = shadow_;
    ring.setAlphaF(shadow_.alphaF() / static_cast<float>(rings));
    for (int k = rings; k >= 1; --k) {
      const double d = sh * k / rings;
      p.fillPath(rounded_path(r.adjusted(-d, -d, d, d), radius + d), ring);
    }
  }
  if (accent_.alpha() > 0 && accent_w_ > 0) {
    const QPainterPath path = rounded_path(r, radius);
    p.save();
    p.setClipPath(path, Qt::IntersectClip);
    p.fillRect(r, look_.fill);
    p.fillRect(QRectF(r.left(), r.top(), accent_w_ * s, r.height()), accent_);
    p.restore();
    if (look_.border_w > 0)
      paint_look(p, r, Look{Qt::transparent, look_.radius, {}, look_.border, look_.border_w}, s);
  } else {
    paint_look(p, r, look_, s);
  }
}

}  // namespace nw::ui
