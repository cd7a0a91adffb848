#include "map_painter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QVarLengthArray>
#include <algorithm>
#include <array>
#include <cmath>
#include <list>
#include <optional>

#include "data.h"
#include "fonts.h"
#include "game.h"
#include "map_view.h"

namespace nw::ui {

namespace {

QColor hex(std::string_view s) {
  return QColor::fromString(QLatin1StringView(s.data(), static_cast<qsizetype>(s.size())));
}
QColor rgba(float r, float g, float b, float a) {
  return QColor::fromRgbF(r, g, b, a);
}

// The city's fixed colours, made once.
struct Palette {
  QColor background = hex("#cfe3c4");
  std::array<QColor, 3> tiles{hex("#e8e2d6"), hex("#b9d9a8"), hex("#d7dde6")};
  QColor water = hex("#90caf9");
  QColor grid_major = hex("#9e9e9e");
  QColor grid_minor = hex("#bdbdbd");
  QColor mountain = hex("#6d4c41");
  QColor open_outline = rgba(0.2f, 0.3f, 0.25f, 0.5f);
  QColor veil = rgba(0.12f, 0.15f, 0.17f, 0.72f);
  QColor locked_outline = rgba(1, 1, 1, 0.25f);
  QColor locked_title = rgba(1, 1, 1, 0.92f);
  QColor locked_text = rgba(1, 1, 1, 0.75f);
  QColor route = rgba(1, 0.6f, 0, 0.9f);
  QColor place_name = hex("#263238");
  QColor place_name_outline = rgba(1, 1, 1, 0.85f);
  QColor broken = hex("#e53935");
  QColor no_driver = hex("#9e9e9e");
  QColor halo = hex("#ff9800");
  QColor window_strip = rgba(1, 1, 1, 0.7f);
  QColor boarding = hex("#ffeb3b");
  std::array<QColor, BUS_MODELS.size()> models{};
  Palette() {
    for (size_t i = 0; i < BUS_MODELS.size(); ++i) models[i] = hex(BUS_MODELS[i].color);
  }
};

const Palette& palette() {
  static const Palette p;
  return p;
}

QString text_of(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

size_t district_index(std::string_view key) {
  for (size_t i = 0; i < DISTRICTS.size(); ++i) {
    if (DISTRICTS[i].key == key) return i;
  }
  return DISTRICTS.size();
}

// The catalogue's places as the drawing needs them: names and colours are
// turned into Qt values once instead of on every frame.
struct PlaceLook {
  QPointF pos;
  QColor color;
  QString name;
  size_t district;
};

const std::array<PlaceLook, LOCATIONS.size()>& place_looks() {
  static const auto looks = [] {
    std::array<PlaceLook, LOCATIONS.size()> a;
    for (size_t i = 0; i < LOCATIONS.size(); ++i) {
      const Location& l = LOCATIONS[i];
      a[i] = {QPointF(l.x, l.y), hex(kind_color(l.kind)), text_of(l.name), district_index(l.d)};
    }
    return a;
  }();
  return looks;
}

int whole(double v) {
  return static_cast<int>(v);
}

QColor bus_color(const Bus& bus) {
  const Palette& c = palette();
  if (bus.state == BusState::broken) return c.broken;
  if (bus.driver_id < 0) return c.no_driver;
  for (size_t i = 0; i < BUS_MODELS.size(); ++i) {
    if (BUS_MODELS[i].key == bus.model) return c.models[i];
  }
  return c.no_driver;  // a model the catalogue lacks: neutral rather than invisible
}

using Open = std::array<bool, DISTRICTS.size()>;

// True when layout px reach the device by a plain, even scale (and a shift),
// as they always do on the map: then device-resolution images line up with
// the device's pixels.
bool plain_scale(const QTransform& device) {
  return device.type() <= QTransform::TxScale && device.m11() > 0 && device.m11() == device.m22();
}

// Copies a device-resolution image pixel for pixel, its top-left corner on
// device pixel `at`, whatever transform the painter holds.
void blit(QPainter& p, const QImage& image, QPoint at) {
  const QTransform world = p.worldTransform();
  // What lies between the world transform and the device: the high-density
  // scale and the widget's place in its window.
  const QTransform below_world = world.inverted() * p.deviceTransform();
  p.setWorldTransform(QTransform::fromTranslate(at.x(), at.y()) * below_world.inverted());
  p.drawImage(QPointF(0, 0), image);
  p.setWorldTransform(world);
}

void draw_tiles(QPainter& p, const MapView& v, int x0, int x1, int y0, int y1) {
  const double z = v.zoom;
  const double inset = std::max(1.0, z * 0.1);
  const double side = z - 2 * inset;
  // Below a zoom of 2 the gaps eat the whole tile: only the background shows.
  if (side <= 0) return;
  const auto& tiles = palette().tiles;
  for (int x = x0; x < x1; ++x) {
    for (int y = y0; y < y1; ++y) {
      const int h = (x * 73 + y * 151) % 7;
      const QColor& color = h < 4 ? tiles[0] : h < 6 ? tiles[1] : tiles[2];
      const QPointF o = v.to_screen(QPointF(x, y));
      p.fillRect(QRectF(o.x() + inset, o.y() + inset, side, side), color);
    }
  }
}

void draw_water(QPainter& p, const MapView& v) {
  const double z = v.zoom;
  std::array<QPointF, 21> river;
  size_t n = 0;
  for (int x = -1; x < WORLD_W + 2 && n < river.size(); x += 3) {
    river[n++] = v.to_screen(QPointF(x, 14.6 + 0.7 * std::sin(0.45 * x)));
  }
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(palette().water, z * 0.35, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
  p.drawPolyline(river.data(), static_cast<int>(n));

  p.setPen(Qt::NoPen);
  p.setBrush(palette().water);
  const double r = z * 2.2;
  p.drawEllipse(v.to_screen(QPointF(30.5, 33.5)), r, r);
}

void draw_grid(QPainter& p, const MapView& v, int x0, int x1, int y0, int y1) {
  const double z = v.zoom;
  const QPen major(palette().grid_major, z * 0.22, Qt::SolidLine, Qt::FlatCap);
  const QPen minor(palette().grid_minor, z * 0.12, Qt::SolidLine, Qt::FlatCap);
  // Drawn in index order, verticals first: where lines cross, the later one
  // lies on top, so the pens cannot be batched by colour.
  for (int i = x0; i <= x1; ++i) {
    p.setPen(i % 5 == 0 ? major : minor);
    p.drawLine(v.to_screen(QPointF(i, y0)), v.to_screen(QPointF(i, y1)));
  }
  for (int i = y0; i <= y1; ++i) {
    p.setPen(i % 5 == 0 ? major : minor);
    p.drawLine(v.to_screen(QPointF(x0, i)), v.to_screen(QPointF(x1, i)));
  }
}

void draw_mountain_marker(QPainter& p, const MapView& v) {
  const Point at = loc_pos("mountain");
  const QPointF m = v.to_screen(QPointF(at.x, at.y));
  QPen pen(palette().mountain, 3, Qt::CustomDashLine, Qt::FlatCap);
  pen.setDashPattern({2.0, 2.0});  // in pen widths: 6 px dashes, 6 px gaps
  p.setPen(pen);
  p.drawLine(m, m + QPointF(v.zoom * 0.6, -v.zoom * 0.6));
}

void draw_districts(QPainter& p, const MapView& v, const Open& open) {
  const Palette& c = palette();
  const double z = v.zoom;
  const int fs = std::clamp(whole(z * 1.1), 14, 40);
  const int small = whole(fs * 0.7);
  const QFont title_font = game_font(fs);
  const QFont text_font = game_font(small);
  const QFontMetricsF title_metrics(title_font);
  const QFontMetricsF text_metrics(text_font);
  p.setBrush(Qt::NoBrush);
  for (size_t i = 0; i < DISTRICTS.size(); ++i) {
    const District& d = DISTRICTS[i];
    const QRectF r(v.to_screen(QPointF(d.ox, d.oy)), QSizeF(DISTRICT * z, DISTRICT * z));
    if (open[i]) {
      p.setPen(QPen(c.open_outline, 2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
      p.drawRect(r);
      continue;
    }
    p.fillRect(r, c.veil);
    p.setPen(QPen(c.locked_outline, 2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    p.drawRect(r);
    const QStringList lines = locked_district_lines(d);
    for (int k = 0; k < lines.size(); ++k) {
      const bool first = k == 0;
      const QFontMetricsF& fm = first ? title_metrics : text_metrics;
      const double x = r.center().x() - fm.horizontalAdvance(lines[k]) / 2;
      const double y = r.center().y() - fs * 1.2 + k * fs * 1.15;
      p.setFont(first ? title_font : text_font);
      p.setPen(first ? c.locked_title : c.locked_text);
      p.drawText(QPointF(x, y), lines[k]);
    }
  }
}

void draw_route(QPainter& p, const Game& g, const MapView& v) {
  const Bus* bus = g.bus_by_id(v.selected);
  if (!bus || bus->wps.empty()) return;
  if (bus->state != BusState::move && bus->state != BusState::broken) return;
  QVarLengthArray<QPointF, 8> line;
  line.append(v.to_screen(v._bus_pos(*bus)));
  for (const Point& w : bus->wps) line.append(v.to_screen(QPointF(w.x, w.y)));
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(palette().route, 5, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
  p.drawPolyline(line.data(), static_cast<int>(line.size()));
}

// An outlined place name: the text's outline stroked with a round-join pen,
// then the text filled over it.
void outline_text(QPainter& p, const QPainterPath& text) {
  const Palette& c = palette();
  p.strokePath(text, QPen(c.place_name_outline, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.fillPath(text, c.place_name);
}

// Stroking the glyph outlines of every name anew each frame costs tens of
// milliseconds, far beyond a frame. A name's picture depends only on its text,
// its size and the device scale, so each is drawn once into an image, with its
// text origin on a whole device pixel, and then copied pixel for pixel with the
// origin on the device pixel nearest to where the text starts.
class NameImages {
 public:
  struct Name {
    QImage image;
    QPoint offset;  // device pixels from the text origin to the image's top-left
  };

  const Name& get(size_t place, int fs, double k) {
    auto set = std::find_if(sets_.begin(), sets_.end(),
                            [&](const Set& s) { return s.fs == fs && s.k == k; });
    if (set == sets_.end()) {
      if (sets_.size() >= MAX_SETS) sets_.pop_back();
      sets_.push_front(Set{fs, k, {}});
      set = sets_.begin();
    } else if (set != sets_.begin()) {
      sets_.splice(sets_.begin(), sets_, set);
      set = sets_.begin();
    }
    std::optional<Name>& name = set->names[place];
    if (!name) name = make(place_looks()[place].name, fs, k);
    return *name;
  }

 private:
  // A pinch passes through a few sizes; keep those, not every size ever seen.
  static constexpr size_t MAX_SETS = 6;
  struct Set {
    int fs;
    double k;
    std::array<std::optional<Name>, LOCATIONS.size()> names;
  };

  static Name make(const QString& text, int fs, double k) {
    QPainterPath path;
    path.addText(QPointF(0, 0), game_font(fs), text);
    // Room for the outline's half width and the antialiased edge.
    const QRectF box = path.boundingRect().adjusted(-3, -3, 3, 3);
    const QPoint offset(static_cast<int>(std::floor(box.left() * k)),
                        static_cast<int>(std::floor(box.top() * k)));
    const QSize size(static_cast<int>(std::ceil(box.right() * k)) - offset.x(),
                     static_cast<int>(std::ceil(box.bottom() * k)) - offset.y());
    Name n{QImage(size, QImage::Format_ARGB32_Premultiplied), offset};
    n.image.fill(Qt::transparent);
    QPainter p(&n.image);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(-offset);
    p.scale(k, k);
    outline_text(p, path);
    return n;
  }

  std::list<Set> sets_;
};

NameImages& name_images() {
  static NameImages images;
  return images;
}

void draw_places(QPainter& p, const MapView& v, const Open& open) {
  const QSizeF size = v.layout_size();
  const double z = v.zoom;
  const double r = std::max(4.0, z * 0.42);
  const bool named = z >= 16;
  const int fs = std::clamp(whole(z * 0.48), 11, 26);
  const QFont font = game_font(fs);
  const QFontMetricsF fm(font);
  const QPen border(Qt::white, 2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);

  // Names go through images only while the device takes a plain scale;
  // anything else draws the outlines directly.
  const QTransform device = p.deviceTransform();
  const bool as_images = plain_scale(device);
  const double k = device.m11();

  p.setBrush(Qt::NoBrush);
  const auto& looks = place_looks();
  for (size_t i = 0; i < looks.size(); ++i) {
    const PlaceLook& place = looks[i];
    if (place.district >= open.size() || !open[place.district]) continue;
    const QPointF at = v.to_screen(place.pos);
    if (at.x() < -60 || at.y() < -60 || at.x() > size.width() + 60 || at.y() > size.height() + 60) {
      continue;
    }
    const QRectF square(at - QPointF(r, r), QSizeF(2 * r, 2 * r));
    p.fillRect(square, place.color);
    p.setPen(border);
    p.drawRect(square);
    if (!named) continue;
    const QPointF origin = at + QPointF(-fm.horizontalAdvance(place.name) / 2, r + fs + 1);
    if (!as_images) {
      QPainterPath text;
      text.addText(origin, font, place.name);
      outline_text(p, text);
      continue;
    }
    const NameImages::Name& name = name_images().get(i, fs, k);
    blit(p, name.image, device.map(origin).toPoint() + name.offset);
  }
}

void draw_buses(QPainter& p, const Game& g, const MapView& v) {
  const Palette& c = palette();
  const double z = v.zoom;
  const double bw = std::max(14.0, z * 1.1);
  const double bh = bw * 0.64;
  const double radius = whole(bw * 0.14);
  const double inner_radius = std::max(0.0, radius - 2);
  const int fs = whole(std::max(10.0, bw * 0.38));
  const QFont font = game_font(fs);
  const QFontMetricsF fm(font);
  p.setFont(font);
  for (const Bus& bus : g.buses) {
    const QPointF at = v.to_screen(v._bus_pos(bus));
    const QRectF body(at - QPointF(bw / 2, bh / 2), QSizeF(bw, bh));
    if (bus.id == v.selected) p.fillRect(body.adjusted(-4, -4, 4, 4), c.halo);
    // A box with a 2 px white border on its inside edge: the white outer
    // shape, then the fill inset by the border with its corners eased to match.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(body, radius, radius);
    p.setBrush(bus_color(bus));
    p.drawRoundedRect(body.adjusted(2, 2, -2, -2), inner_radius, inner_radius);
    p.fillRect(QRectF(body.topLeft() + QPointF(bw * 0.12, bh * 0.18), QSizeF(bw * 0.76, bh * 0.3)),
               c.window_strip);
    const QString num = QString::number(bus.num);
    p.setPen(Qt::white);
    p.drawText(at + QPointF(-fm.horizontalAdvance(num) / 2, bh * 0.42), num);
    if (bus.state == BusState::board) {
      p.setPen(Qt::NoPen);
      p.setBrush(c.boarding);
      const double r = bw * 0.16;
      p.drawEllipse(at + QPointF(bw * 0.55, -bh * 0.55), r, r);
    }
  }
}

// Background, tiles, river, lake, grid, mountain marker and districts: the
// parts that change only with the camera and the open districts.
void draw_terrain(QPainter& p, const MapView& v, const Open& open) {
  const QSizeF size = v.layout_size();
  p.fillRect(QRectF(QPointF(0, 0), size), palette().background);

  const QPointF a = v.to_world(QPointF(0, 0));
  const QPointF b = v.to_world(QPointF(size.width(), size.height()));
  const auto range = [](double w, int extent) {
    return static_cast<int>(std::clamp(w, 0.0, static_cast<double>(extent)));
  };
  const int x0 = range(std::floor(a.x()), WORLD_W), x1 = range(std::ceil(b.x()), WORLD_W);
  const int y0 = range(std::floor(a.y()), WORLD_H), y1 = range(std::ceil(b.y()), WORLD_H);

  draw_tiles(p, v, x0, x1, y0, y1);
  draw_water(p, v);
  draw_grid(p, v, x0, x1, y0, y1);
  draw_mountain_marker(p, v);
  draw_districts(p, v, open);
}

// The terrain costs several milliseconds of antialiased filling, yet most
// frames show it unchanged: the camera stands still while the buses move. Once
// the same terrain is asked for twice in a row it is drawn into an image at
// device resolution and from then on copied pixel for pixel until the camera,
// the size, the scale or the open districts change. While the camera moves the
// terrain is drawn straight onto the map, as an image would not be used again.
class TerrainImage {
 public:
  void draw(QPainter& p, const MapView& v, const Open& open) {
    const QTransform device = p.deviceTransform();
    if (!plain_scale(device)) {
      draw_terrain(p, v, open);
      return;
    }
    const Key key{v.layout_size().width(),
                  v.layout_size().height(),
                  v.zoom,
                  v.center.x(),
                  v.center.y(),
                  device.m11(),
                  device.dx(),
                  device.dy(),
                  open};
    if (!(image_key_ && *image_key_ == key)) {
      if (!(last_key_ && *last_key_ == key)) {
        last_key_ = key;
        draw_terrain(p, v, open);
        return;
      }
      render(device, v, open);
      image_key_ = key;
    }
    blit(p, image_, origin_);
  }

 private:
  struct Key {
    double w, h, zoom, cx, cy, scale, dx, dy;
    Open open;
    bool operator==(const Key&) const = default;
  };

  void render(const QTransform& device, const MapView& v, const Open& open) {
    const QRectF area = device.mapRect(QRectF(QPointF(0, 0), v.layout_size()));
    origin_ =
        QPoint(static_cast<int>(std::floor(area.left())), static_cast<int>(std::floor(area.top())));
    const QSize size(static_cast<int>(std::ceil(area.right())) - origin_.x(),
                     static_cast<int>(std::ceil(area.bottom())) - origin_.y());
    // The same buffer serves every camera of the same size.
    if (image_.size() != size) image_ = QImage(size, QImage::Format_ARGB32_Premultiplied);
    image_.fill(Qt::transparent);
    QPainter ip(&image_);
    ip.setRenderHint(QPainter::Antialiasing);
    ip.setTransform(device * QTransform::fromTranslate(-origin_.x(), -origin_.y()));
    draw_terrain(ip, v, open);
  }

  std::optional<Key> last_key_;
  std::optional<Key> image_key_;
  QImage image_;
  QPoint origin_;
};

TerrainImage& terrain_images() {
  static TerrainImage terrain;
  return terrain;
}

}  // namespace

QStringList locked_district_lines(const District& d) {
  QStringList terms;
  if (d.rep > 0) terms.push_back(QStringLiteral("평판 %1").arg(d.rep));
  if (d.cost > 0) terms.push_back(MapView::_short_money(d.cost));
  return {text_of(d.name), QStringLiteral("잠김 · ") + terms.join(QStringLiteral(" · ")),
          QStringLiteral("누르면 영업소 개설")};
}

void paint_map(QPainter& p, const Game& g, const MapView& v) {
  const QSizeF size = v.layout_size();
  if (size.width() < 50 || size.height() < 50) return;
  Open open{};
  for (size_t i = 0; i < DISTRICTS.size(); ++i) open[i] = g.is_unlocked(DISTRICTS[i].key);
  p.save();
  // Always antialiased, so the kept terrain and the names match what is drawn
  // straight whatever the caller's painter was set to.
  p.setRenderHint(QPainter::Antialiasing);
  terrain_images().draw(p, v, open);
  draw_route(p, g, v);
  draw_places(p, v, open);
  draw_buses(p, g, v);
  p.restore();
}

}  // namespace nw::ui
