/*
 * Converts sizes from layout pixels to logical ones and paints flat looks. Each size setter stores
 * the unscaled numbers as a dynamic property on the widget or layout and applies them at once;
 * apply() later walks the tree, reads the properties back and converts them again. Because the
 * unscaled numbers are kept, repeated scale changes add up no rounding errors. set_scale() only
 * records the new scale, so apply() has to follow it. Widgets find their theme by climbing their
 * parents to the pointer that attach() left.
 */
#include "basic/theme.h"

#include <QBoxLayout>
#include <QLayout>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "basic/fonts.h"

namespace nw::ui {

namespace {

// Where the sizes in layout px are kept on a widget or layout.
constexpr const char* P_THEME = "_nw_theme";
constexpr const char* P_FONT = "_nw_font";        // QPointF(size, bold)
constexpr const char* P_MARGINS = "_nw_margins";  // QRectF(left, top, right, bottom)
constexpr const char* P_SPACING = "_nw_spacing";  // QPointF(gap, least logical px)
constexpr const char* P_MIN = "_nw_min";          // QSizeF
constexpr const char* P_FIXED = "_nw_fixed";      // QSizeF

// The rectangle is only a carrier for four numbers: its width and height slots hold the right and
// bottom margins, and to_px reads them back in the same order.
QRectF pack(const QMarginsF& m) {
  return QRectF(m.left(), m.top(), m.right(), m.bottom());
}

QMargins to_px(const Theme& t, const QRectF& m) {
  return QMargins(t.ipx(m.x()), t.ipx(m.y()), t.ipx(m.width()), t.ipx(m.height()));
}

QSize to_px(const Theme& t, QSizeF s) {
  return QSize(t.ipx(s.width()), t.ipx(s.height()));
}

// An invalid property means the size was never set through the theme, so whatever the widget has
// stays untouched.
void apply_one(const Theme& t, QWidget* w) {
  const QVariant font = w->property(P_FONT);
  if (font.isValid()) {
    const QPointF f = font.toPointF();
    w->setFont(t.font(f.x(), f.y() != 0.0));
  }
  const QVariant margins = w->property(P_MARGINS);
  if (margins.isValid()) w->setContentsMargins(to_px(t, margins.toRectF()));
  const QVariant min = w->property(P_MIN);
  if (min.isValid()) w->setMinimumSize(to_px(t, min.toSizeF()));
  const QVariant fixed = w->property(P_FIXED);
  // Comes after the minimum because setFixedSize sets both the minimum and the maximum, so a fixed
  // size wins over P_MIN.
  if (fixed.isValid()) w->setFixedSize(to_px(t, fixed.toSizeF()));
}

// The floor is stored beside the gap, since apply_one cannot tell which setter chose it. It is in
// logical pixels and is not scaled.
void set_gap(const Theme& t, QLayout* l, double gap, int least) {
  l->setProperty(P_SPACING, QPointF(gap, least));
  l->setSpacing(std::max(t.ipx(gap), least));
}

void apply_one(const Theme& t, QLayout* l) {
  const QVariant margins = l->property(P_MARGINS);
  if (margins.isValid()) l->setContentsMargins(to_px(t, margins.toRectF()));
  const QVariant spacing = l->property(P_SPACING);
  if (spacing.isValid()) {
    const QPointF gap = spacing.toPointF();
    l->setSpacing(std::max(t.ipx(gap.x()), static_cast<int>(gap.y())));
  }
}

}  // namespace

// Here t is used as given, without clamping; keeping it from 0 to 1 is up to the caller.
QColor mix(const QColor& a, const QColor& b, double t) {
  auto lerp = [t](double x, double y) { return x + (y - x) * t; };
  return QColor::fromRgbF(static_cast<float>(lerp(a.redF(), b.redF())),
                          static_cast<float>(lerp(a.greenF(), b.greenF())),
                          static_cast<float>(lerp(a.blueF(), b.blueF())),
                          static_cast<float>(lerp(a.alphaF(), b.alphaF())));
}

QColor darkened(const QColor& c, double k) {
  const auto f = static_cast<float>(1.0 - k);
  return QColor::fromRgbF(c.redF() * f, c.greenF() * f, c.blueF() * f, c.alphaF());
}

QColor rgba(float r, float g, float b, float a) {
  return QColor::fromRgbF(r, g, b, a);
}

QColor with_alpha(const QColor& c, double alpha) {
  QColor out = c;
  out.setAlphaF(static_cast<float>(std::clamp(alpha, 0.0, 1.0)));
  return out;
}

Look Look::with_sides(double left_right) const {
  Look l = *this;
  l.pad.setLeft(left_right);
  l.pad.setRight(left_right);
  return l;
}

Look Look::with_border(const QColor& color, double width) const {
  Look l = *this;
  l.border = color;
  l.border_w = width;
  return l;
}

Look box(const QColor& color, double radius, double pad) {
  Look l;
  l.fill = color;
  l.radius = radius;
  l.pad = QMarginsF(pad, pad, pad, pad);
  return l;
}

void Theme::attach(QWidget* owner) {
  // Only the address is stored, so the theme must outlive every lookup through this owner. It goes
  // in as a void pointer, and of() must cast it back to the same class.
  owner->setProperty(P_THEME, QVariant::fromValue(static_cast<void*>(this)));
}

const Theme& Theme::of(const QWidget* w) {
  // Shared by all widgets without a theme, and also returned for a null widget, so the reference
  // is valid in every case.
  static const Theme plain;
  for (; w; w = w->parentWidget()) {
    const QVariant v = w->property(P_THEME);
    if (v.isValid()) return *static_cast<const Theme*>(v.value<void*>());
  }
  return plain;
}

bool Theme::set_scale(double s) {
  // Exact comparison is enough: the same window size yields the same number, and the caller can
  // then skip apply().
  if (s == s_) return false;
  s_ = s;
  return true;
}

int Theme::ipx(double layout) const {
  // Rounds to the nearest pixel, halves away from zero: 14 layout px at scale 2/3 is 9.33, so 9.
  return static_cast<int>(std::lround(layout * s_));
}

QFont Theme::font(double size, bool bold) const {
  return game_font(size * s_, bold);
}

void Theme::set_font(QWidget* w, double size, bool bold) const {
  w->setProperty(P_FONT, QPointF(size, bold ? 1.0 : 0.0));
  w->setFont(font(size, bold));
}

void Theme::set_margins(QWidget* w, const QMarginsF& m) const {
  w->setProperty(P_MARGINS, pack(m));
  w->setContentsMargins(to_px(*this, pack(m)));
}

void Theme::set_margins(QLayout* l, const QMarginsF& m) const {
  l->setProperty(P_MARGINS, pack(m));
  l->setContentsMargins(to_px(*this, pack(m)));
}

void Theme::set_spacing(QLayout* l, double gap) const {
  // A row that places things side by side keeps at least a thumb's room
  // between them (a tag and a name, two buttons alike), however small the
  // scale; a gap of 0 stays 0.
  const auto* box = qobject_cast<const QBoxLayout*>(l);
  const bool side_by_side = box && (box->direction() == QBoxLayout::LeftToRight ||
                                    box->direction() == QBoxLayout::RightToLeft);
  // At scale 2/3 a gap of 10 comes to 7 px; a row raises it to 8, while a column or a layout that
  // is not a QBoxLayout keeps 7.
  set_gap(*this, l, gap, side_by_side && gap > 0 ? TOUCH_GAP_PX : 0);
}

void Theme::set_control_spacing(QLayout* l, double gap) const {
  set_gap(*this, l, gap, TOUCH_GAP_PX);
}

void Theme::set_min_size(QWidget* w, QSizeF size) const {
  w->setProperty(P_MIN, size);
  w->setMinimumSize(to_px(*this, size));
}

void Theme::set_fixed_size(QWidget* w, QSizeF size) const {
  w->setProperty(P_FIXED, size);
  w->setFixedSize(to_px(*this, size));
}

void Theme::apply(QWidget* root) const {
  apply_one(*this, root);
  // findChildren searches the whole subtree, nested layouts included, so no recursion is needed
  // here.
  for (QObject* o : root->findChildren<QObject*>()) {
    if (auto* w = qobject_cast<QWidget*>(o)) {
      apply_one(*this, w);
      // Runs after the widget's own sizes are applied, so rescale() can measure with the new font
      // and margins.
      if (auto* sc = dynamic_cast<Scaled*>(w)) sc->rescale();
    } else if (auto* l = qobject_cast<QLayout*>(o)) {
      apply_one(*this, l);
    }
  }
  // The root goes last, when everything below it already has its new sizes.
  if (auto* sc = dynamic_cast<Scaled*>(root)) sc->rescale();
}

double scale_for(double width, double height) {
  // A 390 x 844 window gives 390 / 1080 = 0.36, raised to SCALE_MIN; 1920 x 1200 gives 1200 / 1080
  // = 1.11 and keeps it.
  return std::clamp(std::min(width, height) / 1080.0, SCALE_MIN, SCALE_MAX);
}

QSize touch_size(QSize size) {
  return size.expandedTo(QSize(TOUCH_PX, TOUCH_PX));
}

QPainterPath rounded_path(const QRectF& r, double radius) {
  QPainterPath path;
  const double rad = std::min({radius, r.width() / 2, r.height() / 2});
  // The half sides can be negative when a border's inset exceeds a tiny rectangle, hence the floor
  // of zero.
  path.addRoundedRect(r, std::max(0.0, rad), std::max(0.0, rad));
  return path;
}

void paint_look(QPainter& p, const QRectF& rect, const Look& look, double scale) {
  if (!look.paints() || rect.isEmpty()) return;
  const double bw = look.border_w * scale;
  // A stroke is centred on its path, so the path moves in by half the border's width to keep the
  // outer edge on `rect`. A border of 6 at scale 0.5 is 3 wide and insets the path by 1.5.
  const QRectF r = bw > 0 ? rect.adjusted(bw / 2, bw / 2, -bw / 2, -bw / 2) : rect;
  const QPainterPath path = rounded_path(r, look.radius * scale);
  // The caller's pen, brush and render hints come back at restore(), so looks can be painted
  // between its own drawing steps.
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  if (look.fill.alpha() > 0) p.fillPath(path, look.fill);
  if (bw > 0 && look.border.alpha() > 0) {
    p.setPen(QPen(look.border, bw));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
  }
  p.restore();
}

}  // namespace nw::ui
