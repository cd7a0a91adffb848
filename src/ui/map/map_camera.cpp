#include "map/map_camera.h"

#include <QLineF>
#include <cmath>

#include "records.h"

namespace nw::ui {

namespace {
constexpr double JUMP = 3.0;  // a bus farther than this from its last spot is shown at once
}

int MapCamera::least_font(double logical) const {
  // Less a hair, so that 12 / (2/3) is 18 and not 19.
  return static_cast<int>(std::ceil(layout_px(logical) - 1e-9));
}

QPointF shown_pos(const Bus& bus, double frac) {
  const QPointF cur(bus.pos.x, bus.pos.y);
  const QPointF prev(bus.prev.x, bus.prev.y);
  if (QLineF(prev, cur).length() > JUMP) return cur;
  return prev + (cur - prev) * frac;
}

}  // namespace nw::ui
