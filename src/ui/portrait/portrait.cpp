/*
 * Paints a portrait into the largest centred square of the widget, in a fixed frame of 100 × 100
 * units that a scale maps to pixels. A packaged image comes first; without one the face is built
 * from flat polygons and strokes, back to front, so the order of the calls decides what covers
 * what. The free functions each draw one feature and share just the painter and the frame. The
 * setup stores the record and asks for a repaint, and the painting reads it later.
 */
#include "portrait/portrait.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "basic/theme.h"
#include "common/ui_text.h"

namespace nw::ui {

namespace {

constexpr double PI = std::numbers::pi;

const QColor INK{0x2b, 0x20, 0x20};
const QColor MOUTH{0x8d, 0x2f, 0x2f};
const QColor GLASSES{0x37, 0x47, 0x4f};
const QColor SWEAT{0x64, 0xb5, 0xf6};
const QColor CAP{0x1a, 0x23, 0x7e};
const QColor GOLD{0xfb, 0xc0, 0x2d};
const QColor TIE{0xc6, 0x28, 0x28};
const QColor WHITE{0xff, 0xff, 0xff};

// A colour key of the record; a missing key, and text that names no colour
// (only a hand-edited save could hold one), take the portrait's default.
QColor colour_of(const std::optional<std::string>& text, const char* fallback) {
  if (text) {
    const QColor c = QColor::fromString(qs(*text));
    if (c.isValid()) return c;
  }
  return QColor::fromString(QLatin1String(fallback));
}

// Ellipses and circles are 32-point polygons, so every size draws the same shape.
QPolygonF ellipse(QPointF c, double rx, double ry) {
  QPolygonF poly;
  poly.reserve(32);
  for (int i = 0; i < 32; ++i) {
    // Step 32 would repeat the first point; the polygon closes itself.
    const double a = 2.0 * PI * i / 32.0;
    poly << QPointF(c.x() + rx * std::cos(a), c.y() + ry * std::sin(a));
  }
  return poly;
}

QPolygonF circle(QPointF c, double r) {
  return ellipse(c, r, r);
}

// n points evenly spaced in angle, the first at a0 and the last at a1.
QPolygonF arc(QPointF c, double r, double a0, double a1, int n) {
  QPolygonF poly;
  poly.reserve(n);
  for (int i = 0; i < n; ++i) {
    // The last step divides by n - 1 so that the end lands on a1, which needs n of at least 2.
    // Screen y grows downwards: angles from 0 to PI give the lower half of a circle, from PI to 2
    // PI the upper.
    const double a = a0 + (a1 - a0) * i / (n - 1);
    poly << QPointF(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
  }
  return poly;
}

void fill(QPainter& p, const QPolygonF& poly, const QColor& c) {
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  p.drawPolygon(poly);
}

void fill_rect(QPainter& p, QRectF r, const QColor& c) {
  fill(p, QPolygonF(r), c);
}

QPen pen(const QColor& c, double width) {
  return QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void stroke(QPainter& p, const QPolygonF& line, const QColor& c, double width) {
  p.setPen(pen(c, width));
  p.setBrush(Qt::NoBrush);
  p.drawPolyline(line);
}

void stroke_line(QPainter& p, QPointF a, QPointF b, const QColor& c, double width) {
  stroke(p, QPolygonF({a, b}), c, width);
}

void stroke_rect(QPainter& p, QRectF r, const QColor& c, double width) {
  // Square caps and mitred joins keep the corners sharp, where the shared pen would round them.
  QPen edge(c, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
  p.setPen(edge);
  p.setBrush(Qt::NoBrush);
  p.drawRect(r);
}

void draw_front_hair(QPainter& p, int style, const QColor& hair) {
  const double r = style == 3 ? 28.0 : 31.0;
  QPolygonF poly;
  for (int i = 0; i <= 16; ++i) {
    // Seventeen points over the crown from the left temple to the right: (23.5, 47), the top at
    // (50, 16), then (76.5, 47). Style 3 has the smaller radius, so its top is at y 19, closer to
    // the skull.
    const double a = PI + PI * i / 16.0;
    poly << QPointF(50.0 + 26.5 * std::cos(a), 47.0 + r * std::sin(a));
  }
  // Each fringe runs back from right to left, where the arc ended to where it began. Points in the
  // other order would make the outline cross itself.
  switch (style) {
    case 0:
      poly << QPointF(75, 40) << QPointF(66, 33) << QPointF(56, 35) << QPointF(46, 31)
           << QPointF(36, 34) << QPointF(27, 38) << QPointF(24, 46);
      break;
    case 1:
      poly << QPointF(76, 46) << QPointF(72, 36) << QPointF(60, 30) << QPointF(48, 30)
           << QPointF(38, 36) << QPointF(30, 44) << QPointF(24, 50);
      break;
    case 2:
      poly << QPointF(77, 56) << QPointF(72, 38) << QPointF(60, 33) << QPointF(50, 36)
           << QPointF(40, 33) << QPointF(28, 38) << QPointF(23, 56);
      break;
    case 3: poly << QPointF(74, 36) << QPointF(50, 28) << QPointF(26, 36); break;
    case 4:
      poly << QPointF(76, 46) << QPointF(70, 34) << QPointF(56, 31) << QPointF(44, 33)
           << QPointF(30, 36) << QPointF(24, 46);
      break;
    default: break;  // an unknown style keeps the bare arc
  }
  QColor c = hair;
  // A part of the skin shows through this style.
  if (style == 3) c.setAlphaF(0.75f);
  fill(p, poly, c);
  // A bun from y 5 to 23, overlapping the crown at y 16 so that no gap shows.
  if (style == 4) fill(p, circle({50, 14}, 9), hair);
}

void draw_brows(QPainter& p, const QString& expr, const QColor& c) {
  // The 0 points are left ends and the 1 points right ends, so l1 and r0 are the inner ones. Anger
  // lowers those (44 against 39), sadness and tiredness raise them (39 against 43). An expression
  // not named below keeps these level brows.
  QPointF l0(34, 41), l1(46, 40), r0(54, 40), r1(66, 41);
  if (expr == QLatin1String("angry")) {
    l0 = {34, 39}, l1 = {46, 44}, r0 = {54, 44}, r1 = {66, 39};
  } else if (expr == QLatin1String("sad") || expr == QLatin1String("tired")) {
    l0 = {34, 43}, l1 = {46, 39}, r0 = {54, 39}, r1 = {66, 43};
  } else if (expr == QLatin1String("surprised")) {
    l0 = {34, 38}, l1 = {46, 37}, r0 = {54, 37}, r1 = {66, 38};
  }
  stroke_line(p, l0, l1, c, 2.2);
  stroke_line(p, r0, r1, c, 2.2);
}

void draw_eye(QPainter& p, const QString& expr, QPointF e) {
  if (expr == QLatin1String("happy")) {
    // The upper half of a circle: a closed, smiling eye.
    stroke(p, arc(e + QPointF(0, 1.5), 4, PI, 2 * PI, 12), INK, 2);
  } else if (expr == QLatin1String("tired")) {
    stroke_line(p, e + QPointF(-4, 0), e + QPointF(4, 0), INK, 2);
    // A faint curve under the closed lid, cut 0.2 radians short at both ends.
    stroke(p, arc(e + QPointF(0, 2), 4, 0.2, PI - 0.2, 8), rgba(0.4f, 0.3f, 0.4f, 0.5f), 1.2);
  } else if (expr == QLatin1String("surprised")) {
    fill(p, circle(e, 4.5), WHITE);
    fill(p, circle(e, 2.6), INK);
  } else {
    fill(p, circle(e, 3.3), INK);
    fill(p, circle(e + QPointF(1, -1), 1.0), WHITE);
  }
}

void draw_mouth(QPainter& p, const QString& expr) {
  if (expr == QLatin1String("happy")) {
    // The lower half of an ellipse, from (57, 62) through (50, 68) to (43, 62); the polygon's
    // closing edge makes the flat upper lip.
    QPolygonF poly;
    for (int i = 0; i <= 12; ++i) {
      const double a = PI * i / 12.0;
      poly << QPointF(50 + 7 * std::cos(a), 62 + 6 * std::sin(a));
    }
    fill(p, poly, MOUTH);
  } else if (expr == QLatin1String("angry")) {
    // The top of a circle centred below the mouth: the middle is at y 64 and the ends near 66.5,
    // so the corners droop.
    stroke(p, arc({50, 70}, 6, 1.2 * PI, 1.8 * PI, 10), MOUTH, 2.2);
  } else if (expr == QLatin1String("sad")) {
    stroke(p, arc({50, 69}, 5, 1.25 * PI, 1.75 * PI, 10), MOUTH, 2);
  } else if (expr == QLatin1String("tired")) {
    stroke(p, QPolygonF({{44, 65}, {47, 63}, {50, 65}, {53, 63}, {56, 65}}), MOUTH, 1.8);
  } else if (expr == QLatin1String("surprised")) {
    fill(p, ellipse({50, 65}, 3.5, 4.5), MOUTH);
  } else {
    // The bottom of a circle centred above the mouth: the middle is at y 65 and the ends near
    // 63.7, a slight smile. Unknown expressions end up here too.
    stroke(p, arc({50, 58}, 7, 0.3 * PI, 0.7 * PI, 10), MOUTH, 2);
  }
}

}  // namespace

Portrait::Portrait(QWidget* parent) : QWidget(parent) {
  // Lets a button or card that holds the portrait get the taps made on the face.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Portrait::setup(const Face& f, const QString& e, const QString& art) {
  // Kept cards set their faces up on every rebuild; most are as they were.
  if (face == f && expr == e && art_id == art) return;
  face = f;
  expr = e;
  art_id = art;
  // Queues a repaint; several setups before the next paint cost one drawing.
  update();
}

void Portrait::paintEvent(QPaintEvent*) {
  const double s = std::min(width(), height());
  // A widget without area would make the scale 0, and the corner radius below divides by it.
  if (s <= 0) return;
  const double u = s / 100.0;

  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Set before the move and the scale, so it is in widget pixels. The shoulders' ellipse reaches
  // down to y 162 in the frame and relies on being cut off.
  p.setClipRect(rect());
  // Everything below is drawn in the 100 × 100 frame of the centred square.
  p.translate((width() - s) / 2.0, (height() - s) / 2.0);
  p.scale(u, u);

  // For a side of 90 the scale is 0.9: 12 units are 10.8 pixels, floored to 10, and dividing by
  // 0.9 gives about 11.1 units, which the painter scales back to 10.
  const double radius = std::floor(12.0 * u) / u;  // whole pixels on screen
  p.setPen(Qt::NoPen);
  p.setBrush(bg);
  p.drawRoundedRect(QRectF(0, 0, 100, 100), radius, radius);

  // The background is down already, so it shows through an image's transparent parts, and stands
  // alone for a person with neither image nor face.
  if (draw_image(p)) return;
  if (face.empty()) return;
  draw_face(p);
}

bool Portrait::draw_image(QPainter& p) const {
  if (art_id.isEmpty()) return false;
  const QDir root(art_root);
  QString path = root.filePath(QStringLiteral("art/portraits/%1_%2.png").arg(art_id, expr));
  // An expression without an image of its own falls back to the normal one; when that is missing
  // too, the check below gives up and the face is drawn.
  if (!QFileInfo::exists(path)) {
    path = root.filePath(QStringLiteral("art/portraits/%1_normal.png").arg(art_id));
  }
  QPixmap image;
  // A file that is there but cannot be read counts as no image: the drawn face
  // is better than an empty square.
  if (!QFileInfo::exists(path) || !image.load(path)) return false;
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  // The whole image is stretched to the square frame, whatever its own proportions.
  p.drawPixmap(QRectF(0, 0, 100, 100), image, QRectF(image.rect()));
  return true;
}

void Portrait::draw_face(QPainter& p) const {
  const QColor skin = colour_of(face.skin, "#f0c8a0");
  const QColor hair = colour_of(face.hair, "#222222");
  const QColor shirt = colour_of(face.shirt, "#455a64");
  const int style = face.hair_style.value_or(0);
  const std::string role = face.role.value_or(std::string());
  const bool driver = role == "driver";

  // Long hair goes down first, so that neck, shoulders and head cover its middle and leave it
  // visible at the sides.
  if (style == 2) {
    fill(p, ellipse({50, 50}, 31, 33), hair);
    fill_rect(p, QRectF(19, 50, 62, 34), hair);
  }
  fill(p, ellipse({50, 120}, 46, 42), shirt);
  // The neck covers the top of the shirt, and the collar that follows covers the foot of the neck.
  fill_rect(p, QRectF(43, 64, 14, 16), darkened(skin, 0.12));

  if (driver) {
    fill(p, QPolygonF({{36, 80}, {50, 90}, {44, 100}, {30, 86}}), WHITE);
    fill(p, QPolygonF({{64, 80}, {50, 90}, {56, 100}, {70, 86}}), WHITE);
    fill(p, QPolygonF({{47, 88}, {53, 88}, {55, 100}, {45, 100}}), TIE);
  } else if (role == "manager") {
    fill(p, QPolygonF({{38, 80}, {50, 92}, {62, 80}, {50, 100}}), WHITE);
  } else {
    fill(p, QPolygonF({{42, 80}, {50, 88}, {58, 80}}), darkened(skin, 0.12));
  }

  // The ears reach from x 21 to 31 and the face starts at 26, so it must come after them to leave
  // just their outer halves in sight.
  fill(p, circle({26, 50}, 5), darkened(skin, 0.05));
  fill(p, circle({74, 50}, 5), darkened(skin, 0.05));
  fill(p, ellipse({50, 47}, 24, 28), skin);
  draw_front_hair(p, style, hair);

  if (driver) {
    // The cap lies over the front hair, hiding the crown, and its brim over the band. The brows
    // and eyes come later and stay clear of it.
    fill(p, QPolygonF({{25, 32}, {28, 16}, {50, 11}, {72, 16}, {75, 32}}), CAP);
    fill_rect(p, QRectF(25, 27, 50, 5), GOLD);
    fill(p, ellipse({50, 33}, 27, 4), darkened(CAP, 0.3));
    fill(p, circle({50, 20}, 3), GOLD);
  }
  if (expr == QLatin1String("happy")) {
    fill(p, circle({35, 59}, 5), rgba(1.0f, 0.4f, 0.45f, 0.35f));
    fill(p, circle({65, 59}, 5), rgba(1.0f, 0.4f, 0.45f, 0.35f));
  }
  draw_brows(p, expr, darkened(hair, 0.2));
  draw_eye(p, expr, {40, 50});
  draw_eye(p, expr, {60, 50});
  stroke(p, QPolygonF({{50, 52}, {48, 58}, {51, 58}}), darkened(skin, 0.3), 1.5);
  // Drawn before the mouth, so an open mouth covers it where they meet.
  if (face.mustache.value_or(false)) stroke_line(p, {43, 61}, {57, 61}, hair, 2.5);
  draw_mouth(p, expr);
  if (face.glasses.value_or(false)) {
    // Each lens is centred on an eye: x 33 to 47 around 40, and 53 to 67 around 60. The bridge
    // fills the gap from 47 to 53; moving the eyes means moving all three.
    stroke_rect(p, QRectF(33, 45, 14, 10), GLASSES, 1.6);
    stroke_rect(p, QRectF(53, 45, 14, 10), GLASSES, 1.6);
    stroke_line(p, {47, 49}, {53, 49}, GLASSES, 1.6);
  }
  if (expr == QLatin1String("tired") || expr == QLatin1String("surprised")) {
    // A drop at the temple: the circle is its round foot, and the triangle, tip at y 28, overlaps
    // the circle to join it.
    fill(p, circle({76, 36}, 3.2), SWEAT);
    fill(p, QPolygonF({{73.2, 35}, {76, 28}, {78.8, 35}}), SWEAT);
  }
}

}  // namespace nw::ui
