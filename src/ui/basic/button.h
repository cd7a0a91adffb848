#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QPoint>
#include <array>

#include "basic/theme.h"

namespace nw::ui {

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

}  // namespace nw::ui
