#include "pages/list_page.h"

#include <QCoreApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "basic/scroll_view.h"
#include "common/makers.h"

namespace nw::ui {

ListPage::ListPage(const Makers& make, QWidget* parent) : QWidget(parent), make_(make) {
  holder_ = new QWidget();
  make.theme.set_margins(holder_, QMarginsF(14, 14, 14, 14));
  auto* outer = new QVBoxLayout(holder_);
  outer->setContentsMargins(0, 0, 0, 0);
  list_ = make.column(12);
  outer->addLayout(list_);
  outer->addStretch(1);
  scroll_ = vertical_scroll(holder_);
  auto* fill = new QVBoxLayout(this);
  fill->setContentsMargins(0, 0, 0, 0);
  fill->addWidget(scroll_);
}

void ListPage::adopt(QWidget* w) {
  w->setParent(holder_);
  w->hide();
}

void ListPage::rebuild() {
  const int at = scroll_->verticalScrollBar()->value();
  std::vector<QWidget*> items;
  items.reserve(static_cast<size_t>(list_->count()) + 4);
  build(items);
  place(items);
  // New items would only show with the next turn of the event loop, and a
  // layout pass before that would find the list empty and scroll it to the
  // top: lay the page out now.
  list_->activate();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  scroll_->verticalScrollBar()->setValue(at);
}

void ListPage::place(const std::vector<QWidget*>& items) {
  std::vector<QWidget*> wanted(items);
  std::sort(wanted.begin(), wanted.end());
  for (int i = list_->count() - 1; i >= 0; --i) {
    QWidget* w = list_->itemAt(i)->widget();
    if (w && std::binary_search(wanted.begin(), wanted.end(), w)) continue;
    delete list_->takeAt(i);
    if (w) w->hide();
  }
  for (int i = 0; i < static_cast<int>(items.size()); ++i) {
    QWidget* w = items[static_cast<size_t>(i)];
    QLayoutItem* at = list_->itemAt(i);
    if (at && at->widget() == w) continue;
    if (const int was = list_->indexOf(w); was >= 0) delete list_->takeAt(was);
    list_->insertWidget(i, w);
  }
  for (QWidget* w : items)
    if (w->isHidden()) w->show();
}

}  // namespace nw::ui
