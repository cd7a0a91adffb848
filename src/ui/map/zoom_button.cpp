#include "map/zoom_button.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "basic/fonts.h"
#include "basic/theme.h"

namespace nw::ui {

namespace {

// The game's faces have no minus sign (U+2212): looking for one in the
// platform's fonts costs the first frame a whole fallback face. The button
// draws it as the bar of its own "+": the same glyph, only the rows of its bar.
const QChar MINUS(0x2212);

bool is_minus(const QString& text) {
  return text.size() == 1 && text.front() == MINUS;
}

// The rows of the "+" that `drawText` centres in `r` which hold its bar.
QRect plus_bar_rows(const QFont& font, const QRectF& r) {
  const QFontMetricsF fm(font);
  const QString plus = QStringLiteral("+");
  const QPointF baseline(r.left() + (r.width() - fm.horizontalAdvance(plus)) / 2,
                         r.top() + (r.height() - fm.height()) / 2 + fm.ascent());
  QPainterPath glyph;
  glyph.addText(baseline, font, plus);
  const QRectF whole = glyph.boundingRect();
  // Left of the upright stroke only the bar is ink: its height there is the bar's.
  QPainterPath strip;
  strip.addRect(QRectF(whole.left(), whole.top(), whole.width() * 0.15, whole.height()));
  const QRectF bar = glyph.intersected(strip).boundingRect();
  // Rows the bar covers at least half of: a row it only touches would show a
  // stub of the upright stroke.
  const int top = qRound(bar.top()), bottom = qRound(bar.bottom());
  return QRect(static_cast<int>(r.left()), top, static_cast<int>(r.width()),
               std::max(1, bottom - top));
}

}  // namespace

ZoomButton::ZoomButton(const QString& text, QWidget* parent) : QAbstractButton(parent) {
  setText(text);
  setFocusPolicy(Qt::NoFocus);
  set_scale(1.0);
}

void ZoomButton::set_scale(double s) {
  scale_ = s;
  setFont(game_font(22 * s));
  resize(sizeHint());
  update();
}

void ZoomButton::set_lit(bool lit) {
  if (lit == lit_) return;
  lit_ = lit;
  update();
}

QSize ZoomButton::sizeHint() const {
  const QFontMetricsF fm(font());
  const double pad = 6 * scale_;
  const QString measured = is_minus(text()) ? QStringLiteral("+") : text();
  const double w = std::max(52 * scale_, fm.horizontalAdvance(measured) + 2 * pad);
  const double h = std::max(46 * scale_, fm.height() + 2 * pad);
  // Never smaller than a finger, however small the layout.
  return touch_size({static_cast<int>(std::ceil(w)), static_cast<int>(std::ceil(h))});
}

void ZoomButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(lit_ ? QColor(0xff, 0x98, 0x00) : QColor::fromRgbF(0.15f, 0.2f, 0.22f, 0.75f));
  p.drawRoundedRect(QRectF(rect()), 10 * scale_, 10 * scale_);
  p.setPen(Qt::white);
  p.setFont(font());
  if (is_minus(text())) {
    p.setClipRect(plus_bar_rows(font(), QRectF(rect())));
    p.drawText(rect(), Qt::AlignCenter, QStringLiteral("+"));
    return;
  }
  p.drawText(rect(), Qt::AlignCenter, text());
}

}  // namespace nw::ui
