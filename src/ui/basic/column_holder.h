#pragma once

#include <QWidget>
#include <optional>

#include "basic/theme.h"
#include "basic/virtual_column.h"

class QScrollArea;

namespace nw::ui {

// What a scroll view holds around a VirtualColumn: the column inside the
// holder's contents margins, or, while sides of its own are set, inside those
// at the left and right. Its height for a width is the column's and the
// margins', so the view scrolls exactly as far as the column reaches.
class ColumnHolder : public QWidget {
 public:
  explicit ColumnHolder(const Theme& theme);

  void hold(VirtualColumn* column);
  // Sides in layout px in place of the left and right margins, or none.
  void set_own_sides(std::optional<double> side);
  std::optional<double> own_sides() const { return own_sides_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return {0, 0}; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool event(QEvent* event) override;

 private:
  QRect inner(int width, int height) const;
  void place();

  const Theme& theme_;
  VirtualColumn* column_ = nullptr;
  std::optional<double> own_sides_;
};

// A vertical scroll view (as vertical_scroll makes) holding a column of the
// rows of `source`, 12 layout px apart, inside the holder's margins.
struct VirtualScroll {
  QScrollArea* scroll = nullptr;
  ColumnHolder* holder = nullptr;
  VirtualColumn* column = nullptr;
};
VirtualScroll virtual_scroll(const Theme& theme, VirtualColumn::Source& source);

}  // namespace nw::ui
