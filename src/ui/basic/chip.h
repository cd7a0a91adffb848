// A figure that opens something when tapped (the money opens the books). It
// shows what it holds on a faint rounded pill with a thin outline and a
// chevron at its right, in the figure's own colour, so it reads as a thing to
// press and still as a figure; pressed, the pill is a little brighter. The
// pill hugs the figure, the control around it is a thumb's size (TOUCH_PX)
// at least. It clicks as every button does: a press and its release on it.
#pragma once

#include <QAbstractButton>
#include <QColor>

#include "basic/theme.h"

namespace nw::ui {

class Chip : public QAbstractButton, public Scaled {
  Q_OBJECT
 public:
  // Takes `content` (a label) over and shows it on the pill.
  Chip(const Theme& theme, QWidget* content, QWidget* parent = nullptr);

  QWidget* content() const { return _content; }
  // The outline's and the chevron's colour: the figure's.
  void set_ink(const QColor& ink);
  QColor ink() const { return _ink; }
  // The painted pill, inside the control's rectangle.
  QRectF pill() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  void rescale() override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QMargins pads() const;  // around the figure, the chevron's room included; logical px

  const Theme& _theme;
  QWidget* _content;
  QColor _ink = Qt::white;
};

}  // namespace nw::ui
