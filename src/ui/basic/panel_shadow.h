// The soft shadow around a rounded panel. Its pixels along a straight edge are
// the same from one end of the edge to the other, so only a picture of the
// shadow of a panel just big enough for its corners is kept, and the edges
// and the middle are stretched from its middle row and column: the same
// pixels as the shadow of the whole panel, in a picture of a few kilobytes.
#pragma once

#include <QImage>
#include <QPoint>
#include <QSize>

class QPainter;

namespace nw::ui {

// The shadow of a panel of `panel` px with corners of `radius` px, spread
// `spread` px beyond each of its edges: the panel's shape at 30 % black,
// blurred. Its top-left corner lies `spread` px above and left of the panel's.
QImage panel_shadow(QSize panel, double radius, int spread);

class PanelShadow {
 public:
  // For a panel of this size and shape; a change of size keeps the picture
  // while the corners stay the same.
  void set(QSize panel, double radius, int spread);
  // Draws what `panel_shadow` makes, with the panel's top-left at `panel_at`.
  void paint(QPainter& p, QPoint panel_at) const;
  // The bytes of the picture kept.
  qsizetype kept_bytes() const { return small_.sizeInBytes(); }

 private:
  QSize panel_;
  double radius_ = 0;
  int spread_ = 0;
  int corner_ = 0;  // px from each outer edge that differ from the middle
  QImage small_;
};

}  // namespace nw::ui
