// The drawing passes of the city map, apart from the control, its camera and
// its gestures, so that they can be painted, kept and timed on their own.
#pragma once

#include <QPainter>
#include <QPolygonF>
#include <QRect>
#include <QRectF>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

#include "data.h"
#include "map/bus_marks.h"
#include "map/map_camera.h"
#include "map/map_names.h"
#include "map/map_places.h"

namespace nw {
class Game;
}

namespace nw::ui {

// The ground colour around and between the tiles.
QColor map_background();

// The three lines written on a locked district: its name, what opening it
// takes, and how to open it.
QStringList locked_district_lines(const District& d);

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

  // Background, tiles, river, lake, grid, mountain marker and districts, with
  // the names of the open districts in `named`.
  void terrain(QPainter& p, const MapCamera& cam, const OpenDistricts& open, const QRectF& area,
               const DistrictSet& named, Terrain how = Terrain::exact) const;
  // The selected bus's remaining route, if it is on its way.
  void route(QPainter& p, const Game& g, const MapCamera& cam, int selected) const;
  // The given places, in catalogue order, with the names `names` places.
  void places(QPainter& p, const MapCamera& cam, const PlaceSet& which,
              const NamePlan& names) const;
  // The buses' marks; with `within` (layout px) only those that reach into it.
  void buses(QPainter& p, const Game& g, const MapCamera& cam, int selected,
             const std::vector<QRectF>* within = nullptr) const;

  // The route's line in layout px; empty when no route is drawn.
  static QPolygonF route_line(const Game& g, const MapCamera& cam, int selected);
  // The places a view shows: those of open districts lying no more than 60 px
  // beyond its edges.
  static PlaceSet places_in_view(const MapCamera& cam, const OpenDistricts& open);
  // The device pixels (layout px × k from the view's top-left corner) that a
  // place's square and the name `names` gives it may touch, with room to
  // spare. Makes no picture.
  static QRect place_bounds(size_t place, const MapCamera& cam, double k, const NamePlan& names);

  // The whole city straight onto the painter, as every frame drew it before
  // anything was kept, with the names of `plan` (by default those the camera
  // has room for). Draws nothing on a view less than 50 px wide or high.
  void paint(QPainter& p, const Game& g, const MapCamera& cam, int selected,
             const NamePlan* plan = nullptr) const;


 private:
  // A name at its baseline's left end, as a picture where the painter draws
  // into pixels, else as shapes.
  void name(QPainter& p, const QString& text, int px, bool bold, QPointF origin,
            double halo) const;
  void districts(QPainter& p, const MapCamera& v, const OpenDistricts& open, const QRectF& area,
                 const DistrictSet& named, Terrain how) const;

  NameImages* names_;
  mutable std::optional<BusMarks> marks_;
};

// One straight drawing with nothing kept afterwards.
void paint_map(QPainter& p, const Game& g, const MapCamera& cam, int selected,
               const NamePlan* plan = nullptr);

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
