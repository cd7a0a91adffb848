#include "basic/panel_shadow.h"

#include <QPainter>
#include <QRect>
#include <algorithm>
#include <cmath>
#include <vector>

namespace nw::ui {

namespace {

// Two box-blur passes over the alpha of a black image: close enough to a
// Gaussian for a soft shadow.
void blur_alpha(QImage& img, int radius) {
  if (radius < 1) return;
  const int w = img.width();
  const int h = img.height();
  std::vector<int> line(static_cast<size_t>(std::max(w, h)));
  auto pass = [&](int count, int len, auto at) {
    for (int k = 0; k < count; ++k) {
      for (int i = 0; i < len; ++i) line[static_cast<size_t>(i)] = qAlpha(*at(k, i));
      int sum = 0;
      for (int i = -radius; i <= radius; ++i) {
        if (i >= 0 && i < len) sum += line[static_cast<size_t>(i)];
      }
      for (int i = 0; i < len; ++i) {
        const int a = sum / (2 * radius + 1);
        *at(k, i) = qRgba(0, 0, 0, a);  // premultiplied black
        const int out = i - radius;
        const int in = i + radius + 1;
        if (out >= 0) sum -= line[static_cast<size_t>(out)];
        if (in < len) sum += line[static_cast<size_t>(in)];
      }
    }
  };
  // Straight into the pixels: asking the image for a line per pixel costs more
  // than the blur itself.
  uchar* const bits = img.bits();
  const qsizetype stride = img.bytesPerLine();
  auto px = [&](int x, int y) { return reinterpret_cast<QRgb*>(bits + y * stride) + x; };
  for (int n = 0; n < 2; ++n) {
    pass(h, w, [&](int y, int x) { return px(x, y); });
    pass(w, h, [&](int x, int y) { return px(x, y); });
  }
}

int blur_radius(int spread) {
  return std::max(1, spread / 2);
}

}  // namespace

QImage panel_shadow(QSize panel, double radius, int spread) {
  QImage img(panel + QSize(2 * spread, 2 * spread), QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  {
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgbF(0, 0, 0, 0.3f));
    p.drawRoundedRect(QRectF(QPointF(spread, spread), QSizeF(panel)), radius, radius);
  }
  blur_alpha(img, blur_radius(spread));
  return img;
}

void PanelShadow::set(QSize panel, double radius, int spread) {
  if (panel == panel_ && radius == radius_ && spread == spread_) return;
  panel_ = panel;
  const bool same_corners = radius == radius_ && spread == spread_ && !small_.isNull();
  radius_ = radius;
  spread_ = spread;
  // A pixel's shade comes from the panel's shape up to two blur radii away,
  // and the shape differs from a straight edge only within its corner's
  // radius and the soft pixel beyond it.
  corner_ = spread + static_cast<int>(std::ceil(radius)) + 2 + 2 * blur_radius(spread);
  if (same_corners) return;
  const int inner = 2 * (corner_ - spread) + 1;
  small_ = panel_shadow(QSize(inner, inner), radius, spread);
}

void PanelShadow::paint(QPainter& p, QPoint panel_at) const {
  const QSize whole = panel_ + QSize(2 * spread_, 2 * spread_);
  const QPoint at = panel_at - QPoint(spread_, spread_);
  const int c = corner_;
  // A panel too small for its corners to lie apart is drawn whole.
  if (whole.width() < 2 * c + 1 || whole.height() < 2 * c + 1) {
    p.drawImage(at, panel_shadow(panel_, radius_, spread_));
    return;
  }
  const int mid = c;                    // the small picture's middle row and column
  const int last = small_.width() - c;  // where its far corners start
  // Columns and rows of the whole shadow: its near corners, the stretched
  // middle, its far corners.
  const int xs[] = {0, c, whole.width() - c, whole.width()};
  const int ys[] = {0, c, whole.height() - c, whole.height()};
  const int sx[] = {0, mid, last}, sw[] = {c, 1, c};
  const int sy[] = {0, mid, last}, sh[] = {c, 1, c};
  p.save();
  p.setRenderHint(QPainter::SmoothPixmapTransform, false);
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) {
      const QRect to(at.x() + xs[i], at.y() + ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]);
      p.drawImage(to, small_, QRect(sx[i], sy[j], sw[i], sh[j]));
    }
  }
  p.restore();
}

}  // namespace nw::ui
