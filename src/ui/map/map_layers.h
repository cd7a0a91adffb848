// The map's picture kept between frames, so that a frame whose camera stands
// or moves by a pan copies the city instead of drawing it again.
//
// The terrain, the districts and the places change only with the zoom, the
// view's size and scale, the open districts and the names placed (which the
// view places again only once the camera rests). They are kept as one image of
// the view's size in device pixels, wrapped around at its edges: a pan draws
// only the strips that come into view and copies the rest. Only the route and
// the buses are drawn every frame. While the zoom changes the kept image is
// shown scaled, over a small picture of the whole world where it does not
// reach; once the camera rests everything is drawn afresh for it, so that a
// frame at rest shows exactly what a straight drawing shows.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "map/map_camera.h"
#include "map/map_painter.h"

class QPainter;

namespace nw {
class Game;
}

namespace nw::ui {

class MapLayers {
 public:
  // Paints the city as MapPainter::paint does. While `moving` (the camera is
  // on its way somewhere), the frame may show the kept picture shifted to the
  // nearest device pixel or scaled; a frame that is not moving always shows
  // exactly what a straight drawing shows. With `within` (layout px) the
  // painter is clipped to those rectangles and buses wholly outside them are
  // left out.
  // The names are those of `names`; while moving, those the kept picture was
  // drawn with.
  void paint(QPainter& p, const Game& g, const MapCamera& cam, int selected,
             const NamePlan& names, bool moving, const std::vector<QRectF>* within = nullptr);
  // The last paint showed exactly what a straight drawing shows.
  bool exact() const { return exact_; }
  // The bytes of the images kept between frames (the names' pictures, which
  // every map shares, apart).
  qsizetype kept_bytes() const;

 private:
  struct Key {
    QRect view;  // the view's device pixels
    double k;    // device px per layout px
    QImage::Format format;
    OpenDistricts open;
    bool operator==(const Key&) const = default;
  };
  // A rectangle of the kept picture's plane and where it lies in the image.
  using Piece = std::pair<QRect, QRect>;

  void rebuild(const MapCamera& cam, const NamePlan& names);
  void keep(const QRect& wanted);
  void render_whole();
  void render(const QRect& area);
  std::vector<Piece> pieces(const QRect& area) const;
  void draw_scaled(QPainter& p, const MapCamera& cam);
  const QImage& backdrop();
  void keep_ground();
  void route_under_places(QPainter& p, const Game& g, const MapCamera& cam, int selected);

  MapPainter painter_;
  std::optional<Key> key_;       // what the kept picture was drawn for
  std::optional<Key> seen_key_;  // what the last straight drawing was for
  // The kept picture: the device pixels the camera `cam_` would give, the view
  // and beyond it. `kept_` is the part the image holds, each pixel (x, y) at
  // view.x + (x − base_.x) mod view.width (and so for y): the image reaches
  // from the device's origin to the view's far corner, so that a picture
  // drawn whole lies where a straight drawing puts it, every coordinate the
  // same number for Qt.
  QImage ring_;
  MapCamera cam_;
  NamePlan names_;
  QPoint base_;
  QRect kept_;
  bool whole_ = false;  // drawn in one piece for `cam_`, nothing moved in since
  // The places drawn in the kept picture: those the camera `cam_` shows, and
  // for each the rectangle of the image it may touch with what lay there
  // before it was drawn.
  PlaceSet places_;
  std::array<std::pair<QRect, QImage>, LOCATIONS.size()> ground_;
  // The device pixels each place of an open district may touch under `cam_`.
  std::array<QRect, LOCATIONS.size()> bounds_;
  // The whole world small, for what a shrinking view shows beyond `kept_`.
  QImage backdrop_;
  std::optional<OpenDistricts> backdrop_open_;
  bool exact_ = true;
};

}  // namespace nw::ui
