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

// The least size of a text the map writes, of the halo that parts a name
// from the grid and tiles beneath it, and of a bus a finger must hit, in
// logical px: a phone's layout scale would otherwise shrink them below what
// an eye reads.
inline constexpr double LEAST_TEXT_PX = 12;
inline constexpr double LEAST_HALO_PX = 2;
inline constexpr double LEAST_BUS_PX = 24;

struct MapCamera {
  QSizeF size;  // layout px
  double zoom = 30.0;
  QPointF center{10, 10};
  // Logical px per layout px. What an eye must read or a finger hit has its
  // least size in logical px, whatever the layout's scale.
  double scale = 1.0;

  QPointF to_screen(QPointF world) const {
    return QPointF(size.width() / 2, size.height() / 2) + (world - center) * zoom;
  }
  QPointF to_world(QPointF screen) const {
    return center + (screen - QPointF(size.width() / 2, size.height() / 2)) / zoom;
  }
  // The layout px that come to `logical` logical px on the screen.
  double layout_px(double logical) const { return logical / scale; }
  // The least whole font size, in layout px, that is `logical` px on the screen.
  int least_font(double logical) const;
  // A map less than 50 px wide or high draws nothing but its buttons.
  bool draws() const { return size.width() >= 50 && size.height() >= 50; }
  friend bool operator==(const MapCamera&, const MapCamera&) = default;
};

// Where a bus is shown between two simulated minutes: on the way from its
// last position to its current one by `frac`, or at once after a jump.
QPointF shown_pos(const Bus& bus, double frac);

}  // namespace nw::ui
