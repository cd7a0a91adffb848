// The chips that choose a view of a list, the row that wraps them, and the
// notes under an option list's items.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "basic/filter_chip.h"
#include "basic/chip_bar.h"
#include "basic/option_list.h"
#include "basic/theme.h"

using namespace nw::ui;

namespace {

QRgb pixel(QWidget* w, QPoint at) {
  return w->grab().toImage().pixel(at);
}

}  // namespace

TEST(ChipBar, ATapChoosesAChipWhichAloneIsFilled) {
  Theme theme;
  QWidget window;
  auto* list = new QVBoxLayout(&window);
  auto* bar = new ChipBar(theme, 20, 8);
  list->addWidget(bar);
  list->addStretch(1);
  bar->set_texts({QStringLiteral("전체 216"), QStringLiteral("확인 필요 12"),
                  QStringLiteral("운행 중 200"), QStringLiteral("제안 16")});
  window.resize(600, 200);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QSignalSpy picked(bar, &ChipBar::picked);

  EXPECT_TRUE(bar->chip(0)->chosen());
  QTest::mouseClick(bar->chip(1), Qt::LeftButton);
  ASSERT_EQ(picked.count(), 1);
  EXPECT_EQ(picked.at(0).at(0).toInt(), 1);
  EXPECT_EQ(bar->chosen(), 1);
  for (int i = 0; i < bar->count(); ++i) EXPECT_EQ(bar->chip(i)->chosen(), i == 1) << i;
  // Chosen, the accent fills it; otherwise white inside a rim. (Its pad, at
  // the right, between the rim and the text.)
  auto pad = [](FilterChip* c) { return QPoint(c->width() - 10, c->height() / 2); };
  EXPECT_EQ(pixel(bar->chip(1), pad(bar->chip(1))), C_ACCENT.rgb());
  EXPECT_EQ(pixel(bar->chip(0), pad(bar->chip(0))), qRgb(255, 255, 255));

  // Showing a choice raises nothing; new texts keep the chips and the choice.
  FilterChip* third = bar->chip(2);
  bar->set_chosen(2);
  bar->set_texts({QStringLiteral("전체 3"), QStringLiteral("확인 필요 0"),
                  QStringLiteral("운행 중 1"), QStringLiteral("제안 2")});
  EXPECT_EQ(picked.count(), 1);
  EXPECT_EQ(bar->chip(2), third);
  EXPECT_TRUE(third->chosen());
  EXPECT_EQ(third->text(), QStringLiteral("운행 중 1"));
}

TEST(ChipBar, ChipsGoOnInANewLineWhereTheRowEnds) {
  Theme theme;
  QWidget window;
  ChipBar& bar = *new ChipBar(theme, 20, 8, &window);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  bar.set_texts({QStringLiteral("전체 216"), QStringLiteral("확인 필요 146"),
                 QStringLiteral("운행 중 200"), QStringLiteral("제안 16")});
  int one_line = 0;
  for (int i = 0; i < bar.count(); ++i) one_line += bar.chip(i)->sizeHint().width() + 8;
  const int line_h = bar.chip(0)->sizeHint().height();
  struct Case {
    int width;
    int lines;
  };
  for (const Case c : {Case{one_line + 10, 1}, Case{one_line / 2 + 40, 2}}) {
    window.resize(c.width, 300);
    bar.resize(c.width, bar.heightForWidth(c.width));
    QApplication::processEvents();
    EXPECT_EQ(bar.heightForWidth(c.width), c.lines * line_h + (c.lines - 1) * 8) << c.width;
    for (int i = 0; i < bar.count(); ++i) {
      const QRect g = bar.chip(i)->geometry();
      EXPECT_LE(g.right(), c.width - 1) << c.width << " chip " << i;
      for (int j = i + 1; j < bar.count(); ++j)
        EXPECT_FALSE(g.intersects(bar.chip(j)->geometry())) << c.width << " " << i << " " << j;
    }
  }
}

TEST(OptionList, ANoteUnderAnItemAndItemsMadeAsItOpens) {
  Theme theme;
  QWidget window;
  auto* list = new QVBoxLayout(&window);
  auto* options = new OptionList(theme);
  list->addWidget(options, 0, Qt::AlignLeft);
  options->setFixedWidth(220);
  list->addStretch(1);
  window.resize(400, 600);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

  // Closed, the list holds its choice alone; the rest comes as it opens.
  options->show_items({{QStringLiteral("3호차 대형버스 45석"), 7}}, 7);
  int opened = 0;
  options->set_before_open([&] {
    ++opened;
    options->show_items({{QStringLiteral("미배차"), -1},
                         {QStringLiteral("3호차 대형버스 45석"), 7, true,
                          QStringLiteral("시간 비어 있음"), C_GOOD},
                         {QStringLiteral("4호차 중형버스 29석"), 8, true,
                          QStringLiteral("겹침 · 김민수 출퇴근 (3일 07:30→07:50)"), C_WARN}},
                        7);
  });
  EXPECT_EQ(options->count(), 1);
  options->showPopup();
  EXPECT_EQ(opened, 1);
  ASSERT_EQ(options->count(), 3);
  EXPECT_EQ(options->current_id(), 7);
  EXPECT_EQ(options->item_note(0), QString());
  EXPECT_EQ(options->item_note(2), QStringLiteral("겹침 · 김민수 출퇴근 (3일 07:30→07:50)"));

  // The opened list is as wide as its widest item, the box being narrower.
  EXPECT_GE(options->view()->window()->width(), options->view()->sizeHintForColumn(0));
  EXPECT_GT(options->view()->window()->width(), options->width());
  // Rows have room for a note under the text, and paint it in its colour.
  QAbstractItemView* view = options->view();
  const QRect noted = view->visualRect(view->model()->index(2, 0));
  EXPECT_EQ(view->visualRect(view->model()->index(0, 0)).height(), noted.height());
  const int one_line = QFontMetrics(view->font()).height() + theme.ipx(18);
  EXPECT_GT(noted.height(), std::max(one_line, 44));
  const QImage rows = view->viewport()->grab().toImage();
  bool red = false;
  for (int x = noted.left(); x < noted.right() && !red; ++x)
    for (int y = noted.center().y(); y < noted.bottom() && !red; ++y)
      red = rows.pixelColor(x, y).red() > 150 && rows.pixelColor(x, y).green() < 110;
  EXPECT_TRUE(red);
  options->hidePopup();
}
