#pragma once

#include <QLayout>
#include <QList>

namespace nw::ui {

// A layout that keeps its items in a list, in the order they were added, and
// owns them: what the rows that place their items their own way share.
class ItemListLayout : public QLayout {
 public:
  explicit ItemListLayout(QWidget* parent = nullptr) : QLayout(parent) {}
  ~ItemListLayout() override;

  void addItem(QLayoutItem* item) override;
  int count() const override;
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;

 protected:
  QList<QLayoutItem*> items_;
};

}  // namespace nw::ui
