// The game's colours, looks and layout scale.
//
// Every size the screens use (fonts, margins, gaps, minimum sizes) is written in
// layout pixels: the numbers assume a phone whose portrait width is about 1080 of
// them. One layout pixel is `scale` logical pixels. A widget keeps its sizes in
// layout pixels (set through the Theme below), so a change of scale re-applies
// them all without rebuilding anything.
//
// Two sizes are not layout pixels but logical ones, since they are about eyes
// and fingers and not about the layout: no scale goes below the one that sets
// the game's smallest text (18 layout px) at 12 logical px, and every control
// a finger presses is at least TOUCH_PX in both directions (docs/screens.md).
#pragma once

#include <QColor>
#include <QFont>
#include <QMarginsF>
#include <QSize>
#include <QSizeF>

class QLayout;
class QPainter;
class QPainterPath;
class QRectF;
class QWidget;

namespace nw::ui {

// Colours of the shell and colours of meaning. Each value is defined here
// once; where one colour serves several purposes its name stands for all.
inline const QColor C_BG{0xee, 0xf1, 0xf5};      // screen background
inline const QColor C_HUD{0x26, 0x32, 0x38};     // status bar
inline const QColor C_ACCENT{0x1e, 0x88, 0xe5};  // standard buttons, current tab
// Labels unless given, names on cards, and the ink of dialog frames.
inline const QColor C_TEXT{0x26, 0x32, 0x38};
// Wrapped body text unless given; the speed buttons not lit.
inline const QColor C_WRAP{0x45, 0x5a, 0x64};
// Log lines, the close mark, the preview button.
inline const QColor C_SLATE{0x54, 0x6e, 0x7a};
// Secondary buttons, tabs not shown, closed districts, the dialogue's hint.
inline const QColor C_SECONDARY{0x90, 0xa4, 0xae};
inline const QColor C_WARN{0xc6, 0x28, 0x28};
inline const QColor C_GOOD{0x2e, 0x7d, 0x32};
// The help and how-to-play buttons, the renewal tag, open districts, a sound bus.
inline const QColor C_GREEN{0x43, 0xa0, 0x47};
// Dialog titles and speakers' names.
inline const QColor C_TITLE{0x15, 0x65, 0xc0};
// The body of dialogs and of the dialogue panel.
inline const QColor C_PAPER{0xff, 0xfd, 0xf7};
inline const QColor C_DISABLED{0xb0, 0xbe, 0xc5};
// The text of disabled buttons; the empty part of a bar.
inline const QColor C_PALE{0xec, 0xef, 0xf1};
// Destructive confirm buttons, the new-game button, a worn-out bus.
inline const QColor C_DANGER{0xe5, 0x39, 0x35};
inline const QColor C_DANGER_PRESSED{0xb7, 0x1c, 0x1c};

// `a` moved toward `b` by t (0 keeps a, 1 gives b); alpha too.
QColor mix(const QColor& a, const QColor& b, double t);
// Red, green and blue multiplied by (1 - k); alpha kept.
QColor darkened(const QColor& c, double k);
// `c` with its alpha replaced (0 to 1).
QColor with_alpha(const QColor& c, double alpha);
// A colour from red, green, blue and alpha, each 0 to 1.
QColor rgba(float r, float g, float b, float a);

// A flat look in layout pixels: a fill with rounded corners, an optional
// border, and the content margin between the edge and what it holds.
struct Look {
  QColor fill = Qt::transparent;
  double radius = 14.0;
  QMarginsF pad{14, 14, 14, 14};
  QColor border = Qt::transparent;
  double border_w = 0.0;

  // The same look with other left and right content margins.
  Look with_sides(double left_right) const;
  Look with_border(const QColor& color, double width) const;
  bool paints() const { return fill.alpha() > 0 || (border_w > 0 && border.alpha() > 0); }
  friend bool operator==(const Look&, const Look&) = default;
};

// `box`(color, radius, pad): fill, radius and the same margin on all sides.
Look box(const QColor& color, double radius = 14.0, double pad = 14.0);

// A rounded rectangle whose radius never exceeds half of either side.
QPainterPath rounded_path(const QRectF& r, double radius);
// Paints a look into `rect` (logical px) at the theme's scale.
void paint_look(QPainter& p, const QRectF& rect, const Look& look, double scale);

// Widgets that paint a look or measure in layout pixels implement this; the
// theme calls it after the scale changed.
class Scaled {
 public:
  virtual ~Scaled() = default;
  virtual void rescale() = 0;
};

class Theme {
 public:
  Theme() = default;
  Theme(const Theme&) = delete;
  Theme& operator=(const Theme&) = delete;

  // Makes this the theme of `owner` and of every widget under it (Theme::of).
  void attach(QWidget* owner);
  // The theme of the nearest ancestor that has one; a theme of scale 1 when
  // none has (a control on its own, in a test).
  static const Theme& of(const QWidget* w);

  double scale() const { return s_; }
  // Sets the scale; true when it changed. The caller re-applies with apply().
  bool set_scale(double s);
  // Layout px → logical px.
  double px(double layout) const { return layout * s_; }
  int ipx(double layout) const;
  // The game's face at a size in layout px.
  QFont font(double size, bool bold = false) const;

  // Sizes kept on the widget (or layout) in layout px and applied at once;
  // apply() applies them again at the current scale.
  void set_font(QWidget* w, double size, bool bold = false) const;
  void set_margins(QWidget* w, const QMarginsF& m) const;
  void set_margins(QLayout* l, const QMarginsF& m) const;
  // A row's gap is never less than TOUCH_GAP_PX (unless it is 0).
  void set_spacing(QLayout* l, double gap) const;
  // A gap never less than TOUCH_GAP_PX, whichever way the layout goes: for
  // a column whose parts hold controls one under the other.
  void set_control_spacing(QLayout* l, double gap) const;
  void set_min_size(QWidget* w, QSizeF size) const;
  void set_fixed_size(QWidget* w, QSizeF size) const;

  // Re-applies every size set above to `root` and everything under it, and
  // lets each Scaled widget measure again.
  void apply(QWidget* root) const;

 private:
  double s_ = 1.0;
};

// The least and the largest scale. At the least, the smallest text the screens
// set (18 layout px) is 12 logical px.
inline constexpr double SCALE_MIN = 2.0 / 3.0;
inline constexpr double SCALE_MAX = 1.5;
// The least width and height, in logical px, of a control a finger presses:
// what phones' guidelines ask (44 to 48), on every window.
inline constexpr int TOUCH_PX = 44;
// The least room, in logical px, between two controls side by side, so a
// thumb between them is not read as a press of the other.
inline constexpr int TOUCH_GAP_PX = 8;
// The least height, in logical px, of a row of an opened option list.
inline constexpr int LIST_ROW_PX = 44;

// The scale a window of this logical size gets: its shorter side over 1080
// (so turning a phone changes nothing's size), kept within SCALE_MIN and
// SCALE_MAX.
double scale_for(double width, double height);

// `size` grown to the touch floor in both directions.
QSize touch_size(QSize size);

}  // namespace nw::ui
