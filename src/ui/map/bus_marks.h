// The buses' marks on the map: their sizes at a zoom, and which buses share
// one mark because they would lie on top of each other on the screen.
#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QPointF>
#include <QRectF>
#include <optional>
#include <unordered_map>
#include <vector>

#include "map/map_camera.h"

namespace nw {
class Game;
struct Bus;
}  // namespace nw

namespace nw::ui {

// A bus's mark at a camera: its sizes, its number's font, and the layout px a
// mark may touch, so that a frame can redraw only where a bus was and is.
// A mark is never narrower than a finger hits nor its number smaller than an
// eye reads on a phone; the body grows as tall as its number needs below the
// window strip.
class BusMarks {
 public:
  explicit BusMarks(const MapCamera& cam);
  // The marks for `cam` in `kept`, made again only when its zoom or scale
  // changed: a bus's number is then measured once for them, not every frame.
  static const BusMarks& of(std::optional<BusMarks>& kept, const MapCamera& cam);

  // The body of a mark centred on `at`.
  QRectF body(QPointF at) const;
  // The count badge of a mark for `count` buses, at its top-left corner.
  QRectF badge(QPointF at, int count) const;
  // Everything a mark at `at` with this number and count may touch, its halo,
  // its boarding dot, its badge and its soft edge included.
  QRectF reach(QPointF at, int num, int count) const;
  // The width of a bus's number, or of a badge's count, as it is written.
  double advance(int num) const;
  double count_advance(int count) const;

  double zoom, scale, bw, bh, radius, inner_radius;
  QFont font;
  QFontMetricsF fm;
  QFont count_font;
  QFontMetricsF count_fm;

 private:
  double overhang_;  // the most a glyph reaches beyond its advance
  mutable std::unordered_map<int, double> advances_;
};

// The number's colour on a body of colour `body`: white or the text's dark
// ink, whichever stands out more.
QColor number_color(const QColor& body);

// Buses drawn as one mark: those whose bodies would overlap on the screen.
struct BusStack {
  const Bus* face;       // the bus whose look the mark has
  QPointF at;            // where the mark is centred, layout px
  std::vector<int> ids;  // the buses under it, the face first
};

// The marks a drawing shows: the selected bus first, then the fleet in order,
// each bus joining the first mark its body would overlap, or making its own.
// So the selected bus is always a mark's face, and no two marks overlap.
std::vector<BusStack> stack_buses(const Game& g, const MapCamera& cam, int selected,
                                  const BusMarks& marks);

// The stack holding bus `id`, or none.
const BusStack* stack_of(const std::vector<BusStack>& stacks, int id);

}  // namespace nw::ui
