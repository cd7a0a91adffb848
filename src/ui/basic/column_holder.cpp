/*
 * Sizes and places a column inside a scroll view's content widget without using a layout.
 * heightForWidth() and place() both take the column's width from inner(), so the height reported
 * to the view matches the one the column gets. Resizes, margin changes and layout requests all
 * lead back to place().
 */
#include "basic/column_holder.h"

#include <QEvent>
#include <QScrollArea>
#include <algorithm>

#include "basic/scroll_view.h"

namespace nw::ui {

ColumnHolder::ColumnHolder(const Theme& theme) : theme_(theme) {
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  // With no layout on the holder, QScrollArea looks for this flag in the size policy.
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

void ColumnHolder::hold(VirtualColumn* column) {
  column_ = column;
  place();
}

void ColumnHolder::set_own_sides(std::optional<double> side) {
  if (side == own_sides_) return;
  own_sides_ = side;
  place();
  updateGeometry();
}

QSize ColumnHolder::sizeHint() const {
  const int w = std::max(width(), 1);
  return QSize(w, heightForWidth(w));
}

// At width 400 with side margins of 20 the column is asked for its height at 360. Before hold()
// the margins alone count.
int ColumnHolder::heightForWidth(int width) const {
  const QMargins m = contentsMargins();
  const int column = column_ ? column_->heightForWidth(inner(width, 0).width()) : 0;
  return m.top() + column + m.bottom();
}

void ColumnHolder::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  place();
}

bool ColumnHolder::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::ContentsRectChange:  // the screen set other margins
      place();
      updateGeometry();
      break;
    case QEvent::LayoutRequest:  // the column grew or shrank
      place();
      updateGeometry();
      break;
    default: break;
  }
  return QWidget::event(event);
}

QRect ColumnHolder::inner(int width, int height) const {
  const QMargins m = contentsMargins();
  int left = m.left(), right = m.right();
  // A set side of 0 still replaces the margins; only an empty optional keeps them.
  if (own_sides_) left = right = theme_.ipx(*own_sides_);
  return QRect(left, m.top(), std::max(0, width - left - right),
               std::max(0, height - m.top() - m.bottom()));
}

void ColumnHolder::place() {
  if (!column_) return;
  const QRect in = inner(width(), height());
  const QRect want(in.left(), in.top(), in.width(), column_->heightForWidth(in.width()));
  // Setting the geometry only when it differs keeps repeated layout requests from moving the
  // column again.
  if (column_->geometry() != want) column_->setGeometry(want);
}

VirtualScroll virtual_scroll(const Theme& theme, VirtualColumn::Source& source) {
  VirtualScroll v;
  v.holder = new ColumnHolder(theme);
  v.scroll = vertical_scroll(v.holder);
  // The column takes both the scroll view and the holder, so they are made first.
  v.column = new VirtualColumn(theme, v.scroll, source, v.holder);
  v.holder->hold(v.column);
  return v;
}

}  // namespace nw::ui
