/*
 * Wraps items onto lines with one pass in arrange(), which heightForWidth() runs to measure and
 * setGeometry() to place, so both break lines at the same items.
 */
#include "basic/flow_row.h"

#include <QWidget>
#include <algorithm>

namespace nw::ui {

FlowRow::FlowRow(QWidget* parent) : ItemListLayout(parent) {}

QSize FlowRow::sizeHint() const {
  // All on one line.
  int w = 0, h = 0, shown = 0;
  for (QLayoutItem* item : items_) {
    if (item->isEmpty()) continue;
    w += item->sizeHint().width();
    h = std::max(h, item->sizeHint().height());
    ++shown;
  }
  // A negative spacing counts as 0, here as in arrange().
  w += std::max(0, spacing()) * std::max(0, shown - 1);
  const QMargins m = contentsMargins();
  return QSize(w + m.left() + m.right(), h + m.top() + m.bottom());
}

QSize FlowRow::minimumSize() const {
  // The widest item alone on its line.
  int w = 0;
  for (QLayoutItem* item : items_)
    if (!item->isEmpty()) w = std::max(w, item->minimumSize().width());
  const QMargins m = contentsMargins();
  // The height is for that narrow width, where the items may take several lines.
  return QSize(w + m.left() + m.right(), heightForWidth(w + m.left() + m.right()));
}

int FlowRow::heightForWidth(int width) const {
  return arrange(QRect(0, 0, width, 0), false);
}

void FlowRow::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  arrange(rect, true);
}

int FlowRow::arrange(const QRect& r, bool apply) const {
  const QMargins m = contentsMargins();
  const QRect in = r.marginsRemoved(m);
  const int gap = std::max(0, spacing());
  int x = in.left(), y = in.top(), line_h = 0;
  for (QLayoutItem* item : items_) {
    if (item->isEmpty()) continue;
    QSize size = item->sizeHint();
    size.setWidth(std::min(size.width(), in.width()));
    // The first item on a line is not wrapped, which would leave an empty line. In 100 px with a
    // gap of 10, items of 40 and 50 end exactly at 100 and stay together; a third of 30 starts the
    // next line.
    if (x > in.left() && x + size.width() > in.right() + 1) {
      x = in.left();
      y += line_h + gap;
      line_h = 0;
    }
    if (apply) item->setGeometry(QRect(QPoint(x, y), size));
    x += size.width() + gap;
    line_h = std::max(line_h, size.height());
  }
  // Adds the last line, which no wrap has counted; with nothing shown only the margins remain.
  return y + line_h - in.top() + m.top() + m.bottom();
}

}  // namespace nw::ui
