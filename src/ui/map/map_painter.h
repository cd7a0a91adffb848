// The drawing passes of the city map, apart from the control, its camera and
// its gestures, so that they can be painted, kept and timed on their own.
#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QPolygonF>
#include <QRect>
#include <QRectF>
#include <QStringList>
#include <array>
#include <bitset>
#include <cstdint>
#include <list>
#include <optional>
#include <unordered_map>
#include <vector>

#include "data.h"
#include "map/map_camera.h"

namespace nw {
class Game;
}

namespace nw::ui {

// Which districts are open, in catalogue order.
using OpenDistricts = std::array<bool, DISTRICTS.size()>;
OpenDistricts open_districts(const Game& game);

// The ground colour around and between the tiles.
QColor map_background();

// A set of places, by their index in the catalogue.
using PlaceSet = std::bitset<LOCATIONS.size()>;

// "%d억" or "%d만원": whole units only.
QString _short_money(int64_t won);

// The three lines written on a locked district: its name, what opening it
// takes, and how to open it.
QStringList locked_district_lines(const District& d);

// Stroking the glyph outlines of every name anew each frame costs tens of
// milliseconds, far beyond a frame. A name's picture depends only on its text,
// its size and the device scale, so each is drawn once into an image, with its
// text origin on a whole device pixel, and then copied pixel for pixel with the
// origin on the device pixel nearest to where the text starts.
class NameImages {
 public:
  // The pictures every map of the game draws with. Qt takes a glyph's outline
  // with the sub-pixel offset of the last glyph it rasterised, so a picture
  // made at another moment may differ in its soft edge: made once for the
  // game, a name looks the same in every map and every frame.
  static NameImages& shared();

  struct Name {
    QImage image;
    QPoint offset;  // device pixels from the text origin to the image's top-left
  };

  const Name& get(size_t place, int fs, double k);
  qsizetype bytes() const;

 private:
  // A pinch passes through a few sizes; keep those, not every size ever seen.
  static constexpr size_t MAX_SETS = 6;
  struct Set {
    int fs;
    double k;
    std::array<std::optional<Name>, LOCATIONS.size()> names;
  };
  Set& set(int fs, double k);

  std::list<Set> sets_;
};

// A bus's mark at a zoom: its sizes, its number's font, and the layout px a
// mark may touch, so that a frame can redraw only where a bus was and is.
class BusMarks {
 public:
  explicit BusMarks(double zoom);
  // The marks for `zoom` in `kept`, made again only when the zoom changed:
  // a bus's number is then measured once for the zoom, not every frame.
  static const BusMarks& of(std::optional<BusMarks>& kept, double zoom);

  // Everything a mark at `at` with this number may touch, its halo, its
  // boarding dot and its soft edge included.
  QRectF reach(QPointF at, int num) const;
  // The width of a bus's number as it is written.
  double advance(int num) const;

  double zoom, bw, bh, radius, inner_radius;
  QFont font;
  QFontMetricsF fm;

 private:
  double overhang_;  // the most a glyph reaches beyond its advance
  mutable std::unordered_map<int, double> advances_;
};

// The passes of the drawing, in layout pixels through a camera: the painter
// must already map layout pixels onto its device. Each pass leaves out what
// lies wholly outside the area it is asked to cover, so that a part of the
// view can be drawn as the whole view would draw it.
class MapPainter {
 public:
  explicit MapPainter(NameImages& names = NameImages::shared()) : names_(&names) {}

  // How the terrain is wanted: exactly as a straight drawing of the whole view
  // lays it down, or a strip of it for a frame on the move, where a shade of
  // difference does not show. Long outlines (the river, the districts' edges)
  // cost by their length, not by the area in view, so a strip draws only
  // their parts that reach it.
  enum class Terrain { exact, strip };

  // Background, tiles, river, lake, grid, mountain marker and districts.
  void terrain(QPainter& p, const MapCamera& cam, const OpenDistricts& open, const QRectF& area,
               Terrain how = Terrain::exact) const;
  // The selected bus's remaining route, if it is on its way.
  void route(QPainter& p, const Game& g, const MapCamera& cam, int selected) const;
  // The given places, in catalogue order, with their names from zoom 16 on.
  void places(QPainter& p, const MapCamera& cam, const PlaceSet& which);
  // The buses; with `within` (layout px) only those that reach into it.
  void buses(QPainter& p, const Game& g, const MapCamera& cam, int selected,
             const std::vector<QRectF>* within = nullptr) const;

  // Whether a place lies in an open district.
  static bool is_open_place(size_t place, const OpenDistricts& open);
  // The route's line in layout px; empty when no route is drawn.
  static QPolygonF route_line(const Game& g, const MapCamera& cam, int selected);
  // The places a view shows: those of open districts lying no more than 60 px
  // beyond its edges.
  static PlaceSet places_in_view(const MapCamera& cam, const OpenDistricts& open);
  // The device pixels (layout px × k from the view's top-left corner) that a
  // place's square and name may touch, with room to spare. Makes no picture.
  QRect place_bounds(size_t place, const MapCamera& cam, double k);

  // The whole city straight onto the painter, as every frame drew it before
  // anything was kept. Draws nothing on a view less than 50 px wide or high.
  void paint(QPainter& p, const Game& g, const MapCamera& cam, int selected);

  NameImages& names() { return *names_; }

 private:
  NameImages* names_;
  mutable std::optional<BusMarks> marks_;
};

// One straight drawing with nothing kept afterwards.
void paint_map(QPainter& p, const Game& g, const MapCamera& cam, int selected);

// True when layout px reach the device by a plain, even scale (and a shift),
// as they always do on the map: then device-resolution images line up with the
// device's pixels.
bool plain_scale(const QTransform& device);

// Runs `draw` with the painter set to draw in device pixels, whatever
// transform it holds, then sets that back.
template <typename Draw>
void in_device_pixels(QPainter& p, Draw draw) {
  const QTransform world = p.worldTransform();
  // What lies between the world transform and the device: the high-density
  // scale and the widget's place in its window.
  const QTransform below_world = world.inverted() * p.deviceTransform();
  p.setWorldTransform(below_world.inverted());
  draw();
  p.setWorldTransform(world);
}

}  // namespace nw::ui
