/*
 * Draws and sizes a button from one Look per state, and tells a tap from a scroll that began on
 * the button. Painting picks the look from the live state, while the size comes from the normal
 * look alone, so hovering or pressing never shifts the layout. The event handler follows the
 * finger from press to release and gives up the press once it travels too far. A flat button has
 * invisible looks, and a shade laid over its content shows the press instead.
 */
#include "basic/button.h"

#include <QEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "basic/accessible.h"
#include "basic/tap.h"

namespace nw::ui {

Button::Button(const Theme& theme, const QString& text, QWidget* parent)
    : QAbstractButton(parent), theme_(theme) {
  make_accessible();
  setText(text);
  setAttribute(Qt::WA_Hover);
  // The game is played by touch: the keyboard's Space must not press the last
  // button clicked (it pauses the game). Dialog buttons take focus themselves.
  setFocusPolicy(Qt::NoFocus);
  setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
  const Look base = box(C_ACCENT, 12, 12).with_sides(18);
  looks_[normal] = base;
  Look hover_look = base;
  hover_look.fill = mix(C_ACCENT, Qt::white, 0.1);
  looks_[hover] = hover_look;
  Look pressed_look = base;
  pressed_look.fill = darkened(C_ACCENT, 0.2);
  looks_[pressed] = pressed_look;
  Look disabled_look = base;
  disabled_look.fill = C_DISABLED;
  looks_[disabled] = disabled_look;
}

// Hover gets the same fill as normal, so a recoloured button does not react to the pointer; the
// disabled look is left as it was.
void set_button_color(Button* button, const QColor& color) {
  const Look base = box(color, 12, 12).with_sides(18);
  button->set_look(Button::normal, base);
  button->set_look(Button::hover, base);
  Look pressed = base;
  pressed.fill = darkened(color, 0.2);
  button->set_look(Button::pressed, pressed);
}

void Button::set_look(State state, const Look& look) {
  if (looks_[state] == look) return;
  looks_[state] = look;
  // content_size reads only the normal look's padding, so a change to another state needs a
  // repaint but no new layout.
  if (state == normal) updateGeometry();
  update();
}

Button::State Button::shown_state() const {
  // The order is the priority: a disabled button under the pointer shows as disabled, and a
  // pressed one does not show hover.
  if (!isEnabled()) return disabled;
  if (isDown()) return pressed;
  if (underMouse()) return hover;
  return normal;
}

void Button::set_text_colors(const QColor& normal_color, const QColor& disabled_color) {
  text_color_ = normal_color;
  disabled_text_ = disabled_color;
  update();
}

QColor Button::text_color(State state) const {
  return state == disabled ? disabled_text_ : text_color_;
}

namespace {

// What a flat button shows while it is pressed: its content, a little darker.
class PressShade : public QWidget {
 public:
  explicit PressShade(QWidget* parent) : QWidget(parent) {
    // The shade lies on top of the button and would otherwise take the mouse events meant for it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double r = 12 * Theme::of(this).scale();
    p.setPen(Qt::NoPen);
    // Black at 46 of 255, about 18 percent, so the content stays readable beneath it.
    p.setBrush(QColor(0, 0, 0, 46));
    p.drawRoundedRect(QRectF(rect()), r, r);
  }
};

}  // namespace

// Clears every look, so a later set_look or set_button_color would bring a fill back. Calling it
// again keeps the same shade.
void Button::set_flat() {
  flat_ = true;
  for (Look& l : looks_) l = Look{Qt::transparent, 0, QMarginsF(0, 0, 0, 0)};
  if (!shade_) shade_ = new PressShade(this);
  updateGeometry();
  update();
}

bool Button::pressed_shade_shown() const {
  return shade_ && !shade_->isHidden();
}

void Button::show_shade() {
  if (!shade_) return;
  const bool down = isDown();
  if (down) {
    // No layout manages the shade, so it is fitted to the button at each press and raised above
    // children added since.
    shade_->setGeometry(rect());
    shade_->raise();
  }
  // Equal means wrong: hidden while down, or shown while up. Otherwise there is nothing to change.
  if (shade_->isHidden() == down) shade_->setVisible(down);
}

void Button::set_preferred_width(double layout_px) {
  preferred_w_ = layout_px;
  updateGeometry();
}

// A layout on the button takes precedence over its text. With neither, one line of text height
// still counts, so an empty button does not collapse to its padding.
QSize Button::content_size() const {
  if (layout()) return layout()->sizeHint();
  const QMarginsF& m = looks_[normal].pad;
  const QSize text_size =
      text().isEmpty() ? QSize(0, fontMetrics().height()) : fontMetrics().size(0, text());
  return QSize(text_size.width() + theme_.ipx(m.left() + m.right()),
               text_size.height() + theme_.ipx(m.top() + m.bottom()));
}

QSize Button::sizeHint() const {
  QSize size = content_size();
  // The preferred width can only widen: content 120 wide with a preference of 100 stays 120.
  if (preferred_w_ > 0) size.setWidth(std::max(size.width(), theme_.ipx(preferred_w_)));
  return touch_size(size.expandedTo(minimumSize()));
}

QSize Button::minimumSizeHint() const {
  // With a preferred width set, the minimum falls back to the content, so a tight row may squeeze
  // the button below its preference.
  if (preferred_w_ <= 0) return sizeHint();
  return touch_size(content_size().expandedTo(minimumSize()));
}

void Button::rescale() {
  updateGeometry();
}

bool Button::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      // Kept in global coordinates, because the button moves along with the page being scrolled
      // and a local position would hide the travel.
      press_at_ = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
      drag_cancelled_ = false;
      break;
    case QEvent::MouseMove:
      // A finger that travels is scrolling the page under the button, not
      // tapping it: the press is off for good, even if the finger comes back.
      if (!drag_cancelled_ && isDown() &&
          (static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - press_at_)
                  .manhattanLength() > tap_slop()) {
        drag_cancelled_ = true;
        // With the button no longer down, the release that follows does not click.
        setDown(false);
      }
      // Further moves are swallowed, since QAbstractButton would set the button down again once
      // the finger is back over it.
      if (drag_cancelled_) {
        show_shade();
        event->accept();
        return true;
      }
      break;
    case QEvent::MouseButtonRelease: drag_cancelled_ = false; break;
    default: break;
  }
  if (!shade_) return QAbstractButton::event(event);
  // What the press does may destroy the button (a deferred delete is an event
  // too): the shade follows only a button that is still there.
  const QPointer<Button> alive(this);
  const bool done = QAbstractButton::event(event);
  if (alive) show_shade();
  return done;
}

void Button::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const State st = shown_state();
  const Look& look = looks_[st];
  paint_look(p, rect(), look, theme_.scale());
  if (text().isEmpty()) return;
  const QMarginsF& m = look.pad;
  const QRectF area = QRectF(rect()).adjusted(theme_.px(m.left()), theme_.px(m.top()),
                                              -theme_.px(m.right()), -theme_.px(m.bottom()));
  p.setPen(text_color(st));
  p.setFont(font());
  // On a button smaller than its padding the inner area is empty; the text is then centred in the
  // full rectangle.
  p.drawText(area.isEmpty() ? QRectF(rect()) : area, Qt::AlignCenter, text());
}

}  // namespace nw::ui
