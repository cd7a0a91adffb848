// The controls every screen is built from. Each paints its own look from a
// Look value (no per-widget style sheets: pages are rebuilt often) and keeps
// its sizes in layout pixels through the Theme it was made with.
#pragma once

#include <QAbstractButton>
#include <QComboBox>
#include <QLayout>
#include <QPixmap>
#include <QStringList>
#include <QTextLayout>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "theme.h"

class QAbstractScrollArea;
class QScrollArea;
class QTimer;
class QVBoxLayout;

namespace nw::ui {

// Text in the game's face. Without wrapping it takes one line per "\n" and
// never shrinks below its text. With wrapping it breaks at spaces, and inside
// a word only when that word alone is wider than the line (Korean words
// included), reports its height for a width, and takes the spare width.
class Label : public QWidget, public Scaled {
  Q_OBJECT
 public:
  Label(const Theme& theme, const QString& text = {}, QWidget* parent = nullptr);

  QString text() const { return text_; }
  void setText(const QString& text);
  QColor color() const { return color_; }
  void set_color(const QColor& color);
  bool wraps() const { return wrap_; }
  void set_wrap(bool wrap);
  // A label that does not wrap keeps its text on one line (or one per "\n")
  // and its own width; with this set, it still breaks its lines, as a wrapped
  // label does, when it is given less than that width, instead of being cut.
  void set_wrap_when_narrow(bool on);
  bool wraps_when_narrow() const { return narrow_wrap_; }
  Qt::Alignment alignment() const { return align_; }
  void setAlignment(Qt::Alignment align);
  // A look painted behind the text; its pad becomes the margin around the text.
  void set_background(const Look& look);
  const std::optional<Look>& background() const { return background_; }
  // Opacity of the whole label, look included (0 to 1).
  double opacity() const { return opacity_; }
  void set_opacity(double opacity);

  // The text of each line when the label is `width` logical px wide.
  QStringList lines(int width) const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return wrap_ || narrow_wrap_; }
  int heightForWidth(int width) const override;
  void rescale() override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  QMarginsF text_margins() const;  // logical px
  // Lays the text out for a text width in logical px (< 0: no wrapping);
  // returns the height it takes. Cached for the last width.
  qreal lay_out(qreal text_width) const;
  void invalidate();

  const Theme& theme_;
  QString text_;
  QColor color_ = C_TEXT;
  bool wrap_ = false;
  bool narrow_wrap_ = false;
  Qt::Alignment align_ = Qt::AlignLeft | Qt::AlignVCenter;
  std::optional<Look> background_;
  double opacity_ = 1.0;
  mutable QTextLayout layout_;
  mutable qreal laid_width_ = -2;  // -2: nothing laid out
  mutable qreal laid_height_ = 0;
  mutable QSizeF natural_;  // unwrapped size, logical px
  mutable bool natural_valid_ = false;
  // Heights for the last few text widths: a layout pass asks at alternating
  // widths, and shaping the text anew for each question is a page's main cost.
  struct Height {
    qreal width;
    qreal height;
  };
  mutable std::array<Height, 4> heights_{};
  mutable size_t heights_used_ = 0;
  mutable size_t heights_next_ = 0;
};

// A push button that paints one look per state. The text may hold "\n".
class Button : public QAbstractButton, public Scaled {
  Q_OBJECT
 public:
  enum State { normal, hover, pressed, disabled };

  // Looks and colours of the theme's standard button.
  Button(const Theme& theme, const QString& text = {}, QWidget* parent = nullptr);

  void set_look(State state, const Look& look);
  const Look& look(State state) const { return looks_[state]; }
  // The state whose look is painted now.
  State shown_state() const;
  void set_text_colors(const QColor& normal_color, const QColor& disabled_color);
  QColor text_color(State state) const;
  // No look in any state and no margins: the button holds another widget,
  // which fills it (set a layout with that widget on the button). While it is
  // pressed a shade lies over what it holds.
  void set_flat();
  bool pressed_shade_shown() const;
  // A width in layout px the button takes when its row has room, and gives
  // up down to its text's width when the row has not (0: its text's width).
  void set_preferred_width(double layout_px);

  // Never smaller than the touch floor (TOUCH_PX) either way.
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  void rescale() override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;

 private:
  QSize content_size() const;  // text (or held widget) and pads, logical px
  void show_shade();

  const Theme& theme_;
  std::array<Look, 4> looks_;
  QColor text_color_ = Qt::white;
  QColor disabled_text_ = C_PALE;
  bool flat_ = false;
  QWidget* shade_ = nullptr;  // a flat button's pressed state
  double preferred_w_ = 0;
  QPoint press_at_;
  bool drag_cancelled_ = false;
};

// The theme's standard button looks for a fill colour: normal and hover
// box(color, 12, 12) with 18 at the sides, pressed 20 % darker; the disabled
// look stays the theme's grey.
void set_button_color(Button* button, const QColor& color);

// A panel painting a look, with an optional soft shadow around it and an
// optional accent border at its left. The shadow lies inside the panel's
// rectangle (a widget cannot paint outside itself); the content margin is the
// look's pad plus the shadow.
class Panel : public QWidget, public Scaled {
  Q_OBJECT
 public:
  Panel(const Theme& theme, const Look& look, QWidget* parent = nullptr);

  const Look& look() const { return look_; }
  void set_look(const Look& look);
  void set_shadow(const QColor& color, double size);
  QColor shadow_color() const { return shadow_; }
  double shadow_size() const { return shadow_size_; }
  void set_accent(const QColor& color, double width);
  QColor accent() const { return accent_; }
  double accent_width() const { return accent_w_; }
  // While set, the panel paints this picture at the given opacity instead of
  // itself and its children (which the caller hides): a fade without effects.
  void set_snapshot(const QPixmap& picture, double opacity);
  bool has_snapshot() const { return !snapshot_.isNull(); }
  double snapshot_opacity() const { return snapshot_opacity_; }

  void rescale() override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const Theme& theme_;
  Look look_;
  QColor shadow_ = Qt::transparent;
  double shadow_size_ = 0;
  QColor accent_ = Qt::transparent;
  double accent_w_ = 0;
  QPixmap snapshot_;
  double snapshot_opacity_ = 1.0;
};

// A drop-down option list whose items carry ids and may be disabled. It opens
// when a press is released inside it (so a finger that scrolls the page does
// not open it), ignores the wheel (which scrolls the page instead of changing
// the choice), and never lets the player pick a disabled item.
//
// It looks like the game and not like a desktop form: a white box with a thin
// frame and a painted chevron, darker while pressed, its choice wrapped onto a
// second line rather than cut when the box is narrow. The opened list is a
// paper-coloured panel inside the window with rows a finger can hit (at least
// LIST_ROW_PX), disabled rows greyed, the chosen row marked, scrolled by
// dragging, with no scroll bar.
class OptionList : public QComboBox, public Scaled {
  Q_OBJECT
 public:
  // `item_size`: text size of the opened list's items, in layout px; the
  // items are 18 layout px apart.
  explicit OptionList(const Theme& theme, double item_size = 28, QWidget* parent = nullptr);

  void add(const QString& text, int id, bool enabled = true);

  // One item as a page describes it.
  struct Item {
    QString text;
    int id = -1;
    bool enabled = true;
    friend bool operator==(const Item&, const Item&) = default;
  };
  // Shows exactly these items with the one of id `selected` chosen (the first
  // when none has it), as a pick would not: nothing is raised. The items are
  // made again only when they differ from the last ones shown this way.
  void show_items(const std::vector<Item>& items, int selected);
  // Shows the item with this id, or the first item when none has it. Raises
  // nothing: it shows the state, it is not a pick.
  void select_id(int id);
  int current_id() const;
  bool item_enabled(int index) const;
  // What the player's pick of item `index` does (the opened list and the
  // keyboard both come here); public so tests can pick as a player does.
  void pick(int index);

  // Whether the box shows itself pressed now.
  bool shows_pressed() const { return pressed_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  void rescale() override;
  void showPopup() override;

 signals:
  // The player picked an enabled item (also the one already shown).
  void picked(int id);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  // The part of a box `width` wide that its text may take, logical px.
  int text_width(int width) const;
  // Places the opened list inside the window.
  void fit_popup();
  void make_popup();

  const Theme& theme_;
  double item_size_;
  int shown_ = -1;  // index shown before the pick
  // The opened list is made only when first opened: making it for every list
  // on a page costs more than the rest of the page, and most are never opened.
  bool popup_made_ = false;
  std::vector<Item> shown_items_;
  QPoint press_at_;
  bool pressed_ = false;
};

// A horizontal bar from `minimum` to `maximum` painting its background look
// and, over it, the fill look across the part of the width the value reaches.
// No text; ignores the pointer.
class ProgressBar : public QWidget, public Scaled {
  Q_OBJECT
 public:
  explicit ProgressBar(const Theme& theme, QWidget* parent = nullptr);

  void set_range(double minimum, double maximum);
  void set_value(double value);
  double value() const { return value_; }
  double fraction() const;
  void set_fill(const Look& look);
  const Look& fill() const { return fill_; }
  void set_background(const Look& look);
  const Look& background() const { return bg_; }

  QSize sizeHint() const override;
  void rescale() override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const Theme& theme_;
  double min_ = 0, max_ = 100, value_ = 0;
  Look fill_ = box(C_ACCENT, 7, 0);
  Look bg_ = box(C_PALE, 7, 0);
};

// A thin bar over the right edge of a scroll view that shows where the view
// is while it scrolls and fades out after; it takes no input and no room, so
// the view's content keeps its whole width and a centred column stays centred.
// It moves with its own timer while it shows and stops when it has faded.
class ScrollIndicator : public QWidget {
  Q_OBJECT
 public:
  static constexpr double HOLD_SEC = 0.6;  // fully shown after the last scroll...
  static constexpr double FADE_SEC = 0.4;  // ...then fading
  static constexpr int WIDTH_PX = 4;       // logical px, as phones draw theirs

  explicit ScrollIndicator(QAbstractScrollArea* area);

  double opacity() const;
  // The thumb's rectangle inside the indicator, logical px.
  QRectF thumb() const;
  // `dt` seconds later: holds, fades, hides.
  void advance(double dt);
  // The monotonic clock, in milliseconds, that every indicator's timer
  // measures with; pictures that must come out the same every run stop it.
  // An empty function gives the real clock back.
  static void set_clock(std::function<qint64()> now_ms);

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void scrolled();
  void place();

  QAbstractScrollArea* area_;
  double since_ = HOLD_SEC + FADE_SEC;  // seconds since the last scroll
  QTimer* timer_;
  qint64 last_ms_ = 0;
};

// Lays out its items side by side while their least widths fit its width
// (each takes its own width where there is room, and all give up a share of
// it down to their least where there is not), else one under the other. Side
// by side, `spread` puts the first item at the left and the others at the
// right, `centre` puts them together in the middle. One under the other,
// `spread` keeps each item's width (the first at the left, the others at the
// right) and `centre` stretches each across the width.
class FitRow : public QLayout {
 public:
  enum Align { spread, centre };
  explicit FitRow(Align placing, QWidget* parent = nullptr);
  ~FitRow() override;

  // Whether the items go one under the other at this width (logical px,
  // margins included).
  bool stacked(int width) const;

  void addItem(QLayoutItem* item) override;
  int count() const override;
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;
  QSize sizeHint() const override;
  QSize minimumSize() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
  void setGeometry(const QRect& rect) override;

 private:
  QList<QLayoutItem*> shown() const;
  int gap() const;
  // Places the items in `r` (when `apply`) and returns the height they take.
  int arrange(const QRect& r, bool apply) const;

  Align align_;
  QList<QLayoutItem*> items_;
};

// A vertical scroll view around `content`: no sideways scrolling, no frame, no
// background of its own, kinetic scrolling by dragging a finger (a tap still
// reaches the button under it) and, instead of a scroll bar, a ScrollIndicator.
QScrollArea* vertical_scroll(QWidget* content, QWidget* parent = nullptr);

// Shows or hides a widget inside its parent, touching it only when that
// changes: a kept card shows or hides some of its parts on every rebuild.
void set_shown(QWidget* w, bool shown);

// How far a finger may travel between press and release and still tap, in
// logical px; past it the finger scrolls.
int tap_slop();

// Milliseconds of a monotonic clock, for what moves with time on its own (the
// dialogue's hint, the scroll indicators).
qint64 monotonic_ms();

// Runs `act` when a press and its release both land on `target` or on the
// finger-sized area (TOUCH_PX square at least) centred on it, as `host`, which
// holds it, sees them: a text that opens something without looking a button.
void on_tap(QWidget* host, QWidget* target, std::function<void()> act);

// Paints a look into `rect` (logical px) at the theme's scale.
void paint_look(QPainter& p, const QRectF& rect, const Look& look, double scale);

}  // namespace nw::ui
