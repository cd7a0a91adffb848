#pragma once

#include "basic/item_list_layout.h"

namespace nw::ui {

// Lays out its items left to right at their own widths and goes on in a new
// line below where the next one no longer fits, as words of a text do. An
// item wider than the whole row gets a line of its own, at the row's width.
class FlowRow : public ItemListLayout {
 public:
  explicit FlowRow(QWidget* parent = nullptr);

  QSize sizeHint() const override;
  QSize minimumSize() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  Qt::Orientations expandingDirections() const override { return {}; }
  void setGeometry(const QRect& rect) override;

 private:
  // Places the items in `r` (when `apply`) and returns the height they take.
  int arrange(const QRect& r, bool apply) const;

};

}  // namespace nw::ui
