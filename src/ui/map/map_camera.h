// What the map looks through: the control's size in layout pixels, the zoom
// and the world point at its centre, as a plain value the drawing can take
// without knowing the control.
#pragma once

#include <QPointF>
#include <QSizeF>

namespace nw {
struct Bus;
}

namespace nw::ui {

struct MapCamera {
  QSizeF size;  // layout px
  double zoom = 30.0;
  QPointF center{10, 10};

  QPointF to_screen(QPointF world) const {
    return QPointF(size.width() / 2, size.height() / 2) + (world - center) * zoom;
  }
  QPointF to_world(QPointF screen) const {
    return center + (screen - QPointF(size.width() / 2, size.height() / 2)) / zoom;
  }
  // A map less than 50 px wide or high draws nothing but its buttons.
  bool draws() const { return size.width() >= 50 && size.height() >= 50; }
  friend bool operator==(const MapCamera&, const MapCamera&) = default;
};

// Where a bus is shown between two simulated minutes: on the way from its
// last position to its current one by `frac`, or at once after a jump.
QPointF shown_pos(const Bus& bus, double frac);

}  // namespace nw::ui
