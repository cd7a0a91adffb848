#pragma once

#include "basic/item_list_layout.h"

namespace nw::ui {

// Lays out its items side by side while their least widths fit its width
// (each takes its own width where there is room, and all give up a share of
// it down to their least where there is not), else one under the other. Side
// by side, `spread` puts the first item at the left and the others at the
// right, `centre` puts them together in the middle. One under the other,
// `spread` keeps each item's width (the first at the left, the others at the
// right) and `centre` stretches each across the width. `lines` is for rows
// that share one line where it holds them whole: side by side as `spread`, but
// only where every item has its own width; else one under the other as
// `centre`.
class FitRow : public ItemListLayout {
 public:
  enum Align { spread, centre, lines };
  explicit FitRow(Align placing, QWidget* parent = nullptr);

  // Whether the items go one under the other at this width (logical px,
  // margins included).
  bool stacked(int width) const;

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
};

}  // namespace nw::ui
