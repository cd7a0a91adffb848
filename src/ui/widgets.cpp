/*
 * Draws the game's touch controls on Qt Widgets and lays them out. Measures are kept in layout px
 * and multiplied by the theme's scale when painting; what Qt itself must know, such as margins,
 * fonts and size hints, is renewed in rescale(), which has to run after the scale changes.
 * paint_look() paints fill and border for labels, buttons, panels and bars alike. Buttons and
 * option lists share one touch rule: a press that travels past tap_slop() is a scroll and no
 * longer a tap. QScroller does the scrolling, while ScrollIndicator follows the hidden bar's value
 * and fades by its own timer.
 */
#include "widgets.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QProxyStyle>
#include <QScrollArea>
#include <QScrollBar>
#include <QScroller>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace nw::ui {

namespace {

// The radius is cut to half the shorter side, so the corners never overlap: a 40 by 10 rect asked
// for 12 gets 5. A rect turned inside out by its insets would give a negative radius, which the
// lower bound makes 0.
QPainterPath rounded(const QRectF& r, double radius) {
  QPainterPath path;
  const double rad = std::min({radius, r.width() / 2, r.height() / 2});
  path.addRoundedRect(r, std::max(0.0, rad), std::max(0.0, rad));
  return path;
}

// QTextLayout breaks a line at the Unicode line separator, not at '\n'. One character replaces
// one, so positions in the shown text match those in the original.
QString display_text(const QString& text) {
  QString t = text;
  t.replace(QLatin1Char('\n'), QChar::LineSeparator);
  return t;
}

}  // namespace

namespace {

// Event filter on `host` that turns a left press and release within the target's grown area into a
// call of `act`. It is a child of the host and dies with it; the target may go earlier, which the
// QPointer notices. Only events that Qt delivers to the host itself come here, so a child that
// accepts the mouse keeps its presses.
class TapArea : public QObject {
 public:
  TapArea(QWidget* host, QWidget* target, std::function<void()> act)
      : QObject(host), host_(host), target_(target), act_(std::move(act)) {
    host->installEventFilter(this);
  }

  bool eventFilter(QObject*, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease) return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    // position() is relative to the host, as area() is, because the filter sits on the host alone.
    const bool inside = mouse->button() == Qt::LeftButton && area().contains(mouse->position());
    if (type == QEvent::MouseButtonPress) {
      down_ = inside;
      return inside;  // taken here, so nothing under the figure treats it as its own
    }
    // Both ends must lie inside: after a press inside, a release outside does nothing here and
    // goes on to the host. down_ is cleared before act_ runs, so an action that opens its own
    // event loop finds no press pending.
    const bool tapped = down_ && inside;
    down_ = false;
    if (tapped) act_();
    return tapped;
  }

 private:
  // mapTo() needs the host to be an ancestor of the target. A side shorter than TOUCH_PX grows by
  // half the lack at each end: 20 px short gives 10 px more on the left and 10 on the right. A
  // hidden or destroyed target yields an empty rect, which contains no point.
  QRectF area() const {
    if (!target_ || !target_->isVisible()) return {};
    QRectF r(target_->mapTo(host_, QPoint(0, 0)), target_->size());
    const double grow_x = std::max(0.0, TOUCH_PX - r.width()) / 2;
    const double grow_y = std::max(0.0, TOUCH_PX - r.height()) / 2;
    return r.adjusted(-grow_x, -grow_y, grow_x, grow_y);
  }

  QWidget* host_;
  QPointer<QWidget> target_;
  std::function<void()> act_;
  bool down_ = false;
};

}  // namespace

// The host owns the filter, so no pointer is kept. A second call for the same pair adds a second
// filter, and Qt asks the newest first, so that one takes the tap.
void on_tap(QWidget* host, QWidget* target, std::function<void()> act) {
  new TapArea(host, target, std::move(act));
}

// Callers compare this with manhattanLength(): at a slop of 12, a move of 8 px across and 5 down
// makes 13 and is already a scroll. The floor of 12 holds where the platform's drag distance is
// smaller.
int tap_slop() {
  return std::max(QApplication::startDragDistance(), 12);
}

// Counts from the first call, so only the difference between two readings means anything.
qint64 monotonic_ms() {
  static const QElapsedTimer since = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  return since.elapsed();
}

// `rect` is in widget pixels while the look's measures are in layout px, hence the separate scale.
// A pen paints half its width to each side of the path, so the rect moves in by half the border: a
// border of 2 at scale 1.5 is 3 px wide and runs 1.5 px inside. Without that its outer half would
// be cut off at the widget's edge.
void paint_look(QPainter& p, const QRectF& rect, const Look& look, double scale) {
  if (!look.paints() || rect.isEmpty()) return;
  const double bw = look.border_w * scale;
  const QRectF r = bw > 0 ? rect.adjusted(bw / 2, bw / 2, -bw / 2, -bw / 2) : rect;
  const QPainterPath path = rounded(r, look.radius * scale);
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

// ---- Label ----

Label::Label(const Theme& theme, const QString& text, QWidget* parent)
    : QWidget(parent), theme_(theme), text_(text) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  // Keeps the laid-out lines after endLayout(), since paintEvent() may draw the same layout many
  // times.
  layout_.setCacheEnabled(true);
  invalidate();
}

void Label::setText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  invalidate();
}

// Colour changes no measure, so a repaint is enough and the layout stays.
void Label::set_color(const QColor& color) {
  if (color == color_) return;
  color_ = color;
  update();
}

// The policy's height-for-width flag has to change together with wrap_: parent layouts ask
// heightForWidth() only when it is set, and the measuring methods below test it through
// hasHeightForWidth().
void Label::set_wrap(bool wrap) {
  if (wrap == wrap_) return;
  wrap_ = wrap;
  QSizePolicy sp(wrap ? QSizePolicy::Expanding : QSizePolicy::Preferred, QSizePolicy::Preferred);
  sp.setHeightForWidth(wrap);
  setSizePolicy(sp);
  invalidate();
}

// Keeps the natural width as the label's wish and lets the text wrap only when it is given less.
// With wrap_ on, the policy carries the flag already and is left alone.
void Label::set_wrap_when_narrow(bool on) {
  if (on == narrow_wrap_) return;
  narrow_wrap_ = on;
  if (!wrap_) {
    QSizePolicy sp = sizePolicy();
    sp.setHeightForWidth(on);
    setSizePolicy(sp);
  }
  invalidate();
}

// The lines take their horizontal alignment in lay_out(), so the present layout has to be dropped.
// -2 marks that, because -1 already stands for the unwrapped layout. The size stays the same, so
// the parent need not lay out again.
void Label::setAlignment(Qt::Alignment align) {
  align_ = align;
  laid_width_ = -2;
  update();
}

void Label::set_background(const Look& look) {
  background_ = look;
  rescale();
  update();
}

void Label::set_opacity(double opacity) {
  opacity = std::clamp(opacity, 0.0, 1.0);
  if (opacity == opacity_) return;
  opacity_ = opacity;
  update();
}

// The background's pad becomes the widget's contents margins at the current scale, so measuring
// and painting the text need to know the margins only. Without a background the margins stay as
// they are.
void Label::rescale() {
  if (background_) {
    const QMarginsF& m = background_->pad;
    setContentsMargins(theme_.ipx(m.left()), theme_.ipx(m.top()), theme_.ipx(m.right()),
                       theme_.ipx(m.bottom()));
  }
  invalidate();
}

// Runs when text, font, wrapping or scale changes. It hands the layout its text again, marks the
// laid-out width and the natural size as unknown, and tells the parent layout that the hints may
// differ; update() is asked for separately, as updateGeometry() promises no repaint.
void Label::invalidate() {
  layout_.setText(display_text(text_));
  laid_width_ = -2;
  natural_valid_ = false;
  heights_used_ = 0;
  updateGeometry();
  update();
}

void Label::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange) invalidate();
  QWidget::changeEvent(event);
}

QMarginsF Label::text_margins() const {
  return QMarginsF(contentsMargins());
}

// Breaks the text into lines for a text width in px and returns their total height. A negative
// width means unwrapped: then only line separators break, and 0 is laid out as 1. The last width
// asked for stays in layout_, which sizeHint(), lines() and painting share, so whoever reads its
// lines must call this first.
qreal Label::lay_out(qreal text_width) const {
  if (text_width == laid_width_) return laid_height_;
  layout_.setFont(font());
  QTextOption opt;
  opt.setWrapMode((wrap_ || narrow_wrap_) && text_width >= 0
                      ? QTextOption::WrapAtWordBoundaryOrAnywhere
                      : QTextOption::NoWrap);
  opt.setAlignment(align_ & Qt::AlignHorizontal_Mask);
  layout_.setTextOption(opt);
  const qreal line_w = text_width >= 0 ? std::max<qreal>(text_width, 1) : 1e6;
  qreal y = 0;
  layout_.beginLayout();
  for (QTextLine line = layout_.createLine(); line.isValid(); line = layout_.createLine()) {
    // A line has its height only after setLineWidth() has filled it with text, so the height is
    // read last and sets where the next line starts.
    line.setLineWidth(line_w);
    line.setPosition(QPointF(0, y));
    y += line.height();
  }
  layout_.endLayout();
  laid_width_ = text_width;
  laid_height_ = y;
  return y;
}

// `width` is the whole label's, margins included; a label that never wraps ignores it. The text is
// cut from the layout's own string, to which the line positions belong.
QStringList Label::lines(int width) const {
  const QMarginsF m = text_margins();
  lay_out(hasHeightForWidth() ? width - m.left() - m.right() : -1);
  QStringList out;
  const QString shown = layout_.text();
  for (int i = 0; i < layout_.lineCount(); ++i) {
    const QTextLine line = layout_.lineAt(i);
    out.push_back(shown.mid(line.textStart(), line.textLength()));
  }
  return out;
}

QSize Label::sizeHint() const {
  if (!natural_valid_) {
    const qreal h = lay_out(-1);
    qreal w = 0;
    for (int i = 0; i < layout_.lineCount(); ++i)
      w = std::max(w, layout_.lineAt(i).naturalTextWidth());
    natural_ = QSizeF(w, h);
    natural_valid_ = true;
  }
  const QMarginsF m = text_margins();
  return QSize(static_cast<int>(std::ceil(natural_.width() + m.left() + m.right())),
               static_cast<int>(std::ceil(natural_.height() + m.top() + m.bottom())));
}

QSize Label::minimumSizeHint() const {
  const QSize hint = sizeHint();
  if (!hasHeightForWidth()) return hint;
  // A wrapped label may be as narrow as two syllables; its height then
  // follows from heightForWidth.
  const QMarginsF m = text_margins();
  // With a font 20 px high and no margins the least width is 40, or the natural width when a short
  // text needs less than that.
  const int w =
      static_cast<int>(std::ceil(2 * QFontMetricsF(font()).height() + m.left() + m.right()));
  const int one_line =
      static_cast<int>(std::ceil(QFontMetricsF(font()).height() + m.top() + m.bottom()));
  return QSize(std::min(w, hint.width()), one_line);
}

// A label that wraps only when narrow answers its natural height as long as its whole natural
// width fits. Otherwise the margins come off, the text is measured in what is left, and the result
// is rounded up so that the last line is not cut.
int Label::heightForWidth(int width) const {
  if (!hasHeightForWidth() || (!wrap_ && width >= sizeHint().width())) return sizeHint().height();
  const QMarginsF m = text_margins();
  const qreal text_width = std::max<qreal>(1, width - m.left() - m.right());
  qreal h = -1;
  for (size_t i = 0; i < heights_used_; ++i) {
    if (heights_[i].width == text_width) h = heights_[i].height;
  }
  if (h < 0) {
    h = lay_out(text_width);
    heights_[heights_next_] = {text_width, h};
    heights_next_ = (heights_next_ + 1) % heights_.size();
    heights_used_ = std::min(heights_used_ + 1, heights_.size());
  }
  return static_cast<int>(std::ceil(h + m.top() + m.bottom()));
}

void Label::paintEvent(QPaintEvent*) {
  if (opacity_ <= 0) return;
  QPainter p(this);
  p.setOpacity(opacity_);
  if (background_) paint_look(p, rect(), *background_, theme_.scale());
  const QRectF area = QRectF(rect()).marginsRemoved(text_margins());
  // A size query may have left layout_ at another width, so it is laid out for the real one before
  // drawing. Unwrapped text gets the real width too, because the horizontal alignment places its
  // lines within it; the vertical alignment is only the offset worked out below.
  const qreal h = lay_out(area.width());
  qreal top = area.top();
  if (align_ & Qt::AlignVCenter)
    top += (area.height() - h) / 2;
  else if (align_ & Qt::AlignBottom)
    top += area.height() - h;
  p.setPen(color_);
  layout_.draw(&p, QPointF(area.left(), top));
}

// ---- Button ----

Button::Button(const Theme& theme, const QString& text, QWidget* parent)
    : QAbstractButton(parent), theme_(theme) {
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

// Hover repeats the normal look, so only a press changes the colour. The disabled look stays as
// the button had it.
void set_button_color(Button* button, const QColor& color) {
  const Look base = box(color, 12, 12).with_sides(18);
  button->set_look(Button::normal, base);
  button->set_look(Button::hover, base);
  Look pressed = base;
  pressed.fill = darkened(color, 0.2);
  button->set_look(Button::pressed, pressed);
}

// content_size() takes its padding from the normal look alone, so a change to another state's look
// needs a repaint but no new layout.
void Button::set_look(State state, const Look& look) {
  if (looks_[state] == look) return;
  looks_[state] = look;
  if (state == normal) updateGeometry();
  update();
}

// The order decides: a pressed button usually has the pointer over it as well, and a disabled one
// may have it too.
Button::State Button::shown_state() const {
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
    // The shade lies over the whole button while it is pressed; without this it would take the
    // mouse events meant for the button.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double r = 12 * Theme::of(this).scale();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 46));
    p.drawRoundedRect(QRectF(rect()), r, r);
  }
};

}  // namespace

// For buttons whose content is made of child widgets. Children are painted over the button's own
// looks, so a pressed look would stay beneath them; the looks become transparent without padding,
// and a shade on top shows the press instead. A second call keeps the shade already made.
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

// Brings the shade in line with isDown(). Size and stacking are renewed at each press, because the
// button may have been resized, or given more children, since the last one.
void Button::show_shade() {
  if (!shade_) return;
  const bool down = isDown();
  if (down) {
    shade_->setGeometry(rect());
    shade_->raise();
  }
  // True for the two mismatches only: hidden while down, or shown while up.
  if (shade_->isHidden() == down) shade_->setVisible(down);
}

void Button::set_preferred_width(double layout_px) {
  preferred_w_ = layout_px;
  updateGeometry();
}

// A button with a layout is as large as its layout asks; otherwise the text and the normal look's
// padding count. Empty text still counts one line's height, so the button does not shrink when its
// text is cleared.
QSize Button::content_size() const {
  if (layout()) return layout()->sizeHint();
  const QMarginsF& m = looks_[normal].pad;
  const QSize text_size =
      text().isEmpty() ? QSize(0, fontMetrics().height()) : fontMetrics().size(0, text());
  return QSize(text_size.width() + theme_.ipx(m.left() + m.right()),
               text_size.height() + theme_.ipx(m.top() + m.bottom()));
}

// The preferred width can only raise the wish, never cut the content; 0 or less means none was
// set.
QSize Button::sizeHint() const {
  QSize size = content_size();
  if (preferred_w_ > 0) size.setWidth(std::max(size.width(), theme_.ipx(preferred_w_)));
  return touch_size(size.expandedTo(minimumSize()));
}

// With a preferred width the minimum stays at the content, so a crowded row may take the extra
// back: content 80 px wide and a preference of 160 give a hint of 160 and a minimum of 80, before
// touch_size().
QSize Button::minimumSizeHint() const {
  if (preferred_w_ <= 0) return sizeHint();
  return touch_size(content_size().expandedTo(minimumSize()));
}

void Button::rescale() {
  updateGeometry();
}

// Watches the mouse before QAbstractButton's own handlers do, so that a press can be called off
// when it turns into a scroll.
bool Button::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      // A global position, because the page may move under the finger and carry the button along;
      // measured inside the button, the travel would then look too small.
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
        setDown(false);
      }
      // Further moves are kept from QAbstractButton, which would press the button down again once
      // the finger is back over it. The release then finds the button up and makes no click.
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
  // When the padding leaves no room, the text is centred in the whole button instead.
  p.drawText(area.isEmpty() ? QRectF(rect()) : area, Qt::AlignCenter, text());
}

// ---- Panel ----

Panel::Panel(const Theme& theme, const Look& look, QWidget* parent)
    : QWidget(parent), theme_(theme), look_(look) {
  rescale();
}

void Panel::set_look(const Look& look) {
  if (look == look_) return;
  look_ = look;
  rescale();
  update();
}

// A widget cannot paint outside its own rect, so the shadow takes room inside it: rescale() adds
// its size to the margins on all sides and paintEvent() draws the box smaller by as much. A pad of
// 12 and a shadow of 6 make margins of 18 layout px.
void Panel::set_shadow(const QColor& color, double size) {
  shadow_ = color;
  shadow_size_ = size;
  rescale();
  update();
}

// The strip at the left edge adds nothing to the margins; the content stays clear of it only if
// the left pad is at least as wide.
void Panel::set_accent(const QColor& color, double width) {
  accent_ = color;
  accent_w_ = width;
  update();
}

void Panel::set_snapshot(const QPixmap& picture, double opacity) {
  snapshot_ = picture;
  snapshot_opacity_ = opacity;
  update();
}

void Panel::rescale() {
  const QMarginsF& m = look_.pad;
  const double sh = shadow_size_;
  setContentsMargins(theme_.ipx(m.left() + sh), theme_.ipx(m.top() + sh),
                     theme_.ipx(m.right() + sh), theme_.ipx(m.bottom() + sh));
}

void Panel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // A snapshot takes the place of shadow, fill and border alike; a null pixmap brings the normal
  // painting back.
  if (!snapshot_.isNull()) {
    p.setOpacity(snapshot_opacity_);
    p.drawPixmap(QPointF(0, 0), snapshot_);
    return;
  }
  const double s = theme_.scale();
  const double sh = shadow_size_ * s;
  const QRectF r = QRectF(rect()).adjusted(sh, sh, -sh, -sh);
  const double radius = look_.radius * s;
  if (sh > 0 && shadow_.alpha() > 0) {
    // A soft shadow: rings of equal alpha that add up toward the box.
    const int rings = std::clamp(static_cast<int>(std::ceil(sh)), 1, 8);
    QColor ring = shadow_;
    ring.setAlphaF(shadow_.alphaF() / static_cast<float>(rings));
    // Each ring fills its full shape, so a point beside the box is covered by all of them and a
    // point at the outer edge by one. The box is painted afterwards, over their middle.
    for (int k = rings; k >= 1; --k) {
      const double d = sh * k / rings;
      p.fillPath(rounded(r.adjusted(-d, -d, d, d), radius + d), ring);
    }
  }
  if (accent_.alpha() > 0 && accent_w_ > 0) {
    const QPainterPath path = rounded(r, radius);
    p.save();
    // The clip rounds the strip's left corners with the box. The border follows after restore(),
    // with a transparent fill, so it lies over the strip and does not cover it.
    p.setClipPath(path);
    p.fillRect(r, look_.fill);
    p.fillRect(QRectF(r.left(), r.top(), accent_w_ * s, r.height()), accent_);
    p.restore();
    if (look_.border_w > 0)
      paint_look(p, r, Look{Qt::transparent, look_.radius, {}, look_.border, look_.border_w}, s);
  } else {
    paint_look(p, r, look_, s);
  }
}

// ---- OptionList ----

namespace {

// Layout px of the closed box: the text's margins and the chevron.
constexpr double BOX_PAD_H = 14;
constexpr double BOX_PAD_V = 8;
constexpr double CHEVRON_W = 14;
constexpr double CHEVRON_GAP = 10;
constexpr double ROW_PAD = 18;  // at the sides of an opened list's rows

// Rows of the opened list: the list's font, 18 layout px between items and
// never lower than a finger needs; painted in the game's colours.
class ItemDelegate : public QStyledItemDelegate {
 public:
  ItemDelegate(const Theme& theme, const QComboBox* box, QObject* parent)
      : QStyledItemDelegate(parent), theme_(theme), box_(box) {}

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const QFontMetrics fm(option.font);
    const int w =
        fm.horizontalAdvance(index.data(Qt::DisplayRole).toString()) + 2 * theme_.ipx(ROW_PAD);
    return QSize(w, std::max(fm.height() + theme_.ipx(18), LIST_ROW_PX));
  }

  void paint(QPainter* p, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const bool enabled = index.flags().testFlag(Qt::ItemIsEnabled);
    // `chosen` is the box's present choice, marked by the bar and bold text; `under` is the row
    // beneath the pointer while the list is open. Both can hold for one row, but a disabled row is
    // never lit.
    const bool chosen = index.row() == box_->currentIndex();
    const bool under =
        enabled && (option.state & (QStyle::State_Selected | QStyle::State_MouseOver));
    const QRectF r = option.rect;
    p->save();
    p->fillRect(r, under ? mix(C_ACCENT, Qt::white, 0.8) : C_PAPER);
    if (chosen) p->fillRect(QRectF(r.left(), r.top(), theme_.px(6), r.height()), C_ACCENT);
    p->fillRect(QRectF(r.left(), r.bottom(), r.width(), 1), C_PALE);
    QFont f = option.font;
    f.setBold(chosen);
    p->setFont(f);
    p->setPen(enabled ? (chosen ? C_TITLE : C_TEXT) : C_DISABLED);
    const double pad = theme_.px(ROW_PAD);
    p->drawText(r.adjusted(pad, 0, -pad, 0), Qt::AlignVCenter | Qt::AlignLeft,
                index.data(Qt::DisplayRole).toString());
    p->restore();
  }

 private:
  const Theme& theme_;
  const QComboBox* box_;
};

// The opened list drops down from the box (or up, where the window ends
// below it), rows scrolled by a finger: not the desktop's list laid over the
// box with arrows at its ends.
class DropDownStyle : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* answer) const override {
    if (hint == SH_ComboBox_Popup) return 0;
    return QProxyStyle::styleHint(hint, option, widget, answer);
  }
};

QStyle* drop_down_style() {
  // Made once; the application keeps it (and destroys it) with the others.
  static QPointer<QStyle> style;
  // The QPointer turns null when the application destroys the style, so a later QApplication in
  // the same process, as tests may create, gets a new one.
  if (!style) {
    style = new DropDownStyle();
    style->setParent(qApp);
  }
  return style;
}

// Draws a V twice as wide as it is high around `centre`: a half of 7 makes 14 by 7 px. The
// painter's pen and brush stay changed afterwards.
void paint_chevron(QPainter& p, QPointF centre, double half, double width, const QColor& ink) {
  QPainterPath path;
  path.moveTo(centre + QPointF(-half, -half / 2));
  path.lineTo(centre + QPointF(0, half / 2));
  path.lineTo(centre + QPointF(half, -half / 2));
  p.setPen(QPen(ink, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);
}

}  // namespace

OptionList::OptionList(const Theme& theme, double item_size, QWidget* parent)
    : QComboBox(parent), theme_(theme), item_size_(item_size) {
  setFocusPolicy(Qt::NoFocus);
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  // `activated` is sent for a choice by the user only, so setting the index in code does not reach
  // pick().
  connect(this, &QComboBox::activated, this, &OptionList::pick);
  // The shown choice decides the box's height when it wraps.
  connect(this, &QComboBox::currentIndexChanged, this, [this] { updateGeometry(); });
  rescale();
}

// Takes off 2 * 14 + 14 + 10 = 52 layout px: at scale 1 a box 200 px wide leaves 148 for its text.
// The result is at least 1, so wrapping has a width to work with. Painting and heightForWidth()
// both use it and so break the text alike.
int OptionList::text_width(int width) const {
  return std::max(1, width - theme_.ipx(2 * BOX_PAD_H + CHEVRON_W + CHEVRON_GAP));
}

QSize OptionList::sizeHint() const {
  const QFontMetrics fm = fontMetrics();
  const int w =
      fm.horizontalAdvance(currentText()) + theme_.ipx(2 * BOX_PAD_H + CHEVRON_W + CHEVRON_GAP);
  return QSize(w, heightForWidth(w + 1));
}

// Room for text three font heights wide is enough, as a longer choice wraps; heightForWidth() then
// gives the real height.
QSize OptionList::minimumSizeHint() const {
  const QFontMetrics fm = fontMetrics();
  const int w = 3 * fm.height() + theme_.ipx(2 * BOX_PAD_H + CHEVRON_W + CHEVRON_GAP);
  return touch_size(QSize(w, fm.height() + theme_.ipx(2 * BOX_PAD_V)));
}

int OptionList::heightForWidth(int width) const {
  // The height of 1 << 20 stands for no limit; only the height of the wrapped text is read back.
  // An empty choice counts as one line, so the box does not collapse.
  const QRect text = fontMetrics().boundingRect(QRect(0, 0, text_width(width), 1 << 20),
                                                Qt::TextWordWrap, currentText());
  const int lines = std::max(text.height(), fontMetrics().height());
  return std::max(lines + theme_.ipx(2 * BOX_PAD_V), TOUCH_PX);
}

void OptionList::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const double s = theme_.scale();
  const bool on = isEnabled();
  Look look =
      box(pressed_ ? C_PALE : Qt::white, 10, 0).with_border(on ? C_SECONDARY : C_DISABLED, 2);
  paint_look(p, rect(), look, s);
  const QRect text(theme_.ipx(BOX_PAD_H), 0, text_width(width()), height());
  p.setFont(font());
  p.setPen(on ? C_TEXT : C_SECONDARY);
  p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap, currentText());
  // At scale 1 the chevron's middle lies 14 + 7 = 21 px from the right edge, inside the strip that
  // text_width() keeps free.
  const QPointF chevron(width() - theme_.px(BOX_PAD_H + CHEVRON_W / 2), height() / 2.0);
  paint_chevron(p, chevron, theme_.px(CHEVRON_W / 2), std::max(1.5, theme_.px(3)),
                on ? C_SLATE : C_DISABLED);
}

// The id is stored as the item's user data, where findData() and currentData() look for it.
void OptionList::add(const QString& text, int id, bool enabled) {
  addItem(text, id);
  if (!enabled) {
    // Only a QStandardItemModel, which QComboBox uses by default, lets the flag be taken away
    // here; with another model the item stays enabled, and item_enabled() says the same.
    if (auto* m = qobject_cast<QStandardItemModel*>(model())) {
      QStandardItem* item = m->item(count() - 1);
      item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
    }
  }
  // QComboBox makes the first item added to an empty box current by itself. Noting it gives pick()
  // a row to go back to.
  if (shown_ < 0) shown_ = currentIndex();
}

// Rebuilds only when the items differ, so a page that refreshes with the same list keeps its rows
// as they are.
void OptionList::show_items(const std::vector<Item>& items, int selected) {
  if (items != shown_items_ || count() != static_cast<int>(items.size())) {
    clear();
    for (const Item& item : items) add(item.text, item.id, item.enabled);
    shown_items_ = items;
    select_id(selected);
  } else if (current_id() != selected || findData(selected) < 0) {
    select_id(selected);
  }
}

// An unknown id falls back to the first row: with ids 3 and 5, asking for 9 shows 3, and an empty
// box gets -1. Where ids repeat, the first match wins. Signals are blocked so that listeners do
// not take this for a change by the user.
void OptionList::select_id(int id) {
  int index = findData(id);
  if (index < 0) index = count() > 0 ? 0 : -1;
  const QSignalBlocker block(this);
  setCurrentIndex(index);
  shown_ = index;
}

// -1 means that nothing is current, so an item with the id -1 could not be told apart from that.
int OptionList::current_id() const {
  const QVariant v = currentData();
  return v.isValid() ? v.toInt() : -1;
}

bool OptionList::item_enabled(int index) const {
  if (index < 0 || index >= count()) return false;
  if (auto* m = qobject_cast<QStandardItemModel*>(model()))
    return m->item(index)->flags().testFlag(Qt::ItemIsEnabled);
  return true;
}

// QComboBox has already moved to the tapped row when `activated` arrives, so a disabled row is
// undone by going back to shown_, the last row accepted.
void OptionList::pick(int index) {
  QSignalBlocker block(this);
  if (!item_enabled(index)) {
    setCurrentIndex(shown_);
    return;
  }
  setCurrentIndex(index);
  shown_ = index;
  // Must come before the signal, which the blocker would otherwise swallow as well. Picking the
  // current row again is reported too, and the signal carries the item's id, not its row.
  block.unblock();
  Q_EMIT picked(itemData(index).toInt());
}

// view() builds the list's container on its first call, so a list that was never opened is left
// alone; make_popup() gives it the font of that moment.
void OptionList::rescale() {
  if (popup_made_) view()->setFont(theme_.font(item_size_));
  updateGeometry();
}

// Builds the opened list's style, rows and scrolling on the first opening only, so a page full of
// closed boxes does not pay for it.
void OptionList::make_popup() {
  popup_made_ = true;
  setStyle(drop_down_style());
  setItemDelegate(new ItemDelegate(theme_, this, this));
  QAbstractItemView* list = view();
  list->setFont(theme_.font(item_size_));
  list->setFrameShape(QFrame::NoFrame);
  list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The rows follow the finger pixel by pixel instead of jumping a row at a time.
  list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  // Lets the row under a mouse light up without a button held.
  list->setMouseTracking(true);
  new ScrollIndicator(list);
  // A finger drags the rows; a tap still picks one.
  QScroller::grabGesture(list->viewport(), QScroller::TouchGesture);
  // The panel around the rows: paper with the ink of the dialogs' frames. Set
  // once, when the list first opens, so no rebuild of a page pays for it.
  if (QWidget* panel = list->parentWidget()) {
    panel->setStyleSheet(QStringLiteral("QFrame { background: %1; border: %2px solid %3; }")
                             .arg(C_PAPER.name())
                             .arg(std::max(1, theme_.ipx(2)))
                             .arg(C_TEXT.name()));
  }
}

// QComboBox sizes and places the panel while showing it, so the fitting can only come afterwards.
void OptionList::showPopup() {
  if (!popup_made_) make_popup();
  QComboBox::showPopup();
  fit_popup();
}

void OptionList::fit_popup() {
  QWidget* panel = view()->window();
  if (!panel || panel == window()) return;
  // The game fills a phone's screen: the list opens inside the game's window
  // (on a desktop too), as high as it may be, never past its edges.
  const QRect room(window()->mapToGlobal(QPoint(0, 0)), window()->size());
  QRect g = panel->geometry();
  // Size first, then place: with a panel larger than the room, the upper bound given to std::clamp
  // would fall below the lower one, which is undefined. In a room 800 px high from 0, a panel 300
  // high at 600 moves up to 500. The + 1 is there because QRect's right() and bottom() name the
  // last pixel inside.
  g.setWidth(std::min(g.width(), room.width()));
  g.setHeight(std::min(g.height(), room.height()));
  g.moveLeft(std::clamp(g.left(), room.left(), room.right() + 1 - g.width()));
  g.moveTop(std::clamp(g.top(), room.top(), room.bottom() + 1 - g.height()));
  if (g != panel->geometry()) panel->setGeometry(g);
}

void OptionList::mousePressEvent(QMouseEvent* event) {
  // Opening on the press would open the list under a finger that only means
  // to scroll the page; the release decides.
  if (event->button() == Qt::LeftButton) {
    press_at_ = event->globalPosition().toPoint();
    pressed_ = true;
    update();
  }
  // QComboBox's own handler is not called, as it would open the list at once; accepting keeps the
  // press from the parent widgets.
  event->accept();
}

void OptionList::mouseMoveEvent(QMouseEvent* event) {
  // A finger that travels scrolls the page: the box is no longer pressed.
  if (pressed_ && (event->globalPosition().toPoint() - press_at_).manhattanLength() > tap_slop()) {
    pressed_ = false;
    update();
  }
  event->accept();
}

void OptionList::mouseReleaseEvent(QMouseEvent* event) {
  // Worked out before pressed_ is cleared. The distance is tested again because a release may come
  // without a move before it; a press already called off in mouseMoveEvent() stays off, even if
  // the finger returned.
  const bool tap = pressed_ && event->button() == Qt::LeftButton &&
                   rect().contains(event->position().toPoint()) &&
                   (event->globalPosition().toPoint() - press_at_).manhattanLength() <= tap_slop();
  pressed_ = false;
  update();
  event->accept();
  if (tap && isEnabled()) showPopup();
}

void OptionList::wheelEvent(QWheelEvent* event) {
  // QComboBox would change the choice with the wheel. Ignored, the event goes on to the parent, so
  // the page scrolls instead.
  event->ignore();
}

// ---- ProgressBar ----

ProgressBar::ProgressBar(const Theme& theme, QWidget* parent) : QWidget(parent), theme_(theme) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ProgressBar::set_range(double minimum, double maximum) {
  min_ = minimum;
  max_ = maximum;
  update();
}

void ProgressBar::set_value(double value) {
  if (value == value_) return;
  value_ = value;
  update();
}

// An empty or reversed range gives 0 instead of a division by zero. From 0 to 200, a value of 50
// gives 0.25 and 250 gives 1. The value is limited here and not when set, so value and range may
// be set in either order.
double ProgressBar::fraction() const {
  if (max_ <= min_) return 0;
  return std::clamp((value_ - min_) / (max_ - min_), 0.0, 1.0);
}

void ProgressBar::set_fill(const Look& look) {
  if (look == fill_) return;
  fill_ = look;
  update();
}

void ProgressBar::set_background(const Look& look) {
  if (look == bg_) return;
  bg_ = look;
  update();
}

QSize ProgressBar::sizeHint() const {
  return QSize(theme_.ipx(100), theme_.ipx(14)).expandedTo(minimumSize());
}

void ProgressBar::rescale() {
  updateGeometry();
}

void ProgressBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRectF r = rect();
  paint_look(p, r, bg_, theme_.scale());
  const double f = fraction();
  // The fill keeps the full height and grows from the left; while it is very narrow, rounded()
  // cuts its corner radius to fit.
  if (f > 0)
    paint_look(p, QRectF(r.left(), r.top(), r.width() * f, r.height()), fill_, theme_.scale());
}

// isVisibleTo() leaves the parent's own visibility out. isVisible() would be false for everything
// on a page not shown yet, and the comparison would go wrong there.
void set_shown(QWidget* w, bool shown) {
  if (w->isVisibleTo(w->parentWidget()) != shown) w->setVisible(shown);
}

// ---- ScrollIndicator ----

namespace {

// One clock for all indicators. Being local to the function, it is built on first use, whatever
// the order of static initialisation.
std::function<qint64()>& indicator_clock() {
  static std::function<qint64()> clock = monotonic_ms;
  return clock;
}

}  // namespace

// An empty function brings monotonic_ms back, so the timer's handler always has a clock to call.
void ScrollIndicator::set_clock(std::function<qint64()> now_ms) {
  indicator_clock() = now_ms ? std::move(now_ms) : std::function<qint64()>(monotonic_ms);
}

ScrollIndicator::ScrollIndicator(QAbstractScrollArea* area)
    : QWidget(area), area_(area), timer_(new QTimer(this)) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  timer_->setInterval(16);
  // The step is measured by the clock and not taken as 16 ms, because ticks arrive late when the
  // UI thread is busy; the fade then keeps its length and only loses frames.
  connect(timer_, &QTimer::timeout, this, [this] {
    const qint64 now = indicator_clock()();
    advance(static_cast<double>(now - last_ms_) / 1000.0);
    last_ms_ = now;
  });
  // The bar's value still changes when its policy hides it, so the indicator works without a
  // visible bar.
  connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, &ScrollIndicator::scrolled);
  area->installEventFilter(this);
  hide();
}

// Full until HOLD_SEC has passed, then falling evenly to 0 over FADE_SEC: halfway through the fade
// it is 0.5.
double ScrollIndicator::opacity() const {
  if (since_ <= HOLD_SEC) return 1.0;
  return std::max(0.0, 1.0 - (since_ - HOLD_SEC) / FADE_SEC);
}

QRectF ScrollIndicator::thumb() const {
  const QScrollBar* bar = area_->verticalScrollBar();
  const double range = bar->maximum() - bar->minimum();
  const double page = bar->pageStep();
  const double h = height();
  if (range <= 0 || h <= 0) return QRectF(0, 0, width(), h);
  // The length is the share of the content in view: at a height of 400, a page of 400 and a range
  // of 1200 give 400 * 400 / 1600 = 100 px, before the lower limit. A thumb of 100 px at value 600
  // then starts at 300 / 2 = 150. The limit is itself held to the height, so the bounds of
  // std::clamp stay in order.
  const double len = std::clamp(h * page / (range + page), std::min(h, 3.0 * TOUCH_PX / 2), h);
  const double top = (h - len) * (bar->value() - bar->minimum()) / range;
  return QRectF(0, top, width(), len);
}

// A negative step counts as 0, since set_clock() may put in a clock that reads earlier. Once
// faded, the timer stops along with hiding, and scrolled() starts both again.
void ScrollIndicator::advance(double dt) {
  if (isHidden()) return;
  since_ += std::max(0.0, dt);
  if (opacity() <= 0.0) {
    timer_->stop();
    hide();
    return;
  }
  update();
}

void ScrollIndicator::scrolled() {
  const QScrollBar* bar = area_->verticalScrollBar();
  if (bar->maximum() <= bar->minimum()) return;
  // Each move of the view starts the hold time anew, even in the middle of a fade.
  since_ = 0.0;
  place();
  if (isHidden()) show();
  raise();
  update();
  // The time is taken only when the timer starts; otherwise the whole pause since its last run
  // would count as the first step and hide the indicator at once.
  if (!timer_->isActive()) {
    last_ms_ = indicator_clock()();
    timer_->start();
  }
}

// The viewport and the indicator are both children of the area, so the viewport's geometry can be
// used as it is, and scrolling the content does not carry the indicator along.
void ScrollIndicator::place() {
  const QRect v = area_->viewport()->geometry();
  const int margin = 2;
  setGeometry(v.right() + 1 - WIDTH_PX - margin, v.top() + margin, WIDTH_PX,
              std::max(0, v.height() - 2 * margin));
}

bool ScrollIndicator::eventFilter(QObject* watched, QEvent* event) {
  // No layout manages the indicator, so it has to follow a resize itself. A hidden one can wait,
  // as scrolled() places it before showing it. The event is only watched, not taken.
  if (watched == area_ && event->type() == QEvent::Resize && !isHidden()) place();
  return QWidget::eventFilter(watched, event);
}

void ScrollIndicator::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setOpacity(opacity());
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 110));
  const QRectF t = thumb();
  p.drawRoundedRect(t, t.width() / 2, t.width() / 2);
}

// ---- FitRow ----

FitRow::FitRow(Align placing, QWidget* parent) : QLayout(parent), align_(placing) {}

// QLayout does not delete the items a subclass keeps, so the row has to. This ends because
// takeAt() returns null once the row is empty.
FitRow::~FitRow() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

void FitRow::addItem(QLayoutItem* item) {
  items_.push_back(item);
  invalidate();
}

int FitRow::count() const {
  return static_cast<int>(items_.size());
}

QLayoutItem* FitRow::itemAt(int index) const {
  return index >= 0 && index < items_.size() ? items_[index] : nullptr;
}

QLayoutItem* FitRow::takeAt(int index) {
  if (index < 0 || index >= items_.size()) return nullptr;
  QLayoutItem* item = items_.takeAt(index);
  invalidate();
  return item;
}

// The item of a hidden widget reports isEmpty(); leaving it out means it takes neither width nor a
// gap.
QList<QLayoutItem*> FitRow::shown() const {
  QList<QLayoutItem*> out;
  for (QLayoutItem* item : items_)
    if (!item->isEmpty()) out.push_back(item);
  return out;
}

// spacing() can be negative when neither the layout nor the style sets one; that counts as no gap.
int FitRow::gap() const {
  return std::max(0, spacing());
}

QSize FitRow::sizeHint() const {
  int w = 0, h = 0;
  const QList<QLayoutItem*> items = shown();
  for (QLayoutItem* item : items) {
    w += item->sizeHint().width();
    h = std::max(h, item->sizeHint().height());
  }
  w += gap() * std::max(0, static_cast<int>(items.size()) - 1);
  const QMargins m = contentsMargins();
  return QSize(w + m.left() + m.right(), h + m.top() + m.bottom());
}

// The row can turn into a column, so its least width is the widest item's and not the sum:
// minimums of 80 and 120 with a gap of 10 give 120, though one line needs 210. The height is the
// one the items take at that width.
QSize FitRow::minimumSize() const {
  int w = 0;
  for (QLayoutItem* item : shown()) w = std::max(w, item->minimumSize().width());
  const QMargins m = contentsMargins();
  return QSize(w + m.left() + m.right(), heightForWidth(w + m.left() + m.right()));
}

// True when even the least widths and the gaps do not fit into `width`, margins included. With the
// 210 px of the example above, 210 is still one line and 209 is a column.
bool FitRow::stacked(int width) const {
  int least = 0;
  const QList<QLayoutItem*> items = shown();
  for (QLayoutItem* item : items) least += item->minimumSize().width();
  least += gap() * std::max(0, static_cast<int>(items.size()) - 1);
  const QMargins m = contentsMargins();
  return least + m.left() + m.right() > width;
}

int FitRow::heightForWidth(int width) const {
  return arrange(QRect(0, 0, width, 0), false);
}

void FitRow::setGeometry(const QRect& rect) {
  // The base class stores the rect, which geometry() returns.
  QLayout::setGeometry(rect);
  arrange(rect, true);
}

// Does the work of both heightForWidth(), which only measures, and setGeometry(), which also
// places the items, so the height announced and the height used come from the same steps. Returns
// the height with margins.
int FitRow::arrange(const QRect& outer, bool apply) const {
  const QMargins m = contentsMargins();
  const QRect r = outer.marginsRemoved(m);
  const QList<QLayoutItem*> items = shown();
  if (items.isEmpty()) return m.top() + m.bottom();
  auto height_at = [](QLayoutItem* item, int w) {
    return item->hasHeightForWidth() ? item->heightForWidth(w) : item->sizeHint().height();
  };
  const int gaps = gap() * static_cast<int>(items.size() - 1);
  if (!stacked(outer.width())) {
    // Each item its own width; where they do not all fit, each gives up the
    // same share of what it has above its least width.
    int wanted = 0, least = 0;
    for (QLayoutItem* item : items) {
      wanted += item->sizeHint().width();
      least += item->minimumSize().width();
    }
    // stacked() was false, so the least widths fit and the share is not negative. With 260 px, a
    // gap of 10, wishes of 180 and 120 and minimums of 120 and 80, it is (260 - 10 - 200) / 100 =
    // 0.5: the items get 150 and 100 and fill the row. Equal sums would divide by zero, hence the
    // test.
    const double give = wanted + gaps <= r.width() || wanted == least
                            ? 1.0
                            : static_cast<double>(r.width() - gaps - least) / (wanted - least);
    QList<int> widths;
    for (QLayoutItem* item : items) {
      const int lo = item->minimumSize().width();
      // The cast cuts fractions off, so rounding cannot push the row past its right edge.
      widths.push_back(lo + static_cast<int>((item->sizeHint().width() - lo) * give));
    }
    int line = 0;
    for (qsizetype i = 0; i < items.size(); ++i)
      line = std::max(line, height_at(items[i], widths[i]));
    if (apply) {
      int total = gaps;
      for (int w : widths) total += w;
      int x = align_ == centre ? r.left() + (r.width() - total) / 2 : r.left();
      for (qsizetype i = 0; i < items.size(); ++i) {
        // The first item stays at the left. In a row 400 px wide with widths of 100, 60 and 50 and
        // a gap of 10, the rest take 120 and start at 280. A single item never gets here and stays
        // at the left.
        if (align_ == spread && i == 1) {
          // The rest sit against the right edge.
          int rest = gap() * static_cast<int>(items.size() - 2);
          for (qsizetype k = 1; k < items.size(); ++k) rest += widths[k];
          x = r.right() + 1 - rest;
        }
        const int h = height_at(items[i], widths[i]);
        items[i]->setGeometry(QRect(x, r.top() + (line - h) / 2, widths[i], h));
        x += widths[i] + gap();
      }
    }
    return line + m.top() + m.bottom();
  }
  int y = r.top();
  for (qsizetype i = 0; i < items.size(); ++i) {
    QLayoutItem* item = items[i];
    // In a column a centred row gives each item the full width; otherwise an item keeps its own
    // width, cut to the row's.
    const int w = align_ == centre ? r.width() : std::min(item->sizeHint().width(), r.width());
    const int h = height_at(item, w);
    if (apply) {
      // A spread row keeps its sides when stacked: the first item at the left, the others against
      // the right edge.
      const int x = align_ == spread && i > 0 ? r.right() + 1 - w : r.left();
      item->setGeometry(QRect(x, y, w, h));
    }
    y += h + (i + 1 < items.size() ? gap() : 0);
  }
  return y - r.top() + m.top() + m.bottom();
}

// ---- scroll views ----

namespace {

// A scroll view may be squeezed to nothing, since what it holds scrolls: its
// hidden bars must not give it the least size of their arrows.
class ShrinkingScroll : public QScrollArea {
 public:
  explicit ShrinkingScroll(QWidget* parent) : QScrollArea(parent) {}
  QSize minimumSizeHint() const override { return QSize(0, 0); }
};

}  // namespace

QScrollArea* vertical_scroll(QWidget* content, QWidget* parent) {
  QScrollArea* area = new ShrinkingScroll(parent);
  area->setFrameShape(QFrame::NoFrame);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // No bar with arrows and no gutter: the indicator shows while the view moves.
  area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The area owns the indicator as its parent, so no pointer is kept.
  new ScrollIndicator(area);
  // The content takes the viewport's width, so it wraps to the screen and only ever needs to
  // scroll vertically.
  area->setWidgetResizable(true);
  area->setWidget(content);
  // No background of their own: the screen's shows through.
  area->setAutoFillBackground(false);
  area->viewport()->setAutoFillBackground(false);
  // Has to come after setWidget(), which turns the content's background filling on.
  content->setAutoFillBackground(false);
  area->setFocusPolicy(Qt::NoFocus);
  QScroller::grabGesture(area->viewport(), QScroller::TouchGesture);
  // scrollerProperties() returns a copy, so the changes count only once setScrollerProperties()
  // hands them back. Sideways the view does not overshoot at all, and vertically only when there
  // is something to scroll.
  QScrollerProperties props = QScroller::scroller(area->viewport())->scrollerProperties();
  props.setScrollMetric(QScrollerProperties::HorizontalOvershootPolicy,
                        QScrollerProperties::OvershootAlwaysOff);
  props.setScrollMetric(QScrollerProperties::VerticalOvershootPolicy,
                        QScrollerProperties::OvershootWhenScrollable);
  QScroller::scroller(area->viewport())->setScrollerProperties(props);
  return area;
}

}  // namespace nw::ui
