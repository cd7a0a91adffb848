#include "map/map_painter.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "basic/fonts.h"
#include "basic/theme.h"
#include "common/catalogue_rows.h"
#include "common/ui_text.h"
#include "data.h"
#include "game.h"

namespace nw::ui {

namespace {

// The city's fixed colours, made once.
struct Palette {
  QColor background = catalogue_color("#cfe3c4");
  std::array<QColor, 3> tiles{catalogue_color("#e8e2d6"), catalogue_color("#b9d9a8"), catalogue_color("#d7dde6")};
  QColor water = catalogue_color("#90caf9");
  QColor grid_major = catalogue_color("#9e9e9e");
  QColor grid_minor = catalogue_color("#bdbdbd");
  QColor mountain = catalogue_color("#6d4c41");
  QColor open_outline = rgba(0.2f, 0.3f, 0.25f, 0.5f);
  QColor veil = rgba(0.12f, 0.15f, 0.17f, 0.72f);
  QColor locked_outline = rgba(1, 1, 1, 0.25f);
  QColor locked_title = rgba(1, 1, 1, 0.92f);
  QColor locked_text = rgba(1, 1, 1, 0.75f);
  QColor route = rgba(1, 0.6f, 0, 0.9f);
  QColor broken = C_DANGER;
  QColor no_driver = catalogue_color("#9e9e9e");
  QColor halo = catalogue_color("#ff9800");
  QColor window_strip = rgba(1, 1, 1, 0.7f);
  QColor boarding = catalogue_color("#ffeb3b");
  QColor badge = C_TEXT;
  std::array<QColor, BUS_MODELS.size()> models{};
  Palette() {
    for (size_t i = 0; i < BUS_MODELS.size(); ++i) models[i] = catalogue_color(BUS_MODELS[i].color);
  }
};

const Palette& palette() {
  static const Palette p;
  return p;
}

int whole(double v) {
  return static_cast<int>(v);
}

// A bus's body colour and its number's, which stands out from it.
struct BusLook {
  QColor body, number;
};

BusLook bus_look(const Bus& bus) {
  // The few colours a body has, each with its number's colour found once.
  static const auto looks = [] {
    const Palette& c = palette();
    std::array<BusLook, BUS_MODELS.size() + 2> a;
    for (size_t i = 0; i < BUS_MODELS.size(); ++i) a[i] = {c.models[i], number_color(c.models[i])};
    a[BUS_MODELS.size()] = {c.broken, number_color(c.broken)};
    a[BUS_MODELS.size() + 1] = {c.no_driver, number_color(c.no_driver)};
    return a;
  }();
  if (bus.state == BusState::broken) return looks[BUS_MODELS.size()];
  if (bus.driver_id >= 0) {
    for (size_t i = 0; i < BUS_MODELS.size(); ++i) {
      if (BUS_MODELS[i].key == bus.model) return looks[i];
    }
  }
  // No driver, or a model the catalogue lacks: neutral rather than invisible.
  return looks[BUS_MODELS.size() + 1];
}

// The tiles' colours, one pixel a tile: the pattern the tiles' hash gives.
const QImage& tile_colours() {
  static const QImage image = [] {
    QImage img(WORLD_W, WORLD_H, QImage::Format_RGB32);
    const auto& tiles = palette().tiles;
    for (int x = 0; x < WORLD_W; ++x) {
      for (int y = 0; y < WORLD_H; ++y) {
        const int h = (x * 73 + y * 151) % 7;
        img.setPixelColor(x, y, h < 4 ? tiles[0] : h < 6 ? tiles[1] : tiles[2]);
      }
    }
    return img;
  }();
  return image;
}

// Each tile leaves a gap of `inset` to every grid line, where the background
// shows. Drawn as one picture of the tiles' colours stretched over the range,
// a pixel a tile, and the gaps laid over it along the lines: a few dozen
// strips instead of one rectangle for each of thousands of tiles.
void draw_tiles(QPainter& p, const MapCamera& v, int x0, int x1, int y0, int y1) {
  const double z = v.zoom;
  const double inset = std::max(1.0, z * 0.1);
  // Below a zoom of 2 the gaps eat the whole tile: only the background shows.
  if (z - 2 * inset <= 0 || x1 <= x0 || y1 <= y0) return;
  const QPointF from = v.to_screen(QPointF(x0, y0));
  const QPointF to = v.to_screen(QPointF(x1, y1));
  // Hard edges, the cheapest way: every edge lies under a gap.
  p.save();
  p.setRenderHint(QPainter::SmoothPixmapTransform, false);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.drawImage(QRectF(from, to), tile_colours(), QRectF(x0, y0, x1 - x0, y1 - y0));
  p.restore();
  const QColor& gap = palette().background;
  for (int i = x0; i <= x1; ++i) {
    const double x = v.to_screen(QPointF(i, 0)).x();
    p.fillRect(QRectF(x - inset, from.y(), 2 * inset, to.y() - from.y()), gap);
  }
  for (int i = y0; i <= y1; ++i) {
    const double y = v.to_screen(QPointF(0, i)).y();
    p.fillRect(QRectF(from.x(), y - inset, to.x() - from.x(), 2 * inset), gap);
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
  const Palette& c = palette();
  const QPointF from = v.to_screen(QPointF(x0, y0));
  const QPointF to = v.to_screen(QPointF(x1, y1));
  // Each line with flat ends as the rectangle it covers: what its stroke
  // covers, at a fraction of the cost. Drawn in index order, verticals first:
  // where lines cross, the later one lies on top.
  const auto width = [z](int i) { return i % 5 == 0 ? z * 0.22 : z * 0.12; };
  const auto color = [&c](int i) -> const QColor& { return i % 5 == 0 ? c.grid_major : c.grid_minor; };
  for (int i = x0; i <= x1; ++i) {
    const double x = v.to_screen(QPointF(i, 0)).x(), w = width(i);
    p.fillRect(QRectF(x - w / 2, from.y(), w, to.y() - from.y()), color(i));
  }
  for (int i = y0; i <= y1; ++i) {
    const double y = v.to_screen(QPointF(0, i)).y(), w = width(i);
    p.fillRect(QRectF(from.x(), y - w / 2, to.x() - from.x(), w), color(i));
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
// where it reaches `area`: what the outline's stroke covers, for a fraction
// of its cost, and only what a strip of the view needs of a long outline.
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


// Where a locked district's three lines go: centred on the district as far
// as its visible part allows, and moved inside that part where the district
// is partly out of view, so that its name and its price still show. Lines
// that do not fit what shows of the district are left off from the last.
struct LockedLabel {
  QStringList lines;
  std::array<QFont, 2> fonts;  // the first line's, the others'
  std::array<QPointF, 3> at{};
  QRectF reach;
};

LockedLabel locked_label(const District& d, const QRectF& r, const MapCamera& v) {
  // The sizes the zoom gives, but never under an eye's least, the first line
  // larger.
  const int by_zoom = std::clamp(whole(v.zoom * 1.1), 14, 40);
  const int small = std::max(whole(by_zoom * 0.7), v.least_font(LEAST_TEXT_PX));
  const int fs = std::max(by_zoom, static_cast<int>(std::lround(small / 0.7)));
  LockedLabel l{locked_district_lines(d), {game_font(fs), game_font(small)}, {}, {}};
  const std::array<QFontMetricsF, 2> fm{QFontMetricsF(l.fonts[0]), QFontMetricsF(l.fonts[1])};
  const QRectF shown = r & QRectF(QPointF(0, 0), v.size);
  const auto shift = [](double lo, double hi, double from, double to) {
    if (lo < from) return from - lo;
    if (hi > to) return to - hi;
    return 0.0;
  };
  for (int n = static_cast<int>(std::min<qsizetype>(l.lines.size(), 3)); n > 0; --n) {
    QRectF block;
    for (int k = 0; k < n; ++k) {
      const QFontMetricsF& m = fm[k == 0 ? 0 : 1];
      const double w = m.horizontalAdvance(l.lines[k]);
      l.at[static_cast<size_t>(k)] =
          QPointF(r.center().x() - w / 2, r.center().y() - fs * 1.2 + k * fs * 1.15);
      const QPointF& at = l.at[static_cast<size_t>(k)];
      block |= QRectF(at.x(), at.y() - m.ascent(), w, m.ascent() + m.descent());
    }
    if (block.width() > shown.width() || block.height() > shown.height()) continue;
    const QPointF by(shift(block.left(), block.right(), shown.left(), shown.right()),
                     shift(block.top(), block.bottom(), shown.top(), shown.bottom()));
    for (QPointF& a : l.at) a += by;
    l.lines = l.lines.mid(0, n);
    // Glyphs may reach a little past their advance and their line.
    l.reach = block.translated(by).adjusted(-fs, -fs, fs, fs);
    return l;
  }
  l.lines.clear();
  return l;
}

}  // namespace

QColor map_background() {
  return palette().background;
}

QStringList locked_district_lines(const District& d) {
  QStringList terms;
  if (d.rep > 0) terms.push_back(QStringLiteral("평판 %1").arg(d.rep));
  if (d.cost > 0) terms.push_back(qs(fmt_money_short(d.cost, ShortMoney::whole_units)));
  return {qs(d.name), QStringLiteral("잠김 · ") + terms.join(QStringLiteral(" · ")),
          QStringLiteral("누르면 영업소 개설")};
}

bool plain_scale(const QTransform& device) {
  return device.type() <= QTransform::TxScale && device.m11() > 0 && device.m11() == device.m22();
}

// ---- the passes ----

void MapPainter::name(QPainter& p, const QString& text, int px, bool bold, QPointF origin,
                      double halo) const {
  // Pictures of names pay only where the painter lays down pixels through a
  // plain scale; any other painter gets the name as shapes.
  const QTransform device = p.deviceTransform();
  if (!p.paintEngine() || p.paintEngine()->type() != QPaintEngine::Raster ||
      !plain_scale(device)) {
    write_name(p, origin, game_font(px, bold), text, halo);
    return;
  }
  const NameImages::Name& n = names_->get(text, px, bold, device.m11(), halo);
  // Copied pixel for pixel onto the device pixel nearest the text's start.
  in_device_pixels(p, [&] { p.drawImage(device.map(origin).toPoint() + n.offset, n.image); });
}

void MapPainter::districts(QPainter& p, const MapCamera& v, const OpenDistricts& open,
                           const QRectF& area, const DistrictSet& named, Terrain how) const {
  const bool strip = how == Terrain::strip;
  const Palette& c = palette();
  const double z = v.zoom;
  std::optional<NameLayout> layout;
  p.setBrush(Qt::NoBrush);
  for (size_t i = 0; i < DISTRICTS.size(); ++i) {
    const District& d = DISTRICTS[i];
    const QRectF r(v.to_screen(QPointF(d.ox, d.oy)), QSizeF(DISTRICT * z, DISTRICT * z));
    // The outline's half width and its soft edge.
    const QRectF outline = r.adjusted(-2, -2, 2, 2);
    if (open[i]) {
      if (outline.intersects(area)) outline_in(p, r, c.open_outline, area);
      if (!named[i]) continue;
      if (!layout) layout.emplace(v);
      if (layout->district_box(i).adjusted(-2, -2, 2, 2).intersects(area)) {
        name(p, district_name(i), layout->district_px, true, layout->district_origin(i),
             layout->halo);
      }
      continue;
    }
    const LockedLabel label = locked_label(d, r, v);
    if (!outline.intersects(area) && !label.reach.intersects(area)) continue;
    p.fillRect(strip ? r & area : r, c.veil);
    outline_in(p, r, c.locked_outline, area);
    if (!label.reach.intersects(area)) continue;
    for (int k = 0; k < label.lines.size(); ++k) {
      const bool first = k == 0;
      p.setFont(label.fonts[first ? 0 : 1]);
      p.setPen(first ? c.locked_title : c.locked_text);
      p.drawText(label.at[k], label.lines[k]);
    }
  }
}

void MapPainter::terrain(QPainter& p, const MapCamera& v, const OpenDistricts& open,
                         const QRectF& area, const DistrictSet& named, Terrain how) const {
  const QPointF a = v.to_world(area.topLeft());
  const QPointF b = v.to_world(area.bottomRight());
  const auto range = [](double w, int extent) {
    return static_cast<int>(std::clamp(w, 0.0, static_cast<double>(extent)));
  };
  const int x0 = range(std::floor(a.x()), WORLD_W), x1 = range(std::ceil(b.x()), WORLD_W);
  const int y0 = range(std::floor(a.y()), WORLD_H), y1 = range(std::ceil(b.y()), WORLD_H);

  // Hard edges: a solid fill of whole pixels is the cheapest there is, and
  // what the area does not cover whole is clipped away or lies off the view.
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  p.fillRect(area, palette().background);
  p.restore();
  draw_tiles(p, v, x0, x1, y0, y1);
  draw_water(p, v, area, how);
  draw_grid(p, v, x0, x1, y0, y1);
  draw_mountain_marker(p, v, area);
  districts(p, v, open, area, named, how);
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

QRect MapPainter::place_bounds(size_t place, const MapCamera& v, double k,
                              const NamePlan& names) {
  const NameLayout layout(v);
  QRectF box = layout.square(place);
  // The name's picture: its glyphs' box with the halo and its soft edge, and
  // a device pixel for where its origin is rounded to.
  if (names.places[place]) box |= layout.place_box(place, names.drop[place]).adjusted(-2, -2, 2, 2);
  return QRectF(box.topLeft() * k, box.bottomRight() * k).toAlignedRect().adjusted(-2, -2, 2, 2);
}

void MapPainter::places(QPainter& p, const MapCamera& v, const PlaceSet& which,
                        const NamePlan& names) const {
  const double r = place_radius(v.zoom);
  const QPen border(Qt::white, 2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
  std::optional<NameLayout> layout;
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
    if (!names.places.test(i)) continue;
    if (!layout) layout.emplace(v);
    name(p, place.name, layout->place_px, false, layout->place_origin(i, names.drop[i]),
         layout->halo);
  }
}

void MapPainter::buses(QPainter& p, const Game& g, const MapCamera& v, int selected,
                       const std::vector<QRectF>* within) const {
  const Palette& c = palette();
  const BusMarks& m = BusMarks::of(marks_, v);
  const double bw = m.bw, bh = m.bh;
  for (const BusStack& stack : stack_buses(g, v, selected, m)) {
    const Bus& bus = *stack.face;
    const QPointF at = stack.at;
    const int count = static_cast<int>(stack.ids.size());
    if (within) {
      const QRectF reach = m.reach(at, bus.num, count);
      if (std::none_of(within->begin(), within->end(),
                       [&](const QRectF& r) { return r.intersects(reach); })) {
        continue;
      }
    }
    const QRectF body = m.body(at);
    if (bus.id == selected) p.fillRect(body.adjusted(-4, -4, 4, 4), c.halo);
    // A box with a 2 px white border on its inside edge: the white outer
    // shape, then the fill inset by the border with its corners eased to match.
    const BusLook look = bus_look(bus);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(body, m.radius, m.radius);
    p.setBrush(look.body);
    p.drawRoundedRect(body.adjusted(2, 2, -2, -2), m.inner_radius, m.inner_radius);
    p.fillRect(QRectF(body.topLeft() + QPointF(bw * 0.12, bh * 0.18), QSizeF(bw * 0.76, bh * 0.3)),
               c.window_strip);
    p.setFont(m.font);
    p.setPen(look.number);
    p.drawText(at + QPointF(-m.advance(bus.num) / 2, bh * 0.42), QString::number(bus.num));
    if (bus.state == BusState::board) {
      p.setPen(Qt::NoPen);
      p.setBrush(c.boarding);
      const double r = bw * 0.16;
      p.drawEllipse(at + QPointF(bw * 0.55, -bh * 0.55), r, r);
    }
    if (count > 1) {
      // How many buses the mark stands for: white on the text's ink, ringed
      // in white so that it shows on any bus and any ground.
      const QRectF badge = m.badge(at, count);
      p.setPen(QPen(Qt::white, 1.5));
      p.setBrush(c.badge);
      p.drawRoundedRect(badge, badge.height() / 2, badge.height() / 2);
      p.setFont(m.count_font);
      p.setPen(Qt::white);
      const double cap = m.count_fm.capHeight();
      p.drawText(QPointF(badge.center().x() - m.count_advance(count) / 2,
                         badge.center().y() + cap / 2),
                 QString::number(count));
    }
  }
}

void MapPainter::paint(QPainter& p, const Game& g, const MapCamera& v, int selected,
                       const NamePlan* plan) const {
  if (!v.draws()) return;
  const OpenDistricts open = open_districts(g);
  const NamePlan names = plan ? *plan : NameLayout(v).plan(g, selected);
  p.save();
  // Always antialiased, so that what is kept matches what is drawn straight
  // whatever the caller's painter was set to.
  p.setRenderHint(QPainter::Antialiasing);
  terrain(p, v, open, QRectF(QPointF(0, 0), v.size), names.districts);
  route(p, g, v, selected);
  places(p, v, places_in_view(v, open), names);
  buses(p, g, v, selected);
  p.restore();
}

void paint_map(QPainter& p, const Game& g, const MapCamera& cam, int selected,
               const NamePlan* plan) {
  const MapPainter painter;
  painter.paint(p, g, cam, selected, plan);
}

}  // namespace nw::ui
