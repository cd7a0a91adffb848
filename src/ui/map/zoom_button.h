// The buttons over the map's top-left corner: "+", "−", "전체", and
// "따라가기" while a bus is selected.
#pragma once

#include <QAbstractButton>

namespace nw::ui {

// Paints itself: one look whatever its state, and no style sheet to repolish
// when the layout scale changes. A lit button (a mode that is on) takes the
// active speed button's orange.
class ZoomButton final : public QAbstractButton {
 public:
  ZoomButton(const QString& text, QWidget* parent);

  void set_scale(double s);
  void set_lit(bool lit);
  bool lit() const { return lit_; }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  double scale_ = 1.0;
  bool lit_ = false;
};

}  // namespace nw::ui
