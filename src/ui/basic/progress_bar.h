#pragma once

#include <QWidget>

#include "basic/theme.h"

namespace nw::ui {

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

}  // namespace nw::ui
