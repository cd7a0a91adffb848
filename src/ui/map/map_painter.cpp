#include "map/map_painter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "basic/fonts.h"
#include "basic/theme.h"
#include "game.h"

namespace nw::ui {

namespace {

QColor hex(std::string_view s) {
  return QColor::fromString(QLatin1StringView(s.data(), static_cast<qsizetype>(s.size())));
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
  QColor place_name = C_TEXT;
  QColor place_name_outline = rgba(1, 1, 1, 0.85f);
  QColor broken = C_DANGER;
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

// Sizes that follow the zoom.
double place_radius(double zoom) {
  return std::max(4.0, zoom * 0.42);
}
int place_font_size(double zoom) {
  return std::clamp(whole(zoom * 0.48), 11, 26);
}
bool places_named(double zoom) {
  return zoom >= 16;
}

void draw_tiles(QPainter& p, const MapCamera& v, int x0, int x1, int y0, int y1) {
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

// The bounding box of points, grown by `margin` on every side.
template <typename Points>
QRectF bounds_of(const Points& points, double margin) {
  double l = points[0].x(), r = l, t = points[0].y(), b = t;
  for (const QPointF& q : points) {
    l = std::min(l, q.x());
    r = std::max(r, q.x());
    t = std::min(t, q.y());
    b = std::max(b, q.y());
  }
  return QRectF(l, t, r - l, b - t).adjusted(-margin, -margin, margin, margin);
}

void draw_water(QPainter& p, const MapCamera& v, const QRectF& area, MapPainter::Terrain how) {
  const double z = v.zoom;
  std::array<QPointF, 21> river;
  size_t n = 0;
  for (int x = -1; x < WORLD_W + 2 && n < river.size(); x += 3) {
    river[n++] = v.to_screen(QPointF(x, 14.6 + 0.7 * std::sin(0.45 * x)));
  }
  const double width = z * 0.35;
  if (bounds_of(river, width + 2).intersects(area)) {
    size_t from = 0, to = n;
    if (how == MapPainter::Terrain::strip) {
      // The segments that reach the strip, and one more on each side for
      // the joins.
      const auto reaches = [&](size_t i) {
        return bounds_of(std::array{river[i], river[i + 1]}, width + 2).intersects(area);
      };
      while (from + 1 < n && !reaches(from)) ++from;
      while (to > from + 2 && !reaches(to - 2)) --to;
      from = from > 0 ? from - 1 : 0;
      to = std::min(n, to + 1);
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(palette().water, width, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    p.drawPolyline(river.data() + from, static_cast<int>(to - from));
  }

  const QPointF lake = v.to_screen(QPointF(30.5, 33.5));
  const double r = z * 2.2;
  if (QRectF(lake - QPointF(r, r), QSizeF(2 * r, 2 * r)).adjusted(-2, -2, 2, 2).intersects(area)) {
    p.setPen(Qt::NoPen);
    p.setBrush(palette().water);
    p.drawEllipse(lake, r, r);
  }
}

void draw_grid(QPainter& p, const MapCamera& v, int x0, int x1, int y0, int y1) {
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

void draw_mountain_marker(QPainter& p, const MapCamera& v, const QRectF& area) {
  const Point at = loc_pos("mountain");
  const QPointF m = v.to_screen(QPointF(at.x, at.y));
  const QPointF end = m + QPointF(v.zoom * 0.6, -v.zoom * 0.6);
  if (!bounds_of(std::array{m, end}, 4).intersects(area)) return;
  QPen pen(palette().mountain, 3, Qt::CustomDashLine, Qt::FlatCap);
  pen.setDashPattern({2.0, 2.0});  // in pen widths: 6 px dashes, 6 px gaps
  p.setPen(pen);
  p.drawLine(m, end);
}

// A 2 px outline of r as four bands that do not overlap, each drawn only
// where it reaches `area`: what a strip of the view needs of a long outline.
void outline_in(QPainter& p, const QRectF& r, const QColor& color, const QRectF& area) {
  const QRectF bands[] = {
      {r.left() - 1, r.top() - 1, r.width() + 2, 2},
      {r.left() - 1, r.bottom() - 1, r.width() + 2, 2},
      {r.left() - 1, r.top() + 1, 2, r.height() - 2},
      {r.right() - 1, r.top() + 1, 2, r.height() - 2},
  };
  for (const QRectF& band : bands) {
    const QRectF part = band & area;
    if (!part.isEmpty()) p.fillRect(part, color);
  }
}

void draw_districts(QPainter& p, const MapCamera& v, const OpenDistricts& open, const QRectF& area,
                    MapPainter::Terrain how) {
  const bool strip = how == MapPainter::Terrain::strip;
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
    // The outline's half width and its soft edge.
    const QRectF outline = r.adjusted(-2, -2, 2, 2);
    if (open[i]) {
      if (!outline.intersects(area)) continue;
      if (strip) {
        outline_in(p, r, c.open_outline, area);
        continue;
      }
      p.setPen(QPen(c.open_outline, 2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
      p.drawRect(r);
      continue;
    }
    const QStringList lines = locked_district_lines(d);
    std::array<QPointF, 3> at{};
    QRectF reach = outline;
    for (int k = 0; k < lines.size() && k < 3; ++k) {
      const QFontMetricsF& fm = k == 0 ? title_metrics : text_metrics;
      const double w = fm.horizontalAdvance(lines[k]);
      at[k] = QPointF(r.center().x() - w / 2, r.center().y() - fs * 1.2 + k * fs * 1.15);
      // Glyphs may reach a little past their advance and their line.
      reach |= QRectF(at[k].x() - fs, at[k].y() - 2 * fs, w + 2 * fs, 3 * fs);
    }
    if (!reach.intersects(area)) continue;
    p.fillRect(strip ? r & area : r, c.veil);
    if (strip) {
      outline_in(p, r, c.locked_outline, area);
    } else {
      p.setPen(QPen(c.locked_outline, 2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
      p.drawRect(r);
    }
    for (int k = 0; k < lines.size() && k < 3; ++k) {
      const bool first = k == 0;
      p.setFont(first ? title_font : text_font);
      p.setPen(first ? c.locked_title : c.locked_text);
      p.drawText(at[k], lines[k]);
    }
  }
}

// An outlined place name: the text's outline stroked with a round-join pen,
// then the text filled over it.
void outline_text(QPainter& p, const QPainterPath& text) {
  const Palette& c = palette();
  p.strokePath(text, QPen(c.place_name_outline, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.fillPath(text, c.place_name);
}

NameImages::Name make_name(const QString& text, int fs, double k) {
  QPainterPath path;
  path.addText(QPointF(0, 0), game_font(fs), text);
  // Room for the outline's half width and the antialiased edge.
  const QRectF box = path.boundingRect().adjusted(-3, -3, 3, 3);
  const QPoint offset(static_cast<int>(std::floor(box.left() * k)),
                      static_cast<int>(std::floor(box.top() * k)));
  const QSize size(static_cast<int>(std::ceil(box.right() * k)) - offset.x(),
                   static_cast<int>(std::ceil(box.bottom() * k)) - offset.y());
  NameImages::Name n{QImage(size, QImage::Format_ARGB32_Premultiplied), offset};
  n.image.fill(Qt::transparent);
  QPainter p(&n.image);
  p.setRenderHint(QPainter::Antialiasing);
  p.translate(-offset);
  p.scale(k, k);
  outline_text(p, path);
  return n;
}

// Where a place's name starts, in layout px.
QPointF name_origin(QPointF at, double r, int fs, double advance) {
  return at + QPointF(-advance / 2, r + fs + 1);
}

}  // namespace

QColor map_background() {
  return palette().background;
}

OpenDistricts open_districts(const Game& game) {
  OpenDistricts open{};
  for (size_t i = 0; i < DISTRICTS.size(); ++i) open[i] = game.is_unlocked(DISTRICTS[i].key);
  return open;
}

QString _short_money(int64_t won) {
  if (won >= 100'000'000) return QStringLiteral("%1억").arg(won / 100'000'000);
  return QStringLiteral("%1만원").arg(won / 10'000);
}

QStringList locked_district_lines(const District& d) {
  QStringList terms;
  if (d.rep > 0) terms.push_back(QStringLiteral("평판 %1").arg(d.rep));
  if (d.cost > 0) terms.push_back(_short_money(d.cost));
  return {text_of(d.name), QStringLiteral("잠김 · ") + terms.join(QStringLiteral(" · ")),
          QStringLiteral("누르면 영업소 개설")};
}

bool plain_scale(const QTransform& device) {
  return device.type() <= QTransform::TxScale && device.m11() > 0 && device.m11() == device.m22();
}

// ---- names ----

NameImages& NameImages::shared() {
  static NameImages names;
  return names;
}

NameImages::Set& NameImages::set(int fs, double k) {
  auto it = std::find_if(sets_.begin(), sets_.end(),
                         [&](const Set& s) { return s.fs == fs && s.k == k; });
  if (it == sets_.end()) {
    if (sets_.size() >= MAX_SETS) sets_.pop_back();
    sets_.push_front(Set{fs, k, {}});
  } else if (it != sets_.begin()) {
    sets_.splice(sets_.begin(), sets_, it);
  }
  return sets_.front();
}

const NameImages::Name& NameImages::get(size_t place, int fs, double k) {
  std::optional<Name>& name = set(fs, k).names[place];
  if (!name) name = make_name(place_looks()[place].name, fs, k);
  return *name;
}

qsizetype NameImages::bytes() const {
  qsizetype n = 0;
  for (const Set& s : sets_) {
    for (const auto& name : s.names) {
      if (name) n += name->image.sizeInBytes();
    }
  }
  return n;
}

// ---- the passes ----

void MapPainter::terrain(QPainter& p, const MapCamera& v, const OpenDistricts& open,
                         const QRectF& area, Terrain how) const {
  p.fillRect(area, palette().background);

  const QPointF a = v.to_world(area.topLeft());
  const QPointF b = v.to_world(area.bottomRight());
  const auto range = [](double w, int extent) {
    return static_cast<int>(std::clamp(w, 0.0, static_cast<double>(extent)));
  };
  const int x0 = range(std::floor(a.x()), WORLD_W), x1 = range(std::ceil(b.x()), WORLD_W);
  const int y0 = range(std::floor(a.y()), WORLD_H), y1 = range(std::ceil(b.y()), WORLD_H);

  draw_tiles(p, v, x0, x1, y0, y1);
  draw_water(p, v, area, how);
  draw_grid(p, v, x0, x1, y0, y1);
  draw_mountain_marker(p, v, area);
  draw_districts(p, v, open, area, how);
}

QPolygonF MapPainter::route_line(const Game& g, const MapCamera& v, int selected) {
  const Bus* bus = g.bus_by_id(selected);
  if (!bus || bus->wps.empty()) return {};
  if (bus->state != BusState::move && bus->state != BusState::broken) return {};
  QPolygonF line;
  line.reserve(static_cast<qsizetype>(bus->wps.size()) + 1);
  line.append(v.to_screen(shown_pos(*bus, g.frac)));
  for (const Point& w : bus->wps) line.append(v.to_screen(QPointF(w.x, w.y)));
  return line;
}

void MapPainter::route(QPainter& p, const Game& g, const MapCamera& v, int selected) const {
  const QPolygonF line = route_line(g, v, selected);
  if (line.isEmpty()) return;
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(palette().route, 5, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
  p.drawPolyline(line);
}

bool MapPainter::is_open_place(size_t place, const OpenDistricts& open) {
  const size_t d = place_looks()[place].district;
  return d < open.size() && open[d];
}

PlaceSet MapPainter::places_in_view(const MapCamera& v, const OpenDistricts& open) {
  PlaceSet shown;
  const auto& looks = place_looks();
  for (size_t i = 0; i < looks.size(); ++i) {
    if (!is_open_place(i, open)) continue;
    const QPointF at = v.to_screen(looks[i].pos);
    if (at.x() < -60 || at.y() < -60 || at.x() > v.size.width() + 60 ||
        at.y() > v.size.height() + 60) {
      continue;
    }
    shown.set(i);
  }
  return shown;
}

QRect MapPainter::place_bounds(size_t place, const MapCamera& v, double k) {
  const QPointF at = v.to_screen(place_looks()[place].pos);
  const double r = place_radius(v.zoom);
  const double border = r + 1;  // the border's outer half
  QRectF box(at - QPointF(border, border), QSizeF(2 * border, 2 * border));
  if (places_named(v.zoom)) {
    // The name's picture: the glyphs' box around the text line, grown by its
    // outline and its soft edge, as its image is made.
    const int fs = place_font_size(v.zoom);
    const QFontMetricsF fm(game_font(fs));
    const double w = fm.horizontalAdvance(place_looks()[place].name);
    const QPointF origin = name_origin(at, r, fs, w);
    const double spare = 4 + fs * 0.25;
    box |= QRectF(origin.x() - spare, origin.y() - fm.ascent() - spare, w + 2 * spare,
                  fm.ascent() + fm.descent() + 2 * spare);
  }
  return QRectF(box.topLeft() * k, box.bottomRight() * k).toAlignedRect().adjusted(-2, -2, 2, 2);
}

void MapPainter::places(QPainter& p, const MapCamera& v, const PlaceSet& which) {
  const double z = v.zoom;
  const double r = place_radius(z);
  const bool named = places_named(z);
  const int fs = place_font_size(z);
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
    if (!which.test(i)) continue;
    const PlaceLook& place = looks[i];
    const QPointF at = v.to_screen(place.pos);
    const QRectF square(at - QPointF(r, r), QSizeF(2 * r, 2 * r));
    p.fillRect(square, place.color);
    p.setPen(border);
    p.drawRect(square);
    if (!named) continue;
    const QPointF origin = name_origin(at, r, fs, fm.horizontalAdvance(place.name));
    if (!as_images) {
      QPainterPath text;
      text.addText(origin, font, place.name);
      outline_text(p, text);
      continue;
    }
    const NameImages::Name& name = names_->get(i, fs, k);
    // Copied pixel for pixel onto the device pixel nearest the text's start.
    in_device_pixels(p, [&] {
      p.drawImage(device.map(origin).toPoint() + name.offset, name.image);
    });
  }
}

const BusMarks& BusMarks::of(std::optional<BusMarks>& kept, double zoom) {
  if (!kept || kept->zoom != zoom) kept.emplace(zoom);
  return *kept;
}

BusMarks::BusMarks(double z)
    : zoom(z),
      bw(std::max(14.0, z * 1.1)),
      bh(bw * 0.64),
      radius(whole(bw * 0.14)),
      inner_radius(std::max(0.0, radius - 2)),
      font(game_font(whole(std::max(10.0, bw * 0.38)))),
      fm(font),
      overhang_(std::max({0.0, -fm.minLeftBearing(), -fm.minRightBearing()})) {}

double BusMarks::advance(int num) const {
  auto it = advances_.find(num);
  if (it == advances_.end()) {
    it = advances_.emplace(num, fm.horizontalAdvance(QString::number(num))).first;
  }
  return it->second;
}

QRectF BusMarks::reach(QPointF at, int num) const {
  const QRectF halo(at - QPointF(bw / 2 + 4, bh / 2 + 4), QSizeF(bw + 8, bh + 8));
  const double r = bw * 0.16;
  const QPointF dot = at + QPointF(bw * 0.55, -bh * 0.55);
  const QRectF dot_box(dot - QPointF(r, r), QSizeF(2 * r, 2 * r));
  const double half = advance(num) / 2 + overhang_;
  const double baseline = at.y() + bh * 0.42;
  const QRectF glyphs(QPointF(at.x() - half, baseline - fm.ascent()),
                      QPointF(at.x() + half, baseline + fm.descent()));
  // A pixel and a half beyond, for the soft edges at any device scale.
  return (halo | dot_box | glyphs).adjusted(-1.5, -1.5, 1.5, 1.5);
}

void MapPainter::buses(QPainter& p, const Game& g, const MapCamera& v, int selected,
                       const std::vector<QRectF>* within) const {
  const Palette& c = palette();
  const BusMarks& m = BusMarks::of(marks_, v.zoom);
  const double bw = m.bw, bh = m.bh;
  p.setFont(m.font);
  for (const Bus& bus : g.buses) {
    const QPointF at = v.to_screen(shown_pos(bus, g.frac));
    if (within) {
      const QRectF reach = m.reach(at, bus.num);
      if (std::none_of(within->begin(), within->end(),
                       [&](const QRectF& r) { return r.intersects(reach); })) {
        continue;
      }
    }
    const QRectF body(at - QPointF(bw / 2, bh / 2), QSizeF(bw, bh));
    if (bus.id == selected) p.fillRect(body.adjusted(-4, -4, 4, 4), c.halo);
    // A box with a 2 px white border on its inside edge: the white outer
    // shape, then the fill inset by the border with its corners eased to match.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(body, m.radius, m.radius);
    p.setBrush(bus_color(bus));
    p.drawRoundedRect(body.adjusted(2, 2, -2, -2), m.inner_radius, m.inner_radius);
    p.fillRect(QRectF(body.topLeft() + QPointF(bw * 0.12, bh * 0.18), QSizeF(bw * 0.76, bh * 0.3)),
               c.window_strip);
    const QString num = QString::number(bus.num);
    p.setPen(Qt::white);
    p.drawText(at + QPointF(-m.advance(bus.num) / 2, bh * 0.42), num);
    if (bus.state == BusState::board) {
      p.setPen(Qt::NoPen);
      p.setBrush(c.boarding);
      const double r = bw * 0.16;
      p.drawEllipse(at + QPointF(bw * 0.55, -bh * 0.55), r, r);
    }
  }
}

void MapPainter::paint(QPainter& p, const Game& g, const MapCamera& v, int selected) {
  if (!v.draws()) return;
  const OpenDistricts open = open_districts(g);
  p.save();
  // Always antialiased, so that what is kept matches what is drawn straight
  // whatever the caller's painter was set to.
  p.setRenderHint(QPainter::Antialiasing);
  terrain(p, v, open, QRectF(QPointF(0, 0), v.size));
  route(p, g, v, selected);
  places(p, v, places_in_view(v, open));
  buses(p, g, v, selected);
  p.restore();
}

void paint_map(QPainter& p, const Game& g, const MapCamera& cam, int selected) {
  MapPainter painter;
  painter.paint(p, g, cam, selected);
}

}  // namespace nw::ui
