/*
 * Keeps a layout's items in a list and deletes those still held on destruction; an item taken out
 * is no longer deleted here.
 */
#include "basic/item_list_layout.h"

namespace nw::ui {

ItemListLayout::~ItemListLayout() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

void ItemListLayout::addItem(QLayoutItem* item) {
  items_.push_back(item);
  invalidate();
}

int ItemListLayout::count() const {
  return static_cast<int>(items_.size());
}

QLayoutItem* ItemListLayout::itemAt(int index) const {
  return index >= 0 && index < items_.size() ? items_[index] : nullptr;
}

QLayoutItem* ItemListLayout::takeAt(int index) {
  // The null for an empty list ends the destructor's loop.
  if (index < 0 || index >= items_.size()) return nullptr;
  QLayoutItem* item = items_.takeAt(index);
  invalidate();
  return item;
}

}  // namespace nw::ui
