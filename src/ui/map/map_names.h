// The names the map writes over its places and open districts: how large,
// where, which of them a view has room for, and their pictures.
//
// A name is never smaller than an eye reads on a phone, and never laid over
// another name, a place's square or a standing bus: the names are placed one
// by one in an order of priority, and one that would overlap what is already
// placed is left out of the view. Which names a view writes depends on the
// zoom and the layout scale, never on where the camera looks, so a pan keeps
// every name it shows.
#pragma once

#include <QFont>
#include <QHash>
#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <array>
#include <list>
#include <vector>

#include "map/map_camera.h"
#include "map/map_places.h"

class QPainter;

namespace nw {
class Game;
}

namespace nw::ui {

// The halo around every name, white at alpha 0.85: a 4-px outline, so 2
// layout px beyond the glyphs, but never under LEAST_HALO_PX.
inline constexpr double NAME_HALO = 2.0;

// The names a view writes.
struct NamePlan {
  PlaceSet places;
  DistrictSet districts;  // open districts whose names are written
  // How far below its place a name is moved, layout px: clear of the buses
  // standing there, where its own spot is under them.
  std::array<double, LOCATIONS.size()> drop{};
  friend bool operator==(const NamePlan&, const NamePlan&) = default;
};

// Where the names go at a camera, in layout px.
class NameLayout {
 public:
  explicit NameLayout(const MapCamera& cam);

  // Font sizes in layout px: a place's name, and an open district's (bold).
  int place_px = 0;
  int district_px = 0;
  // How far the halo reaches beyond the glyphs, layout px.
  double halo = NAME_HALO;

  // Where a name's baseline starts, and the box its glyphs and halo take.
  QPointF place_origin(size_t place, double drop = 0) const;
  QRectF place_box(size_t place, double drop = 0) const;
  QPointF district_origin(size_t district) const;
  QRectF district_box(size_t district) const;
  // The square of a place, its border included.
  QRectF square(size_t place) const;

  // The names that have room, placed in this order: the stops of the
  // selected bus (where it is going, where it is, then today's legs in time
  // order), then depots and stations, then every other place in catalogue
  // order; each one that would overlap a name already placed, another
  // place's square or a bus standing at a stop is left out, but for one under
  // buses only, which is tried once more just below them. Last, an open
  // district some of whose places' names were left out gets its own name,
  // along its top edge, where that has room.
  NamePlan plan(const Game& g, int selected) const;

 private:
  // Ink boxes of texts at a size, measured once for the game.
  struct Ink {
    double advance;
    QRectF box;  // from the baseline's left end
  };
  static const std::vector<Ink>& inks(int px, bool bold);

  MapCamera cam_;
  double radius_;
  const std::vector<Ink>* place_inks_;
  const std::vector<Ink>* district_inks_;
};

// The order in which place names are placed: see NameLayout::plan.
std::vector<size_t> name_priority(const Game& g, int selected);

// The texts of open districts' names.
const QString& district_name(size_t district);

// Writes a name with a halo `halo` layout px wide straight onto any painter,
// as vector shapes: for painters that are not the map's pixels.
void write_name(QPainter& p, QPointF origin, const QFont& font, const QString& text, double halo);

// A name's picture depends only on its text, its size and the device scale,
// so each is made once into an image, its text origin on a whole device
// pixel, and then copied pixel for pixel. Its glyphs are hinted onto whole
// pixels and the halo is grown from them around the outside, so even the
// thinnest stroke of a 12-px name has pixels of the full text colour.
class NameImages {
 public:
  // The pictures every map of the game draws with, so that a name looks the
  // same in every map and every frame.
  static NameImages& shared();

  struct Name {
    QImage image;
    QPoint offset;  // device pixels from the text origin to the image's top-left
  };

  // `px` and `halo` in layout px; `k` device px per layout px.
  const Name& get(const QString& text, int px, bool bold, double k, double halo);
  qsizetype bytes() const;

 private:
  // A pinch passes through a few sizes; keep those, not every size ever seen.
  static constexpr size_t MAX_SETS = 8;
  struct Set {
    int px;
    bool bold;
    double k;
    int halo;  // device px
    QHash<QString, Name> names;
  };
  Set& set(int px, bool bold, double k, int halo);

  std::list<Set> sets_;
};

}  // namespace nw::ui
