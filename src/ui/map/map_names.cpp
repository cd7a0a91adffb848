/*
 * Decides which map names have room, where each goes, and draws them with a halo. A NameLayout
 * takes its font sizes and halo from the camera and its text boxes from a cache of measurements
 * shared by all layouts, and plan() uses these boxes to place names greedily in the order
 * name_priority gives. Drawing has two routes: NameImages renders a name once per size, weight,
 * scale and halo and hands out the kept picture, while write_name strokes and fills the glyphs
 * straight onto a painter.
 */
#include "map/map_names.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>

#include "basic/fonts.h"
#include "basic/theme.h"
#include "common/ui_text.h"
#include "game.h"
#include "map/bus_marks.h"

namespace nw::ui {

namespace {

int whole(double v) {
  return static_cast<int>(v);
}

QColor halo_color() {
  return rgba(1, 1, 1, 0.85f);
}

// Texts are numbered places first, then districts.
const QString& text_at(size_t i) {
  return i < LOCATIONS.size() ? place_looks()[i].name : district_name(i - LOCATIONS.size());
}

// An unknown key gives LOCATIONS.size(), one past the last place, which name_priority drops.
size_t place_index(std::string_view key) {
  const Location* l = find_loc(key);
  return l ? static_cast<size_t>(l - LOCATIONS.data()) : LOCATIONS.size();
}

// Every value of `from` at least as large as its neighbours within `r` along
// one axis: one pass of growing the halo out of the glyphs.
void spread(std::vector<uint8_t>& cells, int w, int h, int r, bool along_rows) {
  // Reads come from a copy: growing in place would feed already grown cells into the next window
  // and carry the halo further than r.
  const std::vector<uint8_t> from = cells;
  const int n = along_rows ? w : h;
  const int lines = along_rows ? h : w;
  for (int line = 0; line < lines; ++line) {
    const auto at = [&](int i) -> size_t {
      return along_rows ? static_cast<size_t>(line) * w + i : static_cast<size_t>(i) * w + line;
    };
    for (int i = 0; i < n; ++i) {
      uint8_t most = 0;
      for (int j = std::max(0, i - r); j <= std::min(n - 1, i + r); ++j) {
        most = std::max(most, from[at(j)]);
      }
      cells[at(i)] = most;
    }
  }
}

NameImages::Name make_name(const QString& text, int px, bool bold, double k, int halo) {
  QFont font = game_font(px * k, bold);
  // Stems on whole pixels: at 12 px an unhinted stroke falls between two
  // pixels and shows as grey.
  font.setHintingPreference(QFont::PreferFullHinting);
  const QFontMetricsF fm(font);
  const QRectF ink = fm.tightBoundingRect(text);
  const int pad = halo + 2;
  // Rounded down to whole pixels, so the text origin falls on a pixel corner of the image. With
  // ink from 0.6 to 30.2 and a pad of 4, the offset is -4 and the width is 31 + 4 + 4 = 39.
  const QPoint offset(static_cast<int>(std::floor(ink.left())) - pad,
                      static_cast<int>(std::floor(ink.top())) - pad);
  const QSize size(static_cast<int>(std::ceil(ink.right())) + pad - offset.x(),
                   static_cast<int>(std::ceil(ink.bottom())) + pad - offset.y());
  NameImages::Name n{QImage(size, QImage::Format_ARGB32_Premultiplied), offset};
  n.image.fill(Qt::transparent);
  {
    // The painter must end with this block, before the pixels are read and rewritten below. Its
    // black is only a carrier: just the alpha, the glyphs' coverage, is kept.
    QPainter p(&n.image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QPointF(-offset), text);
  }
  const int w = size.width(), h = size.height();
  std::vector<uint8_t> glyphs(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(n.image.constScanLine(y));
    for (int x = 0; x < w; ++x) {
      glyphs[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(qAlpha(line[x]));
    }
  }
  std::vector<uint8_t> around = glyphs;
  // Rows, then columns of that result, give the largest value in a square around each pixel: a
  // halo of 2 takes in 5 by 5 pixels.
  spread(around, w, h, halo, true);
  spread(around, w, h, halo, false);
  // The text over its halo, premultiplied: where a glyph covers a pixel
  // whole, the pixel is the text's own colour.
  const QColor ink_color = C_TEXT;
  const double halo_alpha = halo_color().alphaF();
  for (int y = 0; y < h; ++y) {
    auto* line = reinterpret_cast<QRgb*>(n.image.scanLine(y));
    for (int x = 0; x < w; ++x) {
      const size_t i = static_cast<size_t>(y) * w + x;
      const double t = glyphs[i] / 255.0;
      // The halo shows only through what the glyph leaves uncovered, so t + under stays within 1
      // and no colour channel exceeds the alpha, as premultiplied pixels need. Beside a glyph,
      // with t = 0 and around = 255, all four channels come to 255 * 0.85, rounded to 217.
      const double under = around[i] / 255.0 * halo_alpha * (1 - t);
      const auto channel = [&](int c) { return static_cast<int>(std::lround(c * t + 255 * under)); };
      line[x] = qRgba(channel(ink_color.red()), channel(ink_color.green()),
                      channel(ink_color.blue()), static_cast<int>(std::lround(255 * (t + under))));
    }
  }
  return n;
}

}  // namespace

const QString& district_name(size_t district) {
  static const auto names = [] {
    std::array<QString, DISTRICTS.size()> a;
    for (size_t i = 0; i < DISTRICTS.size(); ++i) a[i] = qs(DISTRICTS[i].name);
    return a;
  }();
  return names[district];
}

// ---- where names go ----

const std::vector<NameLayout::Ink>& NameLayout::inks(int px, bool bold) {
  // Layouts keep pointers to these vectors. That holds because a std::map does not move its
  // elements on insertion and nothing is erased here.
  static std::map<std::pair<int, bool>, std::vector<Ink>> measured;
  auto it = measured.find({px, bold});
  if (it != measured.end()) return it->second;
  const QFontMetricsF fm(game_font(px, bold));
  std::vector<Ink> all;
  // Same numbering as text_at: district d is found at LOCATIONS.size() + d.
  for (size_t i = 0; i < LOCATIONS.size() + DISTRICTS.size(); ++i) {
    const QString& text = text_at(i);
    all.push_back({fm.horizontalAdvance(text), fm.tightBoundingRect(text)});
  }
  return measured.emplace(std::pair(px, bold), std::move(all)).first->second;
}

// The initialisers build on each other, so the members' order in the class matters: place_px comes
// before district_px, and both before the ink tables. At zoom 30, 14.4 is cut to 14 and the
// district size 17.5 to 17; the camera's least font can lift place_px, even above 26.
NameLayout::NameLayout(const MapCamera& cam)
    : place_px(std::max(std::clamp(whole(cam.zoom * 0.48), 11, 26),
                        cam.least_font(LEAST_TEXT_PX))),
      district_px(whole(place_px * 1.25)),
      halo(std::max(NAME_HALO, cam.layout_px(LEAST_HALO_PX))),
      cam_(cam),
      radius_(place_radius(cam.zoom)),
      place_inks_(&inks(place_px, false)),
      district_inks_(&inks(district_px, true)) {}

QPointF NameLayout::place_origin(size_t place, double drop) const {
  const QPointF at = cam_.to_screen(place_looks()[place].pos);
  return at + QPointF(-(*place_inks_)[place].advance / 2, radius_ + place_px + 1 + drop);
}

QRectF NameLayout::place_box(size_t place, double drop) const {
  const double grow = halo + 0.5;
  return (*place_inks_)[place]
      .box.translated(place_origin(place, drop))
      .adjusted(-grow, -grow, grow, grow);
}

QPointF NameLayout::district_origin(size_t district) const {
  const District& d = DISTRICTS[district];
  const Ink& ink = (*district_inks_)[LOCATIONS.size() + district];
  const QPointF top = cam_.to_screen(QPointF(d.ox + DISTRICT / 2.0, d.oy));
  // Clear of the district's outline and its halo.
  const double gap = halo + std::max(4.0, cam_.zoom * 0.3);
  // The ink's top is measured from the baseline and is normally negative, so subtracting it puts
  // the top of the glyphs, not the baseline, at the gap. At zoom 20 with a halo of 2 the gap is 2
  // + 6 = 8; ink rising 12 above the baseline puts the baseline 20 below the edge.
  return QPointF(top.x() - ink.advance / 2, top.y() + gap - ink.box.top());
}

QRectF NameLayout::district_box(size_t district) const {
  const double grow = halo + 0.5;
  return (*district_inks_)[LOCATIONS.size() + district]
      .box.translated(district_origin(district))
      .adjusted(-grow, -grow, grow, grow);
}

QRectF NameLayout::square(size_t place) const {
  const QPointF at = cam_.to_screen(place_looks()[place].pos);
  // One more than the radius: the outer half of the 2 px border.
  const double r = radius_ + 1;
  return QRectF(at - QPointF(r, r), QSizeF(2 * r, 2 * r));
}

std::vector<size_t> name_priority(const Game& g, int selected) {
  std::vector<size_t> order;
  PlaceSet seen;
  // A place keeps the rank of its first mention; repeats and unknown keys are dropped. As the last
  // loop offers every place, the result holds each exactly once.
  const auto add = [&](size_t i) {
    if (i >= LOCATIONS.size() || seen[i]) return;
    seen.set(i);
    order.push_back(i);
  };
  if (const Bus* bus = g.bus_by_id(selected)) {
    add(place_index(bus->target));
    add(place_index(bus->loc));
    for (const TimetableEntry& leg : g.legs_for(*bus, g.day)) {
      add(place_index(leg.from));
      add(place_index(leg.to));
    }
  }
  for (const std::string_view kind : {"depot", "station"}) {
    for (size_t i = 0; i < LOCATIONS.size(); ++i) {
      if (LOCATIONS[i].kind == kind) add(i);
    }
  }
  for (size_t i = 0; i < LOCATIONS.size(); ++i) add(i);
  return order;
}

NamePlan NameLayout::plan(const Game& g, int selected) const {
  const OpenDistricts open = open_districts(g);
  std::vector<QRectF> taken, buses;
  PlaceSet squares;
  // Open places off the view count too, so that panning does not change which squares stand in a
  // name's way.
  for (size_t i = 0; i < LOCATIONS.size(); ++i) {
    if (is_open_place(i, open)) squares.set(i);
  }
  // A bus on its way passes; one standing at a stop would hide a name there.
  const BusMarks marks(cam_);
  for (const Bus& bus : g.buses) {
    if (bus.state != BusState::move) {
      buses.push_back(marks.body(cam_.to_screen(shown_pos(bus, g.frac))));
    }
  }
  const auto meets = [](const std::vector<QRectF>& boxes, const QRectF& box) {
    return std::any_of(boxes.begin(), boxes.end(), [&](const QRectF& t) { return t.intersects(box); });
  };
  // `own` is the place whose square the box may touch; districts pass LOCATIONS.size(), which
  // exempts none.
  const auto free = [&](const QRectF& box, size_t own) {
    for (size_t i = 0; i < LOCATIONS.size(); ++i) {
      if (squares[i] && i != own && square(i).intersects(box)) return false;
    }
    return !meets(taken, box) && !meets(buses, box);
  };
  NamePlan plan;
  for (const size_t i : name_priority(g, selected)) {
    if (!squares[i]) continue;
    QRectF box = place_box(i);
    if (!free(box, i)) {
      // Buses waiting at a depot stand on its name: it goes below them.
      double below = box.top();
      for (const QRectF& b : buses) {
        if (b.intersects(box)) below = std::max(below, b.bottom());
      }
      // No bus is in the way, so a name or a square is, and moving down is not tried.
      if (below == box.top()) continue;
      // One px clear of the lowest bus met: a box top at 100 and bus bottoms at 108 and 112 give a
      // drop of 13. The moved box must pass the whole test again, and there is no second move.
      const double drop = below - box.top() + 1;
      box = place_box(i, drop);
      if (!free(box, i)) continue;
      plan.drop[i] = drop;
    }
    plan.places.set(i);
    taken.push_back(box);
  }
  for (size_t d = 0; d < DISTRICTS.size(); ++d) {
    if (!open[d]) continue;
    // Stays true for a district without places, which therefore gets no name. This loop has to
    // follow the places' one, since it reads which of them were named.
    bool all_named = true;
    for (size_t i = 0; i < LOCATIONS.size(); ++i) {
      if (place_looks()[i].district == d && !plan.places[i]) all_named = false;
    }
    if (all_named) continue;
    const QRectF box = district_box(d);
    if (!free(box, LOCATIONS.size())) continue;
    plan.districts.set(d);
    taken.push_back(box);
  }
  return plan;
}

// ---- how names are written ----

void write_name(QPainter& p, QPointF origin, const QFont& font, const QString& text,
                double halo) {
  QPainterPath path;
  path.addText(origin, font, text);
  // The stroke is centred on the outline, so twice the halo reaches one halo outwards. Its inner
  // half would cover the glyphs, hence the text is drawn after it.
  p.strokePath(path, QPen(halo_color(), 2 * halo, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setPen(C_TEXT);
  p.setFont(font);
  p.drawText(origin, text);
}

NameImages& NameImages::shared() {
  static NameImages names;
  return names;
}

// The list runs from the latest used set to the least recent, and a ninth set pushes out the last
// with all its pictures. Splicing moves a set to the front without copying its images. The scale
// is compared exactly, so the slightest change of k starts a new set.
NameImages::Set& NameImages::set(int px, bool bold, double k, int halo) {
  auto it = std::find_if(sets_.begin(), sets_.end(), [&](const Set& s) {
    return s.px == px && s.bold == bold && s.k == k && s.halo == halo;
  });
  if (it == sets_.end()) {
    if (sets_.size() >= MAX_SETS) sets_.pop_back();
    sets_.push_front(Set{px, bold, k, halo, {}});
  } else if (it != sets_.begin()) {
    sets_.splice(sets_.begin(), sets_, it);
  }
  return sets_.front();
}

// Use the reference before the next call: another insertion may move the hash's entries, and a new
// set may evict this one. The halo is rounded to device pixels before the lookup, at least 1, so 2
// layout px at a scale of 2.6 are kept as 5.
const NameImages::Name& NameImages::get(const QString& text, int px, bool bold, double k,
                                        double halo) {
  const int halo_px = std::max(1, static_cast<int>(std::lround(halo * k)));
  Set& s = set(px, bold, k, halo_px);
  auto it = s.names.find(text);
  if (it == s.names.end()) it = s.names.insert(text, make_name(text, px, bold, k, halo_px));
  return *it;
}

// Counts pixel data only, not the keys or the containers.
qsizetype NameImages::bytes() const {
  qsizetype n = 0;
  for (const Set& s : sets_) {
    for (const Name& name : s.names) n += name.image.sizeInBytes();
  }
  return n;
}

}  // namespace nw::ui
