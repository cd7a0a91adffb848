/*
 * Tracks a press on the card and keeps finger-sized gaps between its rows of controls. Mouse
 * handlers pass through set_pressed(), which owns the flag that paintEvent() reads; press_at_ is
 * the point later moves are measured from. Separately, layout requests reach eventFilter(), which
 * walks the list and resizes spacer items between rows.
 */
#include "basic/card_panel.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

#include "basic/accessible.h"
#include "basic/tap.h"

namespace nw::ui {

namespace {

// The room kept between two rows of controls, as an item of its own just
// above the lower row, so the list's gap between lines of text stays.
class ThumbRoom : public QSpacerItem {
 public:
  ThumbRoom() : QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed) {}
};

// Looks through nested layouts and widgets at any depth. A widget whose own hidden flag is set
// does not count, so its row needs no room.
bool holds_control(QLayoutItem* item) {
  if (QWidget* w = item->widget()) {
    if (w->isHidden()) return false;
    if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w)) return true;
    return w->findChild<QAbstractButton*>() || w->findChild<QComboBox*>();
  }
  if (QLayout* l = item->layout()) {
    for (int i = 0; i < l->count(); ++i)
      if (holds_control(l->itemAt(i))) return true;
  }
  return false;
}

}  // namespace

CardPanel::CardPanel(const Theme& theme, const QColor& accent)
    : Panel(theme, box(Qt::white, 16, 16)) {
  make_accessible();
  set_shadow(QColor(0, 0, 0, 20), 4);
  if (accent.alpha() > 0) set_accent(accent, 10);
  list_ = new QVBoxLayout(this);
  theme.set_margins(list_, QMarginsF());
  theme.set_spacing(list_, 6);
  // Before the layout places anything: the rooms are part of what it places.
  installEventFilter(this);
}

bool CardPanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == this && event->type() == QEvent::LayoutRequest) keep_controls_apart(list_);
  return Panel::eventFilter(watched, event);
}

// Runs again on later layout requests, so it must settle: it reuses the ThumbRoom just before a
// row and touches the layout only when the height differs. Nested layouts are handled first; a
// layout that is not a box is left alone.
void CardPanel::keep_controls_apart(QLayout* layout) {
  auto* box = qobject_cast<QBoxLayout*>(layout);
  if (!box) return;
  const bool column =
      box->direction() == QBoxLayout::TopToBottom || box->direction() == QBoxLayout::BottomToTop;
  QLayoutItem* above = nullptr;
  for (int i = 0; i < box->count(); ++i) {
    QLayoutItem* item = box->itemAt(i);
    QLayout* row = item->layout();
    if (row) keep_controls_apart(row);
    // Skipped items do not become `above`, so two rows with a hidden one between them still count
    // as neighbours.
    if (!column || dynamic_cast<ThumbRoom*>(item) || item->isEmpty()) continue;
    if (row) {
      // The room only tops up the layout's own spacing: with a spacing of 6 it is TOUCH_GAP_PX -
      // 6, or 0 if that is negative. An existing room drops to 0 when either row loses its
      // controls.
      const int room = above && holds_control(above) && holds_control(item)
                           ? std::max(0, TOUCH_GAP_PX - box->spacing())
                           : 0;
      auto* kept = i > 0 ? dynamic_cast<ThumbRoom*>(box->itemAt(i - 1)) : nullptr;
      if (!kept && room > 0) {
        kept = new ThumbRoom();
        // The insertion pushes the row to i + 1; stepping i along keeps the loop from visiting
        // that row again.
        box->insertItem(i++, kept);
      }
      if (kept && kept->sizeHint().height() != room) {
        kept->changeSize(0, room, QSizePolicy::Minimum, QSizePolicy::Fixed);
        box->invalidate();
      }
    }
    above = item;
  }
}

void CardPanel::set_card_accent(const QColor& accent) {
  if (this->accent() != accent) set_accent(accent, accent.alpha() > 0 ? 10 : 0);
}

void CardPanel::set_pressed(bool pressed) {
  if (pressed == pressed_) return;
  pressed_ = pressed;
  update();
}

void CardPanel::paintEvent(QPaintEvent* event) {
  Panel::paintEvent(event);
  if (!pressed_) return;
  // Under the card's texts and buttons, over its white: pressed, not covered.
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const double s = Theme::of(this).scale();
  // The shade must stay off the shadow: a shadow size of 4 at scale 2 insets it 8 px on each side.
  const double sh = shadow_size() * s;
  const double r = look().radius * s;
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 18));
  p.drawRoundedRect(QRectF(rect()).adjusted(sh, sh, -sh, -sh), r, r);
}

void CardPanel::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    press_at_ = event->globalPosition().toPoint();
    set_pressed(true);
  }
  event->ignore();  // the page beneath scrolls with it
}

void CardPanel::mouseMoveEvent(QMouseEvent* event) {
  // Global coordinates, because the card itself moves when the page scrolls. Once lifted, the
  // press is not taken up again if the finger comes back.
  if (pressed_ && (event->globalPosition().toPoint() - press_at_).manhattanLength() > tap_slop())
    set_pressed(false);
  event->ignore();
}

void CardPanel::mouseReleaseEvent(QMouseEvent* event) {
  // Read before set_pressed() clears the flag. Releasing another button ends the press without a
  // tap.
  const bool tap = pressed_ && event->button() == Qt::LeftButton &&
                   rect().contains(event->position().toPoint());
  set_pressed(false);
  event->ignore();
  if (tap) Q_EMIT tapped();
}

void CardPanel::leaveEvent(QEvent* event) {
  set_pressed(false);
  Panel::leaveEvent(event);
}

void CardPanel::hideEvent(QHideEvent* event) {
  // A card hidden in mid-press would otherwise come back shaded.
  set_pressed(false);
  Panel::hideEvent(event);
}

}  // namespace nw::ui
