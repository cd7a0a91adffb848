#include "map/map_camera.h"

#include <QLineF>

#include "records.h"

namespace nw::ui {

namespace {
constexpr double JUMP = 3.0;  // a bus farther than this from its last spot is shown at once
}

QPointF shown_pos(const Bus& bus, double frac) {
  const QPointF cur(bus.pos.x, bus.pos.y);
  const QPointF prev(bus.prev.x, bus.prev.y);
  if (QLineF(prev, cur).length() > JUMP) return cur;
  return prev + (cur - prev) * frac;
}

}  // namespace nw::ui
