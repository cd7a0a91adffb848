#pragma once

#include <QColor>
#include <QPixmap>
#include <QWidget>

#include "basic/theme.h"

namespace nw::ui {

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
  // Painting in bands (see paintEvent): the device rows of a band, and the
  // most bands a paint is cut into.
  static constexpr double BAND_DEVICE_ROWS = 20;
  static constexpr int MAX_BANDS = 8;
  void paint_in(QPainter& p);

  const Theme& theme_;
  Look look_;
  QColor shadow_ = Qt::transparent;
  double shadow_size_ = 0;
  QColor accent_ = Qt::transparent;
  double accent_w_ = 0;
  QPixmap snapshot_;
  double snapshot_opacity_ = 1.0;
};

}  // namespace nw::ui
