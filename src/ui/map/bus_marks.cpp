/*
 * Sizes bus marks from the camera's zoom and scale and groups buses whose bodies intersect on the
 * screen. The constructor settles the sizes and fonts, and the rectangle methods lay each part out
 * around a mark's centre. Stacking tests overlap with those same bodies, so the marks passed to it
 * must be made for the camera passed with them.
 */
#include "map/bus_marks.h"

#include <QString>
#include <algorithm>
#include <cmath>

#include "basic/fonts.h"
#include "basic/theme.h"
#include "game.h"

namespace nw::ui {

namespace {

int whole(double v) {
  return static_cast<int>(v);
}

// The body's height below which the number would run into the window strip:
// the number stands on a line 0.42 of the height below the centre, and the
// strip ends 0.02 of it above.
constexpr double NUMBER_ROOM = 0.44;

// The larger of two sizes wins: at a `bw` of 33 the body asks for 12, but a scale of 2/3 needs 18
// layout px for legible text, so 18 is used.
QFont number_font(const MapCamera& cam, double bw) {
  return game_font(std::max(whole(std::max(10.0, bw * 0.38)), cam.least_font(LEAST_TEXT_PX)),
                   true);
}

double luminance(const QColor& c) {
  const auto channel = [](double v) {
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
         0.0722 * channel(c.blueF());
}

}  // namespace

// Members initialise in declaration order, so `bw` is ready for the font and the font for its
// metrics. The height needs those metrics and is set in the body.
BusMarks::BusMarks(const MapCamera& cam)
    : zoom(cam.zoom),
      scale(cam.scale),
      bw(std::max({14.0, cam.zoom * 1.1, cam.layout_px(LEAST_BUS_PX)})),
      font(number_font(cam, bw)),
      fm(font),
      count_font(font),
      count_fm(count_font),
      overhang_(std::max({0.0, -fm.minLeftBearing(), -fm.minRightBearing()})) {
  bh = std::max(bw * 0.64, fm.capHeight() / NUMBER_ROOM);
  radius = whole(bw * 0.14);
  inner_radius = std::max(0.0, radius - 2);
}

// The reference points into `kept`; a later call with another zoom or scale replaces the marks it
// refers to.
const BusMarks& BusMarks::of(std::optional<BusMarks>& kept, const MapCamera& cam) {
  if (!kept || kept->zoom != cam.zoom || kept->scale != cam.scale) kept.emplace(cam);
  return *kept;
}

QRectF BusMarks::body(QPointF at) const {
  return QRectF(at - QPointF(bw / 2, bh / 2), QSizeF(bw, bh));
}

double BusMarks::advance(int num) const {
  auto it = advances_.find(num);
  if (it == advances_.end()) {
    it = advances_.emplace(num, fm.horizontalAdvance(QString::number(num))).first;
  }
  return it->second;
}

double BusMarks::count_advance(int count) const {
  return count_fm.horizontalAdvance(QString::number(count));
}

// The width is never less than the height, so a one-digit count still gets a badge at least as
// wide as it is tall.
QRectF BusMarks::badge(QPointF at, int count) const {
  const double h = count_fm.capHeight() * 1.8;
  const double w = std::max(h, count_advance(count) + count_fm.capHeight() * 0.9);
  const QPointF corner = at - QPointF(bw / 2, bh / 2);
  return QRectF(corner - QPointF(w / 2, h / 2), QSizeF(w, h));
}

QRectF BusMarks::reach(QPointF at, int num, int count) const {
  const QRectF halo = body(at).adjusted(-4, -4, 4, 4);
  const double r = bw * 0.16;
  const QPointF dot = at + QPointF(bw * 0.55, -bh * 0.55);
  const QRectF dot_box(dot - QPointF(r, r), QSizeF(2 * r, 2 * r));
  const double half = advance(num) / 2 + overhang_;
  const double baseline = at.y() + bh * 0.42;
  const QRectF glyphs(QPointF(at.x() - half, baseline - fm.ascent()),
                      QPointF(at.x() + half, baseline + fm.descent()));
  QRectF all = halo | dot_box | glyphs;
  // The badge's ring reaches a pixel beyond it.
  if (count > 1) all |= badge(at, count).adjusted(-1, -1, 1, 1);
  // A pixel and a half beyond, for the soft edges at any device scale.
  return all.adjusted(-1.5, -1.5, 1.5, 1.5);
}

// Compares contrast ratios, (lighter + 0.05) / (darker + 0.05), with white's luminance being 1; a
// tie goes to white.
QColor number_color(const QColor& body) {
  const double l = luminance(body);
  const double on_white = 1.05 / (l + 0.05);
  const double on_dark = (l + 0.05) / (luminance(C_TEXT) + 0.05);
  return on_white >= on_dark ? QColor(Qt::white) : C_TEXT;
}

std::vector<BusStack> stack_buses(const Game& g, const MapCamera& cam, int selected,
                                  const BusMarks& marks) {
  std::vector<BusStack> stacks;
  // A bus is tested against the face's position only, and joining never moves a mark. With bodies
  // 33 wide in a row at x = 0, 20 and 40, the second joins the first, while the third makes its
  // own mark although it overlaps the second.
  const auto add = [&](const Bus& bus) {
    const QPointF at = cam.to_screen(shown_pos(bus, g.frac));
    const QRectF body = marks.body(at);
    for (BusStack& s : stacks) {
      if (marks.body(s.at).intersects(body)) {
        s.ids.push_back(bus.id);
        return;
      }
    }
    stacks.push_back({&bus, at, {bus.id}});
  };
  const Bus* chosen = g.bus_by_id(selected);
  if (chosen) add(*chosen);
  for (const Bus& bus : g.buses) {
    if (&bus != chosen) add(bus);
  }
  return stacks;
}

// The result points into `stacks`, so it lasts only while that vector is unchanged.
const BusStack* stack_of(const std::vector<BusStack>& stacks, int id) {
  for (const BusStack& s : stacks) {
    if (std::find(s.ids.begin(), s.ids.end(), id) != s.ids.end()) return &s;
  }
  return nullptr;
}

}  // namespace nw::ui
