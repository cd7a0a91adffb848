/*
 * Wraps a content widget in a button and paints a pill and chevron around it. pads() is the shared
 * measure: rescale() gives it to the layout as margins, and pill() adds it back to the content's
 * placed geometry, so the painting follows wherever the layout puts the content.
 */
#include "basic/chip.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "basic/accessible.h"

namespace nw::ui {

namespace {

// Layout px around the figure: the pill's sides, and at its right the
// chevron with a little air before it.
constexpr double SIDE = 12;
// Above and below the figure.
constexpr double UPRIGHT = 4;
constexpr double CHEVRON_GAP = 8;
constexpr double CHEVRON_W = 6;
constexpr double CHEVRON_H = 12;

}  // namespace

Chip::Chip(const Theme& theme, QWidget* content, QWidget* parent)
    : QAbstractButton(parent), _theme(theme), _content(content) {
  make_accessible();
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::NoFocus);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  // The press belongs to the chip, whatever it shows.
  content->setAttribute(Qt::WA_TransparentForMouseEvents);
  auto* row = new QHBoxLayout(this);
  row->setSpacing(0);
  row->addWidget(content, 0, Qt::AlignVCenter);
  // Needs the layout made above, since it sets the margins there.
  rescale();
}

void Chip::set_ink(const QColor& ink) {
  if (ink == _ink) return;
  _ink = ink;
  update();
}

// The right side is 12 + 8 + 6 = 26 layout px: side, air and chevron.
QMargins Chip::pads() const {
  return QMargins(_theme.ipx(SIDE), _theme.ipx(UPRIGHT), _theme.ipx(SIDE + CHEVRON_GAP + CHEVRON_W),
                  _theme.ipx(UPRIGHT));
}

QRectF Chip::pill() const {
  return QRectF(_content->geometry()).marginsAdded(QMarginsF(pads()));
}

QSize Chip::sizeHint() const {
  return touch_size(layout()->sizeHint());
}

QSize Chip::minimumSizeHint() const {
  return sizeHint();
}

// The margins are in scaled pixels, so a new scale means setting them again and asking the parent
// for a new size.
void Chip::rescale() {
  layout()->setContentsMargins(pads());
  updateGeometry();
}

void Chip::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const double s = _theme.scale();
  const double line = std::max(1.0, 1.5 * s);
  // Half the line's width inwards, so the stroke stays inside the pill: at scale 2 the line is 3
  // and the inset 1.5.
  const QRectF r = pill().adjusted(line / 2, line / 2, -line / 2, -line / 2);
  p.setPen(QPen(with_alpha(_ink, 0.55), line));
  p.setBrush(with_alpha(Qt::white, isDown() ? 0.18 : 0.06));
  p.drawRoundedRect(r, r.height() / 2, r.height() / 2);

  // "›": it opens something.
  const double right = pill().right() - SIDE * s;
  // At scale 1 with the pill's right edge at 100, the tip is at 88, the arms start at 82 and the
  // content ends at 74, which leaves the gap of 8.
  const double mid = pill().center().y();
  QPainterPath chevron;
  chevron.moveTo(right - CHEVRON_W * s, mid - CHEVRON_H * s / 2);
  chevron.lineTo(right, mid);
  chevron.lineTo(right - CHEVRON_W * s, mid + CHEVRON_H * s / 2);
  p.setPen(QPen(_ink, std::max(1.5, 2.5 * s), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPath(chevron);
}

}  // namespace nw::ui
