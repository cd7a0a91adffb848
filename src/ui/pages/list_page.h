// A list page of the screen (contracts, fleet, staff): a vertical scroll view
// (no sideways scrolling) holding a margin holder (14 on all four sides; the
// screen sets the left and right ones by its orientation rule) holding the
// page's rows, 12 apart. Only the rows in sight and near it have widgets, so
// a company of thousands of records costs what the screen shows. The scroll
// view and the rows' column live as long as the page; a rebuild brings the
// rows up to date with the game, and the rows in sight keep their place.
//
// Where the page is wider than tall and has room for two columns of cards,
// it lays its cards in two columns across its whole width, its own side
// margins replacing the screen's.
#pragma once

#include <QWidget>
#include <vector>

#include "basic/virtual_column.h"

class QScrollArea;

namespace nw::ui {

class Makers;
class ColumnHolder;

class ListPage : public QWidget, protected VirtualColumn::Source {
  Q_OBJECT
 public:
  using Row = VirtualColumn::Row;

  // A page's list keeps each record as its full card up to this many records;
  // from it on, as a compact row that opens to the card on a tap.
  static constexpr int COMPACT_FROM = 20;
  // The least width of a column of cards, and the most, layout px.
  static constexpr double COLUMN_MIN_W = 450;
  static constexpr double COLUMN_MAX_W = 900;

  explicit ListPage(const Makers& make, QWidget* parent = nullptr);

  QScrollArea* scroll() const { return scroll_; }
  QWidget* margin_holder() const;
  VirtualColumn* list() const { return column_; }

  // Shows the game as it is now.
  void rebuild();
  // Scrolls to row `index` (see VirtualColumn::reveal).
  void reveal(int index) { column_->reveal(index); }

 protected:
  // Appends the rows the page shows now, top to bottom.
  virtual void build(std::vector<Row>& rows) = 0;
  // The widget of a row of a record (kinds from 1 on), and how it shows it.
  virtual QWidget* make_card(const Row& row) = 0;
  virtual void show_card(QWidget* card, const Row& row) = 0;

  // Makes `w` a widget of the page that a row of its own shows when a build
  // asks for it (row_of): owned by the page throughout, hidden until then.
  // Returns it.
  template <class W>
  W* keep(W* w) {
    adopt(w);
    return w;
  }
  // The row that shows a kept widget: across the page unless `cell`.
  Row row_of(const QWidget* kept, bool cell = false) const;
  // The record a row names, or, for one gone since the build that made the
  // row, an empty record of its id, whose card lasts until the next build.
  template <class Record>
  static Record record_or_gone(const Record* found, int id) {
    if (found) return *found;
    Record gone;
    gone.id = id;
    return gone;
  }

  void resizeEvent(QResizeEvent* event) override;

  const Makers& make_;

 private:
  void adopt(QWidget* w);
  QWidget* make_row(const Row& row) final;
  void show_row(QWidget* widget, const Row& row) final;
  // Rows of the kept widgets have kinds below 0.
  bool keeps(const Row& row) const final { return row.kind < 0; }

  QScrollArea* scroll_;
  ColumnHolder* body_;
  VirtualColumn* column_;
  std::vector<QWidget*> kept_;
};

}  // namespace nw::ui
