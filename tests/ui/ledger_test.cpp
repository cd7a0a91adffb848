// The ledger as a player opens it: a tap on the money, the chart of the last
// days and the week's rows, each read against the company's books.
#include "page_screen.h"

#include <filesystem>

#include <fmt/format.h>

#include "basic/card_panel.h"
#include "basic/panel.h"
#include "basic/theme.h"
#include "data.h"
#include "ledger/ledger_chart.h"
#include "ledger/ledger_dialog.h"
#include "played.h"
#include "scratch_dir.h"
#include "shell/status_bar.h"

using namespace nw;
using namespace nw::test;

namespace {

const QColor INCOME_BAR{0x43, 0xa0, 0x47};
const QColor COSTS_BAR{0xe5, 0x39, 0x35};

void played(Company& c, int days) {
  play_days(c.g, 7, days);
}

// The ledger, opened by a tap on the money as the window sees it.
OverlayDialog* tap_money(PageScreen& s) {
  s.click(s.w->status_bar->money());
  OverlayDialog* d = s.dialog();
  EXPECT_NE(d, nullptr) << "the tap opened nothing";
  if (d) EXPECT_EQ(d->title_label()->text(), QStringLiteral("장부"));
  return d;
}

ui::LedgerChart* chart_of(OverlayDialog* d) {
  const QList<ui::LedgerChart*> charts = live<ui::LedgerChart>(d);
  return charts.size() == 1 ? charts.front() : nullptr;
}

// The cards under the chart, each as its texts joined.
QStringList rows_of(OverlayDialog* d) {
  QStringList out;
  for (Panel* p : live<Panel>(d->content())) {
    if (!qobject_cast<ui::CardPanel*>(p)) continue;
    out.push_back(texts(p).join(QStringLiteral(" | ")));
  }
  return out;
}

QString won(int64_t v) {
  return qs(fmt_money(v));
}

QString row_text(const ClosedDay& d) {
  return qs(fmt::format("{}일차 ({}) | ", d.day, weekday_name(d.day))) + ui::net_text(d.net()) +
         QStringLiteral(" | 수입 ") + won(d.gains()) + QStringLiteral(" · 비용 ") + won(d.costs()) +
         QStringLiteral(" · 잔액 ") + won(d.closing);
}

}  // namespace

TEST(Ledger, ATapOnTheMoneyOpensItAndItClosesLikeEveryDialog) {
  enum How { mark, button, escape, back };
  for (How how : {mark, button, escape, back}) {
    PageScreen s([](Company&) {});
    OverlayDialog* d = tap_money(s);
    ASSERT_NE(d, nullptr);
    // A company without a closed day says so in one line, and shows no chart.
    EXPECT_EQ(texts(d->content()),
              QStringList{QStringLiteral("아직 정산한 날이 없어요. 자정에 첫 정산을 해요.")});
    EXPECT_EQ(chart_of(d), nullptr);
    switch (how) {
      case mark: s.click(d->close_mark()); break;
      case button: s.click(d->ok_button()); break;
      case escape: QTest::keyClick(s.w->windowHandle(), Qt::Key_Escape); break;
      case back: QTest::keyClick(s.w->windowHandle(), Qt::Key_Back); break;
    }
    s.settle();
    EXPECT_EQ(s.dialog(), nullptr) << "closed by " << how;
    EXPECT_TRUE(s.w->isVisible()) << "back closes the dialog, not the game";
  }
}

TEST(Ledger, AFingerJustBesideTheMoneyStillOpensIt) {
  PageScreen s([](Company&) {}, {320, 568});
  const QRect money(s.w->status_bar->money()->mapTo(s.w.get(), QPoint(0, 0)), s.w->status_bar->money()->size());
  ASSERT_LT(money.height(), ui::TOUCH_PX) << "the figure alone is no finger's size";
  const int reach = (ui::TOUCH_PX - money.height()) / 2;
  QTest::mouseClick(s.w->windowHandle(), Qt::LeftButton, {},
                    QPoint(money.center().x(), money.bottom() + reach));
  s.settle();
  ASSERT_NE(s.dialog(), nullptr);
  s.dialog()->close_dialog();
  s.settle();
  // Further off, below the finger's square, the tap opens nothing.
  QTest::mouseClick(s.w->windowHandle(), Qt::LeftButton, {},
                    QPoint(money.center().x(), money.bottom() + reach + 4));
  s.settle();
  EXPECT_EQ(s.dialog(), nullptr);
}

TEST(Ledger, AfterThreeDaysTheBarsTheLineAndTheRowsAreTheBooks) {
  PageScreen s([](Company& c) { played(c, 3); });
  const std::vector<ClosedDay>& books = s.game->ledger.days;
  ASSERT_EQ(books.size(), 3u);
  OverlayDialog* d = tap_money(s);
  ui::LedgerChart* chart = chart_of(d);
  ASSERT_NE(chart, nullptr);
  EXPECT_TRUE(chart->days() == books);
  EXPECT_EQ(chart->picked(), 2) << "the newest day is picked first";

  // Each bar is as tall as its figure on the bars' axis, and painted there.
  const QImage picture = chart->grab().toImage();
  const double ratio = picture.devicePixelRatio();
  double per_won = 0;
  for (int i = 0; i < 3; ++i) {
    const ui::LedgerChart::Marks m = chart->marks(i);
    ASSERT_GT(books[i].gains(), 0);
    ASSERT_GT(books[i].costs(), 0);
    if (i == 0) per_won = m.income.height() / static_cast<double>(books[i].gains());
    EXPECT_NEAR(m.income.height(), per_won * static_cast<double>(books[i].gains()), 1.0) << i;
    EXPECT_NEAR(m.costs.height(), per_won * static_cast<double>(books[i].costs()), 1.0) << i;
    EXPECT_EQ(m.income.bottom(), m.costs.bottom());
    for (auto [bar, colour] : {std::pair{m.income, INCOME_BAR}, std::pair{m.costs, COSTS_BAR}}) {
      if (bar.height() < 3) continue;
      const QPointF at = bar.center() * ratio;
      EXPECT_EQ(picture.pixelColor(at.toPoint()), colour) << "day " << books[i].day;
    }
  }
  // The line climbs where the money grew.
  for (int i = 1; i < 3; ++i) {
    const double rise = chart->marks(i - 1).money.y() - chart->marks(i).money.y();
    const int64_t grew = books[i].closing - books[i - 1].closing;
    EXPECT_EQ(rise > 0, grew > 0) << i;
  }

  // The rows, newest first, then their totals.
  DayFigures total;
  for (const ClosedDay& b : books)
    for (Posting p : POSTINGS) total.at(p) += b.at(p);
  EXPECT_EQ(rows_of(d), (QStringList{row_text(books[2]), row_text(books[1]), row_text(books[0]),
                                     QStringLiteral("3일 합계 | ") + ui::net_text(total.net()) +
                                         QStringLiteral(" | 수입 ") + won(total.gains()) +
                                         QStringLiteral(" · 비용 ") + won(total.costs())}));
}

// The clock runs under a dialog: the ledger open at midnight shows the day
// that just settled, not the books as they stood when it opened.
TEST(Ledger, ALedgerOpenAtMidnightShowsTheDayJustSettled) {
  PageScreen s([](Company& c) { played(c, 3); });
  ASSERT_NE(tap_money(s), nullptr);
  s.game->minute = 1440;
  s.game->_end_day();
  s.settle();
  OverlayDialog* d = s.dialog();
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(ui::OverlayDialog::open_dialogs(s.w.get()).size(), 1) << "one ledger, not two";
  const std::vector<ClosedDay>& books = s.game->ledger.days;
  ASSERT_EQ(books.size(), 4u);
  ui::LedgerChart* chart = chart_of(d);
  ASSERT_NE(chart, nullptr);
  EXPECT_TRUE(chart->days() == books);
  ASSERT_FALSE(rows_of(d).isEmpty());
  EXPECT_EQ(rows_of(d).front(), row_text(books.back()));
}

TEST(Ledger, HoveringOrTappingADayShowsItsFigures) {
  PageScreen s([](Company& c) { played(c, 3); });
  const std::vector<ClosedDay> books = s.game->ledger.days;
  OverlayDialog* d = tap_money(s);
  ui::LedgerChart* chart = chart_of(d);
  ASSERT_NE(chart, nullptr);
  auto shows = [&](const ClosedDay& day) {
    const QString wanted = ui::day_figures_text(day);
    return label(d, wanted) != nullptr;
  };
  EXPECT_TRUE(shows(books[2]));
  EXPECT_TRUE(
      ui::day_figures_text(books[2]).contains(QStringLiteral("잔액 ") + won(books[2].closing)));
  EXPECT_TRUE(
      ui::day_figures_text(books[2]).contains(QStringLiteral("인건비 ") + won(books[2].salaries)));

  auto at_day = [&](int i) {
    return chart->mapTo(s.w.get(), chart->marks(i).column.center().toPoint());
  };
  QTest::mouseMove(s.w->windowHandle(), at_day(0));
  s.settle();
  EXPECT_EQ(chart->picked(), 0);
  EXPECT_TRUE(shows(books[0]));
  EXPECT_FALSE(shows(books[2]));

  QTest::mouseClick(s.w->windowHandle(), Qt::LeftButton, {}, at_day(1));
  s.settle();
  EXPECT_EQ(chart->picked(), 1);
  EXPECT_TRUE(shows(books[1]));
}

TEST(Ledger, SixtyDaysShowTheLastThirtyAndTheLastWeek) {
  PageScreen s([](Company& c) { played(c, 60); });
  const std::vector<ClosedDay>& books = s.game->ledger.days;
  ASSERT_EQ(books.size(), Ledger::KEPT_DAYS);
  OverlayDialog* d = tap_money(s);
  ui::LedgerChart* chart = chart_of(d);
  ASSERT_NE(chart, nullptr);
  ASSERT_EQ(chart->days().size(), ui::LedgerChart::SHOWN_DAYS);
  EXPECT_EQ(chart->days().front().day, 31);
  EXPECT_EQ(chart->days().back().day, 60);
  // Every day has its own place, left to right.
  for (int i = 1; i < 30; ++i)
    EXPECT_GE(chart->marks(i).column.left(), chart->marks(i - 1).column.right() - 0.01);
  EXPECT_LE(chart->marks(29).column.right(), chart->width());

  const QStringList rows = rows_of(d);
  ASSERT_EQ(rows.size(), ui::LEDGER_ROWS + 1);
  for (int i = 0; i < ui::LEDGER_ROWS; ++i) EXPECT_EQ(rows[i], row_text(books[59 - i]));
  EXPECT_TRUE(rows.back().startsWith(QStringLiteral("7일 합계 | ")));
}

TEST(Ledger, AxesWriteWholeFiguresWhereTheyFitAndShortOnesWhereNot) {
  struct Case {
    QSize window;
    bool short_figures;
  };
  for (const Case& k : {Case{{1280, 720}, false}, Case{{320, 568}, true}}) {
    PageScreen s([](Company& c) { played(c, 30); }, k.window);
    ui::LedgerChart* chart = chart_of(tap_money(s));
    ASSERT_NE(chart, nullptr);
    const QStringList axis = chart->money_axis() + chart->bar_axis();
    const bool any_short = std::any_of(axis.begin(), axis.end(), [](const QString& t) {
      return t.endsWith(QStringLiteral("만원")) || t.endsWith(QStringLiteral("억"));
    });
    EXPECT_EQ(any_short, k.short_figures) << axis.join(", ").toStdString();
    EXPECT_EQ(chart->bar_axis().front(), QStringLiteral("0원"));
  }
}

TEST(Ledger, ACompanySavedBeforeTheBooksOpensThemEmptyAndKeepsItsFirstDay) {
  PageScreen s([](Company&) {});
  const std::string fixture = (std::filesystem::path(__FILE__).parent_path().parent_path() /
                               "core" / "fixtures" / "mid_day.json")
                                  .string();
  write_text(s.path(), read_text(fixture));
  ASSERT_TRUE(s.game->load_game());
  OverlayDialog* d = tap_money(s);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(chart_of(d), nullptr);
  d->close_dialog();
  s.settle();

  while (s.game->day == 3) s.game->_step_minute();
  s.frame();
  d = tap_money(s);
  ui::LedgerChart* chart = chart_of(d);
  ASSERT_NE(chart, nullptr);
  ASSERT_EQ(chart->days().size(), 1u);
  EXPECT_EQ(rows_of(d).front(), row_text(s.game->ledger.days[0]));
}
