/*
 * Chooses between one line and a stack, then measures or places the items. arrange() does both
 * jobs: heightForWidth() runs it without applying, setGeometry() with it, so the promised height
 * and the placing come from the same sums. stacked() makes the choice from the full width, margins
 * included. Empty items, such as hidden widgets, are left out by shown() and take no gap.
 */
#include "basic/fit_row.h"

#include <QWidget>
#include <algorithm>

#include "basic/theme.h"

namespace nw::ui {

FitRow::FitRow(Align placing, QWidget* parent) : ItemListLayout(parent), align_(placing) {}

QList<QLayoutItem*> FitRow::shown() const {
  QList<QLayoutItem*> out;
  for (QLayoutItem* item : items_)
    if (!item->isEmpty()) out.push_back(item);
  return out;
}

// A spacing of 0 or less means no gap at all; a positive one is raised to at least TOUCH_GAP_PX.
int FitRow::gap() const {
  // A thumb's room between its parts, side by side or one under the other.
  return spacing() > 0 ? std::max(spacing(), TOUCH_GAP_PX) : 0;
}

QSize FitRow::sizeHint() const {
  int w = 0, h = 0;
  const QList<QLayoutItem*> items = shown();
  for (QLayoutItem* item : items) {
    w += item->sizeHint().width();
    h = std::max(h, item->sizeHint().height());
  }
  w += gap() * std::max(0, static_cast<int>(items.size()) - 1);
  const QMargins m = contentsMargins();
  return QSize(w + m.left() + m.right(), h + m.top() + m.bottom());
}

// As narrow as the widest least width, with the height the items take there, usually stacked.
QSize FitRow::minimumSize() const {
  int w = 0;
  for (QLayoutItem* item : shown()) w = std::max(w, item->minimumSize().width());
  const QMargins m = contentsMargins();
  return QSize(w + m.left() + m.right(), heightForWidth(w + m.left() + m.right()));
}

bool FitRow::stacked(int width) const {
  int least = 0;
  const QList<QLayoutItem*> items = shown();
  // Rows share a line only where each keeps its own whole width.
  for (QLayoutItem* item : items)
    least += align_ == lines ? item->sizeHint().width() : item->minimumSize().width();
  least += gap() * std::max(0, static_cast<int>(items.size()) - 1);
  const QMargins m = contentsMargins();
  return least + m.left() + m.right() > width;
}

int FitRow::heightForWidth(int width) const {
  return arrange(QRect(0, 0, width, 0), false);
}

void FitRow::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  arrange(rect, true);
}

int FitRow::arrange(const QRect& outer, bool apply) const {
  const QMargins m = contentsMargins();
  const QRect r = outer.marginsRemoved(m);
  const QList<QLayoutItem*> items = shown();
  // Also keeps the gap count below from going negative.
  if (items.isEmpty()) return m.top() + m.bottom();
  auto height_at = [](QLayoutItem* item, int w) {
    return item->hasHeightForWidth() ? item->heightForWidth(w) : item->sizeHint().height();
  };
  const int gaps = gap() * static_cast<int>(items.size() - 1);
  if (!stacked(outer.width())) {
    // Each item its own width; where they do not all fit, each gives up the
    // same share of what it has above its least width.
    int wanted = 0, least = 0;
    for (QLayoutItem* item : items) {
      wanted += item->sizeHint().width();
      least += item->minimumSize().width();
    }
    // Items of 100 (least 60) and 80 (least 40) with a gap of 10 in 150 px: wanted 180, least 100,
    // so give is (150 - 10 - 100) / 80 = 0.5 and the widths are 80 and 60. Equal sums would divide
    // by zero, so they take 1.
    const double give = wanted + gaps <= r.width() || wanted == least
                            ? 1.0
                            : static_cast<double>(r.width() - gaps - least) / (wanted - least);
    QList<int> widths;
    for (QLayoutItem* item : items) {
      const int lo = item->minimumSize().width();
      // Truncating keeps the total from passing the row's width.
      widths.push_back(lo + static_cast<int>((item->sizeHint().width() - lo) * give));
    }
    // Measured at the widths just given, since a narrowed item may need more height.
    int line = 0;
    for (qsizetype i = 0; i < items.size(); ++i)
      line = std::max(line, height_at(items[i], widths[i]));
    if (apply) {
      int total = gaps;
      for (int w : widths) total += w;
      int x = align_ == centre ? r.left() + (r.width() - total) / 2 : r.left();
      for (qsizetype i = 0; i < items.size(); ++i) {
        if (align_ != centre && i == 1) {
          // The rest sit against the right edge.
          int rest = gap() * static_cast<int>(items.size() - 2);
          for (qsizetype k = 1; k < items.size(); ++k) rest += widths[k];
          // QRect::right() is the last pixel inside, hence the + 1. In 300 px with later items of
          // 50 and 40 and a gap of 10, rest is 100 and they start at 200. A lone item stays at the
          // left.
          x = r.right() + 1 - rest;
        }
        const int h = height_at(items[i], widths[i]);
        items[i]->setGeometry(QRect(x, r.top() + (line - h) / 2, widths[i], h));
        x += widths[i] + gap();
      }
    }
    return line + m.top() + m.bottom();
  }
  int y = r.top();
  for (qsizetype i = 0; i < items.size(); ++i) {
    QLayoutItem* item = items[i];
    // `spread` caps an item at the row's width; the other placings stretch it.
    const int w = align_ != spread ? r.width() : std::min(item->sizeHint().width(), r.width());
    const int h = height_at(item, w);
    if (apply) {
      const int x = align_ == spread && i > 0 ? r.right() + 1 - w : r.left();
      item->setGeometry(QRect(x, y, w, h));
    }
    // No gap after the last item, or the height would come out too large.
    y += h + (i + 1 < items.size() ? gap() : 0);
  }
  return y - r.top() + m.top() + m.bottom();
}

}  // namespace nw::ui
