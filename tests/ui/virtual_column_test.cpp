// The column whose rows have widgets only near the view: what it makes and
// keeps as the view scrolls and the rows change, and where it lays them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <map>
#include <memory>

#include "basic/column_holder.h"
#include "basic/label.h"
#include "basic/theme.h"
#include "basic/virtual_column.h"

using namespace nw::ui;
using Row = VirtualColumn::Row;

namespace {

// Rows of fixed heights by kind, or by id where one is given; counts what
// it is asked for.
struct Rows : VirtualColumn::Source {
  std::map<int, int> height{{1, 50}, {2, 120}};
  std::map<int, int> by_id;
  int made = 0;
  int shown = 0;
  QWidget* kept = nullptr;  // the widget of kind 9 rows

  QWidget* make_row(const Row& row) override {
    if (row.kind == 9) return kept;
    ++made;
    auto* w = new QWidget();
    w->setFixedHeight(by_id.count(row.id) ? by_id[row.id] : height[row.kind]);
    w->setObjectName(QString::number(row.id));
    return w;
  }
  void show_row(QWidget*, const Row&) override { ++shown; }
  bool keeps(const Row& row) const override { return row.kind == 9; }
};

std::vector<Row> many(int n, int kind = 1, int from = 0) {
  std::vector<Row> rows;
  for (int i = 0; i < n; ++i) rows.push_back(Row{kind, from + i, i, false});
  return rows;
}

// A view 300 px high over a column of the rows, 12 px apart (scale 1).
struct View {
  Theme theme;
  Rows source;
  QWidget window;
  VirtualScroll v;
  View() : v(virtual_scroll(theme, source)) {
    auto* fill = new QVBoxLayout(&window);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(v.scroll);
    window.resize(400, 300);
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
  }
  static void settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
  }
  QScrollBar* bar() const { return v.scroll->verticalScrollBar(); }
  int viewport_y(QWidget* w) const { return w->mapTo(v.scroll->viewport(), QPoint()).y(); }
};

}  // namespace

TEST(VirtualColumn, OnlyTheRowsNearTheViewHaveWidgets) {
  View view;
  view.v.column->set_rows(many(10'000));
  view.settle();
  // The whole list's height, so the view scrolls as far as the rows reach.
  EXPECT_EQ(view.v.column->height(), 10'000 * 62 - 12);
  EXPECT_EQ(view.bar()->maximum(), 10'000 * 62 - 12 - 300);
  // The view's rows and half a view below it: 450 px of 62-px lines.
  const std::vector<int> first = view.v.column->made_rows();
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first.front(), 0);
  EXPECT_LE(first.size(), 9u);
  EXPECT_LE(view.source.made, 9);

  view.bar()->setValue(62 * 5'000);
  view.settle();
  const std::vector<int> middle = view.v.column->made_rows();
  // Half a view above and below the rows in sight, and the first row, which
  // stands in for the height of its kind.
  EXPECT_EQ(middle.front(), 0);
  EXPECT_GE(middle[1], 4'997);
  EXPECT_LE(middle.back(), 5'008);
  EXPECT_LE(middle.size(), 14u);
  QWidget* at = view.v.column->row_widget(5'000);
  ASSERT_NE(at, nullptr);
  EXPECT_EQ(view.viewport_y(at), 0);
  EXPECT_EQ(view.v.column->row_widget(10), nullptr);
  // What scrolled out of the window was destroyed: widgets follow the screen.
  EXPECT_LE(view.v.column->findChildren<QWidget*>().size(), 14);
}

TEST(VirtualColumn, ARowKeepsItsWidgetAndPlaceAsTheRowsChange) {
  View view;
  view.v.column->set_rows(many(100));
  view.settle();
  view.bar()->setValue(62 * 40);
  view.settle();
  const QPointer<QWidget> row = view.v.column->row_widget(40);
  ASSERT_NE(row, nullptr);
  const int shown = view.source.shown;

  // The same rows again: the same widgets, each shown again.
  view.v.column->set_rows(many(100));
  view.settle();
  EXPECT_EQ(view.v.column->row_widget(40), row.data());
  EXPECT_EQ(view.source.shown - shown,
            static_cast<int>(view.v.column->made_rows().size()));

  // Ten rows more above it: its widget is kept, and the view follows it, so
  // the player's place stays on the screen.
  std::vector<Row> more = many(10, 1, 1'000);
  const std::vector<Row> old = many(100);
  more.insert(more.end(), old.begin(), old.end());
  const int made = view.source.made;
  view.v.column->set_rows(more);
  view.settle();
  EXPECT_EQ(view.v.column->row_widget(50), row.data());
  EXPECT_EQ(view.viewport_y(row), 0);
  EXPECT_EQ(view.bar()->value(), 62 * 50);
  EXPECT_LE(view.source.made - made, 1);  // the new first row only

  // Its row gone, its widget goes too.
  more.erase(more.begin() + 50);
  view.v.column->set_rows(more);
  view.settle();
  EXPECT_FALSE(row);
}

TEST(VirtualColumn, TwoColumnsPairTheCellsAndAWideRowTakesALine) {
  View view;
  view.v.column->set_columns(2);
  std::vector<Row> rows{{1, 1, -1, true}, {1, 2, -1, false}, {2, 3, -1, false},
                        {1, 4, -1, false}, {1, 5, -1, true}};
  view.v.column->set_rows(rows);
  view.settle();
  const int w = view.v.column->width();
  const int cell = (w - 12) / 2;
  struct Case {
    int index;
    QRect rect;
  };
  // The line of a 50- and a 120-px cell is as high as the higher one.
  const Case cases[] = {{0, QRect(0, 0, w, 50)},        {1, QRect(0, 62, cell, 50)},
                        {2, QRect(cell + 12, 62, cell, 120)}, {3, QRect(0, 194, cell, 50)},
                        {4, QRect(0, 256, w, 50)}};
  for (const Case& c : cases) {
    QWidget* r = view.v.column->row_widget(c.index);
    ASSERT_NE(r, nullptr) << c.index;
    EXPECT_EQ(r->geometry(), c.rect) << c.index;
  }
  EXPECT_EQ(view.v.column->height(), 306);
}

TEST(VirtualColumn, ARowThatGrowsMovesTheRowsBelowIt) {
  View view;
  Label* kept = new Label(view.theme, QStringLiteral("하나"));
  kept->set_wrap(true);
  view.source.kept = kept;
  std::vector<Row> rows{{9, 0, -1, true}};
  const std::vector<Row> below = many(3);
  rows.insert(rows.end(), below.begin(), below.end());
  view.v.column->set_rows(rows);
  view.settle();
  QWidget* next = view.v.column->row_widget(1);
  ASSERT_NE(next, nullptr);
  const int before = next->y();
  EXPECT_EQ(before, kept->height() + 12);

  kept->setText(QStringLiteral("하나\n둘\n셋"));
  view.settle();
  EXPECT_GT(kept->height(), before - 12);
  EXPECT_EQ(next->y(), kept->height() + 12);
  EXPECT_FALSE(kept->geometry().intersects(next->geometry()));

  // A kept widget whose row goes is hidden, not destroyed.
  view.v.column->set_rows(many(3));
  view.settle();
  EXPECT_TRUE(kept->isHidden());
  EXPECT_EQ(kept->parentWidget(), view.v.column);
}

TEST(VirtualColumn, RevealScrollsARowFarAwayIntoSight) {
  View view;
  std::vector<Row> rows = many(300);
  rows[250].kind = 2;  // a row taller than the others, never made before
  view.v.column->set_rows(rows);
  view.settle();
  view.v.column->reveal(260);
  view.settle();
  QWidget* r = view.v.column->row_widget(260);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(view.viewport_y(r), 0);
}

// Rows of one kind that are not all alike: each is laid at its own height
// once it has a widget, whatever its kind's others measured meanwhile.
TEST(VirtualColumn, ARowIsLaidAtItsOwnHeightWhenItsKindVaries) {
  View view;
  view.source.by_id = {{1, 120}, {2, 50}, {3, 120}};
  VirtualColumn* column = view.v.column;
  const Row a{1, 1, -1, false}, b{1, 3, -1, false}, c{1, 2, -1, false};
  column->set_rows({a, c});  // a measured 120, then c 50: the kind's last is 50
  View::settle();
  column->set_rows({c});  // a's widget goes, its height is kept
  View::settle();
  column->set_rows({c, a, b});  // b never measured: thought 50, is 120
  View::settle();
  for (int i = 0; i < 3; ++i) {
    QWidget* w = column->row_widget(i);
    ASSERT_NE(w, nullptr) << i;
    EXPECT_EQ(w->height(), i == 0 ? 50 : 120) << i;
    EXPECT_EQ(w->geometry(), column->row_rect(i)) << i;
  }
  EXPECT_EQ(column->height(), 50 + 12 + 120 + 12 + 120);
}
