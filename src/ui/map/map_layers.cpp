#include "map/map_layers.h"

#include <QPaintEngine>
#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "game.h"

namespace nw::ui {

namespace {

// Device px per grid unit of the small picture of the whole world: about a
// megabyte, sharp enough for the few frames a pinch shows it.
constexpr double BACKDROP_ZOOM = 10;
// The backdrop spans the world and the one grid unit the camera may show
// beyond each of its edges.
constexpr QPointF BACKDROP_FROM{-1, -1};
constexpr QPointF BACKDROP_TO{WORLD_W + 1, WORLD_H + 1};

int wrap(int a, int m) {
  const int r = a % m;
  return r < 0 ? r + m : r;
}

// The pixel format the painter lays its pixels in: what is kept is drawn in
// the same, since Qt blends a shade differently into pixels with and without
// their own alpha.
QImage::Format target_format(QPainter& p) {
  const QPaintDevice* device = p.paintEngine() ? p.paintEngine()->paintDevice() : nullptr;
  if (device && device->devType() == QInternal::Image) {
    const QImage::Format f = static_cast<const QImage*>(device)->format();
    if (f == QImage::Format_RGB32 || f == QImage::Format_ARGB32_Premultiplied) return f;
  }
  return QImage::Format_ARGB32_Premultiplied;
}

// The same pixels as premultiplied ones, without a copy: Qt scales those
// fastest. Every kept pixel is opaque, so they are the same colours.
QImage as_premultiplied(const QImage& image) {
  if (image.format() == QImage::Format_ARGB32_Premultiplied) return image;
  return QImage(image.constBits(), image.width(), image.height(), image.bytesPerLine(),
                QImage::Format_ARGB32_Premultiplied);
}

// The parts of `outer` outside `inner`: up to four bands, none overlapping.
std::vector<QRectF> around(const QRectF& outer, const QRectF& inner) {
  const QRectF in = outer & inner;
  if (in.isEmpty()) return {outer};
  const QRectF bands[] = {
      {outer.left(), outer.top(), outer.width(), in.top() - outer.top()},
      {outer.left(), in.bottom(), outer.width(), outer.bottom() - in.bottom()},
      {outer.left(), in.top(), in.left() - outer.left(), in.height()},
      {in.right(), in.top(), outer.right() - in.right(), in.height()},
  };
  std::vector<QRectF> out;
  for (const QRectF& b : bands) {
    if (b.width() > 0 && b.height() > 0) out.push_back(b);
  }
  return out;
}

// The layout rectangle of a rectangle of device px, with a pixel to spare so
// that what is drawn covers its edges whole.
QRectF layout_area(const QRect& device, double k) {
  return QRectF(QPointF(device.left() - 1, device.top() - 1) / k,
                QPointF(device.right() + 2, device.bottom() + 2) / k);
}

}  // namespace

qsizetype MapLayers::kept_bytes() const {
  qsizetype n = ring_.sizeInBytes() + backdrop_.sizeInBytes();
  for (const auto& [box, ground] : ground_) n += ground.sizeInBytes();
  return n;
}

void MapLayers::paint(QPainter& p, const Game& g, const MapCamera& cam, int selected,
                      const NamePlan& names, bool moving, const std::vector<QRectF>* within) {
  exact_ = true;
  if (!cam.draws()) return;
  const QTransform device = p.deviceTransform();
  const QPoint origin(static_cast<int>(std::lround(device.dx())),
                      static_cast<int>(std::lround(device.dy())));
  // Kept pixels line up with the device's only under a plain scale and a
  // shift by whole pixels; anything else is drawn straight.
  if (!plain_scale(device) || QPointF(origin) != QPointF(device.dx(), device.dy()) ||
      origin.x() < 0 || origin.y() < 0) {
    painter_.paint(p, g, cam, selected, &names);
    return;
  }
  const double k = device.m11();
  const QSize pixels(static_cast<int>(std::lround(cam.size.width() * k)),
                     static_cast<int>(std::lround(cam.size.height() * k)));
  const Key key{QRect(origin, pixels), k, target_format(p), open_districts(g)};
  if (key_ != key) {
    // The first frame of a new size or set of districts is drawn straight and
    // keeps nothing: a window being resized, or the game's first frame, would
    // not use it again.
    if (seen_key_ != key) {
      seen_key_ = key;
      key_.reset();
      ring_ = QImage();
      ground_ = {};
      painter_.paint(p, g, cam, selected, &names);
      return;
    }
    key_ = key;
    rebuild(cam, names);
  }
  // At rest the picture must be what a straight drawing gives, pixel for
  // pixel, and only one drawn whole, unclipped, for this very camera and
  // these names is.
  if (!moving && (cam != cam_ || !whole_ || names != names_)) rebuild(cam, names);

  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const bool scaled = cam.zoom != cam_.zoom || cam.size != cam_.size;
  if (scaled) {
    draw_scaled(p, cam);
  } else {
    // The camera's pixels lie `shift` device px from the kept ones.
    const QPointF exact_shift = (cam_.center - cam.center) * cam.zoom * k;
    const QPoint shift = cam == cam_ ? QPoint() : exact_shift.toPoint();
    const QRect view = key.view.translated(-shift);
    keep(view);
    in_device_pixels(p, [&] {
      const auto copy = [&] {
        for (const auto& [plane, image] : pieces(view)) {
          p.drawImage(plane.topLeft() + shift, ring_, image);
        }
      };
      if (!within) {
        copy();
        return;
      }
      // One rectangle at a time: under a clip of many rectangles Qt copies
      // the picture row by row and hands the rows of a tall clip to its
      // thread pool, waking its threads at every frame; under one rectangle
      // it copies straight.
      for (const QRectF& area : *within) {
        p.save();
        p.setClipRect(QRectF(area.topLeft() * k + key.view.topLeft(),
                             area.bottomRight() * k + key.view.topLeft())
                          .toAlignedRect(),
                      Qt::IntersectClip);
        copy();
        p.restore();
      }
    });
  }
  exact_ = !scaled && cam == cam_ && whole_;
  if (exact_) {
    route_under_places(p, g, cam, selected);
  } else {
    // On the way the route may lie over the places it passes.
    painter_.route(p, g, cam, selected);
  }
  painter_.buses(p, g, cam, selected, within);
  p.restore();
}

void MapLayers::rebuild(const MapCamera& cam, const NamePlan& names) {
  const QSize size(key_->view.right() + 1, key_->view.bottom() + 1);
  if (ring_.size() != size || ring_.format() != key_->format) {
    ring_ = QImage(size, key_->format);
  }
  cam_ = cam;
  names_ = names;
  places_ = MapPainter::places_in_view(cam, key_->open);
  for (size_t i = 0; i < LOCATIONS.size(); ++i) {
    bounds_[i] = is_open_place(i, key_->open)
                     ? MapPainter::place_bounds(i, cam, key_->k, names)
                           .translated(key_->view.topLeft())
                     : QRect();
  }
  base_ = key_->view.topLeft();
  kept_ = key_->view;
  render_whole();
  whole_ = true;
}

void MapLayers::keep_ground() {
  // What lies under each place shown, taken between the terrain and the
  // places, so that a route can later be laid under them.
  for (size_t i = 0; i < LOCATIONS.size(); ++i) {
    ground_[i] = {};
    if (!places_[i]) continue;
    const QRect box = bounds_[i] & key_->view;
    if (!box.isEmpty()) ground_[i] = {box, ring_.copy(box)};
  }
}

void MapLayers::keep(const QRect& wanted) {
  if (kept_ == wanted) return;
  const QRect both = kept_ & wanted;
  kept_ = wanted;
  whole_ = false;
  ground_ = {};  // taken for the whole picture, which it no longer is
  if (both.isEmpty()) {
    base_ = wanted.topLeft();
    render(wanted);
    return;
  }
  // What comes into view: whole columns left or right, then the rest of the
  // rows above or below.
  if (wanted.left() < both.left()) {
    render(QRect(wanted.left(), wanted.top(), both.left() - wanted.left(), wanted.height()));
  }
  if (wanted.right() > both.right()) {
    render(QRect(both.right() + 1, wanted.top(), wanted.right() - both.right(), wanted.height()));
  }
  if (wanted.top() < both.top()) {
    render(QRect(both.left(), wanted.top(), both.width(), both.top() - wanted.top()));
  }
  if (wanted.bottom() > both.bottom()) {
    render(QRect(both.left(), both.bottom() + 1, both.width(), wanted.bottom() - both.bottom()));
  }
}

std::vector<MapLayers::Piece> MapLayers::pieces(const QRect& area) const {
  const QRect& ring = key_->view;
  const int w = ring.width(), h = ring.height();
  const int x = wrap(area.x() - base_.x(), w), y = wrap(area.y() - base_.y(), h);
  const int w1 = std::min(area.width(), w - x), h1 = std::min(area.height(), h - y);
  const int w2 = area.width() - w1, h2 = area.height() - h1;
  std::vector<Piece> out;
  const auto add = [&](int px, int py, int pw, int ph, int ix, int iy) {
    if (pw > 0 && ph > 0) {
      out.emplace_back(QRect(px, py, pw, ph), QRect(ring.x() + ix, ring.y() + iy, pw, ph));
    }
  };
  add(area.x(), area.y(), w1, h1, x, y);
  add(area.x() + w1, area.y(), w2, h1, 0, y);
  add(area.x(), area.y() + h1, w1, h2, x, 0);
  add(area.x() + w1, area.y() + h1, w2, h2, 0, 0);
  return out;
}

void MapLayers::render_whole() {
  const double k = key_->k;
  const QRect& view = key_->view;
  // As a straight drawing lays them down, and without a clip: a clip, even
  // one around the whole picture, changes how Qt draws the thinnest lines by
  // a shade. The terrain is drawn for a view in the device's corner and moved
  // into place whole pixels at a time, the places where they lie.
  QPainter ip(&ring_);
  ip.setRenderHint(QPainter::Antialiasing);
  ip.setTransform(QTransform(k, 0, 0, k, 0, 0));
  painter_.terrain(ip, cam_, key_->open, layout_area(QRect(QPoint(), view.size()), k),
                   names_.districts);
  ip.end();
  if (!view.topLeft().isNull()) {
    const qsizetype row = static_cast<qsizetype>(view.width()) * 4;
    for (int y = view.height() - 1; y >= 0; --y) {
      std::memmove(ring_.scanLine(y + view.y()) + static_cast<qsizetype>(view.x()) * 4,
                   ring_.constScanLine(y), static_cast<size_t>(row));
    }
  }
  keep_ground();
  ip.begin(&ring_);
  ip.setRenderHint(QPainter::Antialiasing);
  ip.setTransform(QTransform(k, 0, 0, k, view.x(), view.y()));
  painter_.places(ip, cam_, places_, names_);
}

void MapLayers::render(const QRect& area) {
  const double k = key_->k;
  const OpenDistricts& open = key_->open;
  const QPoint origin = key_->view.topLeft();
  QPainter ip(&ring_);
  ip.setRenderHint(QPainter::Antialiasing);
  for (const auto& [plane, image] : pieces(area)) {
    ip.resetTransform();
    ip.setClipRect(image);
    const QPoint to = image.topLeft() - plane.topLeft();
    ip.setTransform(QTransform(k, 0, 0, k, origin.x() + to.x(), origin.y() + to.y()));
    painter_.terrain(ip, cam_, open, layout_area(plane.translated(-origin), k), names_.districts,
                     MapPainter::Terrain::strip);
    // A strip that a pan brings in has every place it reaches, as the camera
    // is on its way to where they are shown.
    PlaceSet which;
    for (size_t i = 0; i < LOCATIONS.size(); ++i) which[i] = bounds_[i].intersects(plane);
    painter_.places(ip, cam_, which, names_);
  }
}

const QImage& MapLayers::backdrop() {
  if (backdrop_open_ == key_->open) return backdrop_;
  backdrop_open_ = key_->open;
  const QPointF span = (BACKDROP_TO - BACKDROP_FROM) * BACKDROP_ZOOM;
  const MapCamera world{QSizeF(span.x(), span.y()), BACKDROP_ZOOM,
                        (BACKDROP_FROM + BACKDROP_TO) / 2};
  backdrop_ = QImage(QSize(static_cast<int>(span.x()), static_cast<int>(span.y())),
                     QImage::Format_ARGB32_Premultiplied);
  QPainter bp(&backdrop_);
  bp.setRenderHint(QPainter::Antialiasing);
  // Nameless: a pinch shows it only for the moment its fingers pass.
  painter_.terrain(bp, world, key_->open, QRectF(QPointF(), world.size), {});
  PlaceSet which;
  for (size_t i = 0; i < LOCATIONS.size(); ++i) which[i] = is_open_place(i, key_->open);
  painter_.places(bp, world, which, {});
  return backdrop_;
}

void MapLayers::draw_scaled(QPainter& p, const MapCamera& cam) {
  const double k = key_->k;
  const QPointF origin = key_->view.topLeft();
  // Device px of the kept camera from the view's corner, from those of this
  // camera: a·q + b.
  const double a = cam_.zoom / cam.zoom;
  const QPointF half(cam.size.width() / 2, cam.size.height() / 2);
  const QPointF b = (half + (cam.center - cam_.center) * cam_.zoom - half * a) * k;
  const auto to_view = [&](QPointF kept) { return (kept - origin - b) / a + origin; };
  const QRectF view(key_->view);
  const QRectF kept(to_view(kept_.topLeft()),
                    to_view(kept_.topLeft() + QPoint(kept_.width(), kept_.height())));
  in_device_pixels(p, [&] {
    // The nearest pixel and hard edges: the cheapest scaling, for a picture
    // shown only until the fingers rest.
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.setRenderHint(QPainter::Antialiasing, false);
    // Around the kept picture, the small world, and the ground beyond it;
    // each pixel laid down once.
    const auto device = [&](QPointF w) { return cam.to_screen(w) * k + origin; };
    const QRectF world(device(BACKDROP_FROM), device(BACKDROP_TO));
    for (const QRectF& band : around(view, kept)) {
      const QRectF part = band & world;
      if (!part.isEmpty()) {
        const QImage& small = backdrop();
        const double sx = small.width() / world.width(), sy = small.height() / world.height();
        p.drawImage(part, small,
                    QRectF((part.left() - world.left()) * sx, (part.top() - world.top()) * sy,
                           part.width() * sx, part.height() * sy));
      }
      for (const QRectF& ground : around(band, world)) p.fillRect(ground, map_background());
    }
    const QImage ring = as_premultiplied(ring_);
    for (const auto& [plane, image] : pieces(kept_)) {
      p.drawImage(QRectF(to_view(plane.topLeft()), QSizeF(plane.size()) / a), ring, image);
    }
    p.setRenderHint(QPainter::Antialiasing);
  });
}

void MapLayers::route_under_places(QPainter& p, const Game& g, const MapCamera& cam,
                                   int selected) {
  // The kept picture has the places drawn over the terrain, but the route
  // runs between the two. Where it passes a place, the ground kept under the
  // place goes back first, then the route, then the place again. Places that
  // overlap one being drawn again are drawn again too, so that every pixel is
  // laid down in the order of a straight drawing, and once.
  const QPolygonF line = MapPainter::route_line(g, cam, selected);
  if (line.isEmpty()) return;
  const double k = key_->k;
  const QPointF origin = key_->view.topLeft();
  std::vector<QRect> lifted;
  const double reach = 2.5 * k + 2;  // half the route's width, and its soft edge
  for (qsizetype i = 1; i < line.size(); ++i) {
    const QRectF segment = QRectF(line[i - 1] * k + origin, line[i] * k + origin).normalized();
    lifted.push_back(segment.adjusted(-reach, -reach, reach, reach).toAlignedRect());
  }
  PlaceSet again;
  for (bool grew = true; grew;) {
    grew = false;
    for (size_t i = 0; i < LOCATIONS.size(); ++i) {
      const QRect& box = ground_[i].first;
      if (again[i] || box.isEmpty()) continue;
      if (std::none_of(lifted.begin(), lifted.end(),
                       [&](const QRect& r) { return r.intersects(box); })) {
        continue;
      }
      again.set(i);
      lifted.push_back(box);
      grew = true;
    }
  }
  in_device_pixels(p, [&] {
    for (size_t i = 0; i < LOCATIONS.size(); ++i) {
      if (again[i]) p.drawImage(ground_[i].first.topLeft(), ground_[i].second);
    }
  });
  painter_.route(p, g, cam, selected);
  painter_.places(p, cam, again, names_);
}

}  // namespace nw::ui
