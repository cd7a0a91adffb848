// The ledger as a player opens it: a tap on the money, the chart of the last
// days, today's row and the week's rows, each read against the company's
// books, and laid out to be read at every phone's size.
#include "page_screen.h"

#include <filesystem>
#include <map>

#include <QScrollBar>

#include <fmt/format.h>

#include "basic/card_panel.h"
#include "basic/panel.h"
#include "basic/theme.h"
#include "company_state.h"
#include "data.h"
#include "ledger/axis_scale.h"
#include "ledger/ledger_chart.h"
#include "ledger/ledger_rows.h"
#include "ledger/ledger_view.h"
#include "played.h"
#include "scratch_dir.h"
#include "shell/status_bar.h"

using namespace nw;
using namespace nw::test;
using Pane = ui::LedgerChart::Pane;
using ui::AXIS_MOST_STEPS;
using ui::axis_scale;
using ui::AxisScale;

namespace {

const QColor INCOME_BAR{0x43, 0xa0, 0x47};
const QColor COSTS_BAR{0xe5, 0x39, 0x35};
const QColor ZERO_LINE{0x90, 0xa4, 0xae};
const QColor GRID_LINE{0xdf, 0xe4, 0xe8};

void played(Company& c, int days) {
  play_days(c.g, 7, days);
}

// The ledger, opened by a tap on the money as the window sees it.
OverlayDialog* tap_money(PageScreen& s) {
  s.click(s.w->status_bar->hud_money());
  OverlayDialog* d = s.dialog();
  EXPECT_NE(d, nullptr) << "the tap opened nothing";
  if (d) {
    EXPECT_EQ(d->title_label()->text(), QStringLiteral("장부"));
  }
  return d;
}

ui::LedgerView* view_of(OverlayDialog* d) {
  return d ? qobject_cast<ui::LedgerView*>(d->content()) : nullptr;
}

ui::LedgerChart* chart_of(OverlayDialog* d) {
  const QList<ui::LedgerChart*> charts = live<ui::LedgerChart>(d);
  return charts.size() == 1 ? charts.front() : nullptr;
}

// A text as a player reads it: the spaces that keep a figure whole are spaces.
QString plain(QString t) {
  t.replace(QChar(0x00a0), QLatin1Char(' '));
  return t;
}

QStringList plain(const QStringList& l) {
  QStringList out;
  for (const QString& t : l) out.push_back(plain(t));
  return out;
}

// The cards under the chart, each as its texts joined.
QStringList rows_of(OverlayDialog* d) {
  QStringList out;
  for (Panel* p : live<Panel>(d->content())) {
    if (!qobject_cast<ui::CardPanel*>(p)) continue;
    out.push_back(plain(texts(p)).join(QStringLiteral(" | ")));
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

QString today_text(const Game& g) {
  const DayFigures& t = g.ledger.today;
  return QStringLiteral("오늘 (진행 중) | ") + ui::net_text(t.net()) + QStringLiteral(" | 수입 ") +
         won(t.gains()) + QStringLiteral(" · 비용 ") + won(t.costs()) + QStringLiteral(" · 잔액 ") +
         won(g.money);
}

// Sixty days with the widest figures the game writes, the money deep below zero.
std::vector<ClosedDay> widest_days() {
  std::vector<ClosedDay> out;
  for (int d = 1; d <= 60; ++d) {
    ClosedDay day;
    day.day = 900 + d;
    day.opening = -4'999'999'999 + d;
    day.income = 999'999'999;
    day.purchases = d % 2 ? 999'999'999 : 0;
    day.maintenance = 99'999'999;
    day.fines = 99'999'999;
    day.closing = day.opening + day.net();
    out.push_back(day);
  }
  return out;
}

// Five days whose money falls below zero and climbs back.
std::vector<ClosedDay> days_across_zero() {
  std::vector<ClosedDay> out;
  int64_t money = 3'000'000;
  for (int64_t net : {-2'000'000, -3'000'000, -2'000'000, 4'500'000, 1'000'000}) {
    ClosedDay day;
    day.day = static_cast<int>(out.size()) + 1;
    day.opening = money;
    day.income = std::max<int64_t>(net, 0) + 500'000;
    day.salaries = day.income - net;
    day.closing = money += net;
    out.push_back(day);
  }
  return out;
}

enum class Kept { three_days, sixty_days, widest, across_zero };

const char* name_of(Kept b) {
  switch (b) {
    case Kept::three_days: return "three days played";
    case Kept::sixty_days: return "sixty days played";
    case Kept::widest: return "the widest figures";
    case Kept::across_zero: return "money across zero";
  }
  return "";
}

// The screen over a company with those books; the played ones are the
// company's own, the others are laid into its ledger.
std::unique_ptr<PageScreen> screen_with(Kept b, QSize size) {
  const int days = b == Kept::three_days ? 3 : b == Kept::sixty_days ? 60 : 0;
  auto s = std::make_unique<PageScreen>([days](Company& c) { played(c, days); }, size);
  if (b == Kept::widest) s->game->ledger.days = widest_days();
  if (b == Kept::across_zero) s->game->ledger.days = days_across_zero();
  return s;
}

// A tap on day `index` of the chart, through the window.
void tap_day(PageScreen& s, ui::LedgerChart* chart, int index) {
  const QPoint at = chart->mapTo(s.w.get(), chart->marks(index).column.center().toPoint());
  QTest::mouseClick(s.w->windowHandle(), Qt::LeftButton, {}, at);
  s.settle();
}

// Where `w` lies in the scroll view's visible part.
QRect in_view(const ui::LedgerView* v, const QWidget* w) {
  return QRect(w->mapTo(v->scroll()->viewport(), QPoint(0, 0)), w->size());
}

// The won a short figure says: "-1.5억", "2.5만원", "5,000원".
int64_t said(std::string t) {
  const bool minus = t.starts_with('-');
  if (minus) t.erase(0, 1);
  int64_t unit = 1;
  for (auto [name, worth] :
       {std::pair{"억", 100'000'000}, std::pair{"만원", 10'000}, std::pair{"원", 1}}) {
    if (t.ends_with(name)) {
      t.resize(t.size() - std::string_view(name).size());
      unit = worth;
      break;
    }
  }
  std::erase(t, ',');
  const size_t dot = t.find('.');
  int64_t won = std::stoll(t.substr(0, dot)) * unit;
  if (dot != std::string::npos) won += std::stoll(t.substr(dot + 1)) * unit / 10;
  return minus ? -won : won;
}

}  // namespace

namespace nw::ui {
// Readable failures: "0..15000000 by 5000000".
void PrintTo(const AxisScale& a, std::ostream* os) {
  *os << a.low << ".." << a.high << " by " << a.step;
}
}  // namespace nw::ui

TEST(LedgerAxis, TakesTheLeastStepThatFitsWithZeroInside) {
  struct Case {
    int64_t lo, hi;
    int most;
    AxisScale want;
  };
  for (const Case& k : {
           Case{0, 13'500'000, 1, {0, 20'000'000, 20'000'000}},
           Case{0, 23'000'000, 1, {0, 25'000'000, 25'000'000}},
           Case{0, 13'500'000, 4, {0, 15'000'000, 5'000'000}},
           Case{10'400'000, 11'150'000, 4, {0, 15'000'000, 5'000'000}},
           Case{-2'000'000, 3'000'000, 1, {-5'000'000, 5'000'000, 5'000'000}},
           Case{-4'999'999'999, 0, 4, {-6'000'000'000, 0, 2'000'000'000}},
           Case{0, 0, 3, {0, 10'000, 5'000}},
           Case{0, 999'999'999, 9, {0, 1'000'000'000, 250'000'000}},
       }) {
    EXPECT_EQ(axis_scale(k.lo, k.hi, k.most), k.want) << k.lo << ".." << k.hi << " in " << k.most;
  }
}

// Whatever the range, its lines hold it and zero, number no more than asked
// (or the two a range on both sides of zero needs), and each line's short
// figure says exactly its value.
TEST(LedgerAxis, EveryLineReadsItsValueExactly) {
  std::vector<std::pair<int64_t, int64_t>> ranges;
  for (int64_t m :
       {int64_t{7}, int64_t{999}, int64_t{10'000}, int64_t{12'345}, int64_t{99'999},
        int64_t{1'234'567}, int64_t{13'503'270}, int64_t{99'999'999}, int64_t{100'000'001},
        int64_t{1'234'567'890}, int64_t{4'999'999'999}, MONEY_MAX}) {
    for (auto r : {std::pair{int64_t{0}, m}, std::pair{-m, int64_t{0}}, std::pair{-m, m / 3},
                   std::pair{-m / 7, m}, std::pair{m / 2, m}})
      ranges.push_back(r);
  }
  for (auto [lo, hi] : ranges) {
    for (int most = 1; most <= 6; ++most) {
      const AxisScale a = axis_scale(lo, hi, most);
      const std::vector<int64_t> ticks = a.ticks();
      SCOPED_TRACE(fmt::format("{}..{} in {}: {}..{} by {}", lo, hi, most, a.low, a.high, a.step));
      EXPECT_LE(a.low, std::min<int64_t>(lo, 0));
      EXPECT_GE(a.high, std::max<int64_t>(hi, 0));
      EXPECT_TRUE(std::find(ticks.begin(), ticks.end(), 0) != ticks.end());
      EXPECT_LE(static_cast<int>(ticks.size()) - 1,
                std::max(std::min(most, AXIS_MOST_STEPS), lo < 0 && hi > 0 ? 2 : 1));
      for (int64_t t : ticks) EXPECT_EQ(said(fmt_money_short(t, ShortMoney::one_decimal)), t);
    }
  }
}

TEST(Ledger, ATapOnTheMoneyOpensItAndItClosesLikeEveryDialog) {
  enum How { mark, button, escape, back };
  for (How how : {mark, button, escape, back}) {
    PageScreen s([](Company&) {});
    OverlayDialog* d = tap_money(s);
    ASSERT_NE(d, nullptr);
    // A company without a settled day says so, shows no chart, and shows
    // how today stands.
    EXPECT_EQ(plain(texts(d->content())),
              (QStringList{QStringLiteral("아직 정산한 날이 없어요. 자정에 첫 정산을 해요."),
                           QStringLiteral("오늘 (진행 중)"), QStringLiteral("+0원"),
                           QStringLiteral("수입 0원 · 비용 0원 · 잔액 ") + won(s.game->money)}));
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
  const QRect money(s.w->status_bar->hud_money()->mapTo(s.w.get(), QPoint(0, 0)),
                    s.w->status_bar->hud_money()->size());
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

  // Today first, the days newest first, then their totals.
  DayFigures total;
  for (const ClosedDay& b : books)
    for (Posting p : POSTINGS) total.at(p) += b.at(p);
  EXPECT_EQ(rows_of(d), (QStringList{today_text(*s.game), row_text(books[2]), row_text(books[1]),
                                     row_text(books[0]),
                                     QStringLiteral("3일 합계 | ") + ui::net_text(total.net()) +
                                         QStringLiteral(" | 수입 ") + won(total.gains()) +
                                         QStringLiteral(" · 비용 ") + won(total.costs())}));
}

TEST(Ledger, TodaysRowHoldsWhatTheRunningDayPostedSoFar) {
  PageScreen s([](Company& c) { played(c, 3); });
  Game& g = *s.game;
  while (g.minute < 14 * 60) g._step_minute();
  ASSERT_TRUE(g.buy_bus("mini").done());
  const int bought = g.buses.back().id;
  g.buses.back().condition = 50;
  ASSERT_TRUE(g.maintain(bought).done());
  s.frame();
  s.finish_talk();
  const DayFigures& today = g.ledger.today;
  ASSERT_GT(today.income, 0);
  // Nothing else was posted today, so these are all the row may name.
  DayFigures named;
  named.income = today.income;
  named.purchases = today.purchases;
  named.maintenance = today.maintenance;
  ASSERT_TRUE(named == today);
  ASSERT_GT(today.purchases, 0);
  ASSERT_GT(today.maintenance, 0);

  OverlayDialog* d = tap_money(s);
  ASSERT_NE(d, nullptr);
  const QStringList rows = rows_of(d);
  ASSERT_FALSE(rows.isEmpty());
  EXPECT_EQ(rows.front(), today_text(g) + QStringLiteral("\n운행 수입 ") + won(today.income) +
                              QStringLiteral(" · 차량 구매 ") + won(today.purchases) +
                              QStringLiteral(" · 정비 ") + won(today.maintenance));
  EXPECT_TRUE(rows.front().contains(
      QStringLiteral(" | ") + ui::net_text(today.income - today.purchases - today.maintenance)));
  // The settled days keep their own rows: today is none of them.
  EXPECT_EQ(rows[1], row_text(g.ledger.days.back()));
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
  const QStringList rows = rows_of(d);
  ASSERT_GE(rows.size(), 2);
  EXPECT_EQ(rows[0], today_text(*s.game)) << "the new day has posted nothing yet";
  EXPECT_EQ(rows[1], row_text(books.back()));
}

TEST(Ledger, HoveringOrTappingADayShowsItsFigures) {
  PageScreen s([](Company& c) { played(c, 3); });
  const std::vector<ClosedDay> books = s.game->ledger.days;
  OverlayDialog* d = tap_money(s);
  ui::LedgerChart* chart = chart_of(d);
  ASSERT_NE(chart, nullptr);
  const Label* figures = view_of(d)->picked_figures();
  ASSERT_NE(figures, nullptr);
  EXPECT_EQ(plain(figures->text()),
            qs(fmt::format("3일차 ({}) · 수입 ", weekday_name(3))) + won(books[2].gains()) +
                QStringLiteral(" · 비용 ") + won(books[2].costs()) + QStringLiteral(" · 잔액 ") +
                won(books[2].closing) + QStringLiteral("\n운행 수입 ") + won(books[2].income) +
                QStringLiteral(" · 인건비 ") + won(books[2].salaries) + QStringLiteral(" · 연료 ") +
                won(books[2].fuel) + QStringLiteral(" · 보험 ") + won(books[2].insurance));

  QTest::mouseMove(s.w->windowHandle(),
                   chart->mapTo(s.w.get(), chart->marks(0).column.center().toPoint()));
  s.settle();
  EXPECT_EQ(chart->picked(), 0);
  EXPECT_EQ(figures->text(), ui::day_figures_text(books[0]));

  tap_day(s, chart, 1);
  EXPECT_EQ(chart->picked(), 1);
  EXPECT_EQ(figures->text(), ui::day_figures_text(books[1]));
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
  ASSERT_EQ(rows.size(), ui::LEDGER_ROWS + 2);
  EXPECT_TRUE(rows.front().startsWith(QStringLiteral("오늘 (진행 중) | ")));
  for (int i = 0; i < ui::LEDGER_ROWS; ++i) EXPECT_EQ(rows[i + 1], row_text(books[59 - i]));
  EXPECT_TRUE(rows.back().startsWith(QStringLiteral("7일 합계 | ")));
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
  EXPECT_EQ(rows_of(d)[1], row_text(s.game->ledger.days[0]));
}

// ---- at every phone's size ----

class LedgerOnAPhone : public testing::TestWithParam<QSize> {};

std::string size_name(const testing::TestParamInfo<QSize>& info) {
  return fmt::format("{}x{}", info.param.width(), info.param.height());
}

INSTANTIATE_TEST_SUITE_P(Phones, LedgerOnAPhone,
                         testing::Values(QSize(393, 851), QSize(360, 640), QSize(320, 568),
                                         QSize(851, 393)),
                         size_name);

// The titles, the axes' figures and the days' numbers: none touches another,
// none reaches outside the chart, and each figure is its line's value, beside
// the line, once.
TEST_P(LedgerOnAPhone, EveryTextOfTheChartStandsApart) {
  for (Kept b : {Kept::three_days, Kept::sixty_days, Kept::widest, Kept::across_zero}) {
    SCOPED_TRACE(name_of(b));
    std::unique_ptr<PageScreen> s = screen_with(b, GetParam());
    ui::LedgerChart* chart = chart_of(tap_money(*s));
    ASSERT_NE(chart, nullptr);
    const std::vector<ui::LedgerChart::Text> all = chart->texts();
    for (size_t i = 0; i < all.size(); ++i) {
      EXPECT_TRUE(QRectF(chart->rect()).contains(all[i].rect)) << all[i].text.toStdString();
      // A pixel's room on every side, so no two even touch.
      const QRectF room = all[i].rect.adjusted(-1, -1, 1, 1);
      for (size_t k = i + 1; k < all.size(); ++k)
        EXPECT_FALSE(room.intersects(all[k].rect))
            << all[i].text.toStdString() << " on " << all[k].text.toStdString();
    }
    for (Pane pane : {Pane::money, Pane::flows}) {
      const std::vector<ui::LedgerChart::Tick> axis = chart->axis(pane);
      ASSERT_GE(axis.size(), 2u);
      QStringList figures;
      for (const ui::LedgerChart::Tick& t : axis) {
        EXPECT_EQ(t.label.text, qs(fmt_money_short(t.value, ShortMoney::one_decimal)));
        EXPECT_NEAR(t.label.rect.center().y(), t.y, 0.01) << t.label.text.toStdString();
        EXPECT_LT(t.label.rect.right(), chart->pane(pane).left()) << t.label.text.toStdString();
        figures.push_back(t.label.text);
      }
      EXPECT_EQ(figures.removeDuplicates(), 0) << figures.join(", ").toStdString();
    }
  }
}

// The value an axis gives the height y, read from its first and last lines.
double read_axis(const std::vector<ui::LedgerChart::Tick>& axis, double y) {
  const ui::LedgerChart::Tick& a = axis.front();
  const ui::LedgerChart::Tick& b = axis.back();
  return static_cast<double>(a.value) +
         (y - a.y) / (b.y - a.y) * static_cast<double>(b.value - a.value);
}

// Each pane's zero line is where zero is and is painted there, its lines
// climb evenly with their figures, the bars stand on the zero line and the
// money's points lie above it while the money is positive and below it while
// it is not: each mark reads its figure off its axis.
TEST_P(LedgerOnAPhone, TheZeroLineIsWhereZeroIs) {
  for (Kept b : {Kept::three_days, Kept::across_zero}) {
    SCOPED_TRACE(name_of(b));
    std::unique_ptr<PageScreen> s = screen_with(b, GetParam());
    ui::LedgerChart* chart = chart_of(tap_money(*s));
    ASSERT_NE(chart, nullptr);
    ASSERT_LT(chart->days().size(), 7u) << "a free column at the right to look at the lines";
    const QImage picture = chart->grab().toImage();
    std::map<Pane, double> zero;
    for (Pane pane : {Pane::money, Pane::flows}) {
      const QRectF area = chart->pane(pane);
      const std::vector<ui::LedgerChart::Tick> axis = chart->axis(pane);
      ASSERT_GE(axis.size(), 2u);
      const double step_y = axis[1].y - axis[0].y;
      const int64_t step = axis[1].value - axis[0].value;
      EXPECT_LT(step_y, 0) << "the values climb upward";
      for (size_t i = 0; i < axis.size(); ++i) {
        const ui::LedgerChart::Tick& t = axis[i];
        if (i > 0) {
          EXPECT_NEAR(t.y - axis[i - 1].y, step_y, 0.01) << t.label.text.toStdString();
          EXPECT_EQ(t.value - axis[i - 1].value, step) << t.label.text.toStdString();
        }
        if (t.value == 0) zero[pane] = t.y;
        const int x = static_cast<int>(area.right()) - 2;
        const QColor painted = picture.pixelColor(x, static_cast<int>(std::round(t.y)));
        EXPECT_EQ(painted, t.value == 0 ? ZERO_LINE : GRID_LINE) << t.label.text.toStdString();
      }
      ASSERT_EQ(zero.count(pane), 1u) << "a zero line";
      EXPECT_GE(zero[pane], area.top());
      EXPECT_LE(zero[pane], area.bottom());
    }
    const std::vector<ui::LedgerChart::Tick> money_axis = chart->axis(Pane::money);
    const std::vector<ui::LedgerChart::Tick> flows_axis = chart->axis(Pane::flows);
    // Half a pixel's worth of won either way.
    const double money_px =
        std::abs(static_cast<double>(money_axis[1].value - money_axis[0].value) /
                 (money_axis[1].y - money_axis[0].y));
    const double flows_px =
        std::abs(static_cast<double>(flows_axis[1].value - flows_axis[0].value) /
                 (flows_axis[1].y - flows_axis[0].y));
    for (int i = 0; i < static_cast<int>(chart->days().size()); ++i) {
      const ClosedDay& day = chart->days()[static_cast<size_t>(i)];
      const ui::LedgerChart::Marks m = chart->marks(i);
      EXPECT_NEAR(m.income.bottom(), zero[Pane::flows], 0.5);
      EXPECT_NEAR(m.costs.bottom(), zero[Pane::flows], 0.5);
      EXPECT_NEAR(read_axis(flows_axis, m.income.top()), static_cast<double>(day.gains()),
                  flows_px / 2);
      EXPECT_NEAR(read_axis(flows_axis, m.costs.top()), static_cast<double>(day.costs()),
                  flows_px / 2);
      EXPECT_NEAR(read_axis(money_axis, m.money.y()), static_cast<double>(day.closing),
                  money_px / 2);
      EXPECT_EQ(m.money.y() < zero[Pane::money], day.closing > 0) << day.closing;
      EXPECT_EQ(m.money.y() > zero[Pane::money], day.closing < 0) << day.closing;
    }
  }
}

// The picked day's figures show whole in the view as the ledger opens and
// after another day is picked, the rows scrolled away or not; above the rows
// the chart is as tall as that leaves it, and on a phone on its side it
// stands beside them, as tall as the view.
TEST_P(LedgerOnAPhone, ThePickedDaysFiguresAreNeverCut) {
  const bool on_its_side = GetParam().width() > GetParam().height();
  for (Kept b : {Kept::three_days, Kept::sixty_days, Kept::widest}) {
    SCOPED_TRACE(name_of(b));
    std::unique_ptr<PageScreen> s = screen_with(b, GetParam());
    OverlayDialog* d = tap_money(*s);
    ui::LedgerView* v = view_of(d);
    ASSERT_NE(v, nullptr);
    ui::LedgerChart* chart = v->chart();
    Label* figures = v->picked_figures();
    ASSERT_NE(chart, nullptr);
    ASSERT_NE(figures, nullptr);
    const QRect port = v->scroll()->viewport()->rect();
    auto figures_shown = [&] {
      EXPECT_TRUE(port.contains(in_view(v, figures)))
          << "figures at " << in_view(v, figures).y() << "+" << figures->height() << " in "
          << port.height();
      EXPECT_GE(figures->height(), figures->heightForWidth(figures->width()));
    };
    figures_shown();
    EXPECT_EQ(v->chart_beside(), on_its_side);
    EXPECT_GE(chart->height(), chart->least_height());
    if (on_its_side) {
      EXPECT_EQ(chart->height(), v->height());
      v->scroll()->verticalScrollBar()->setValue(v->scroll()->verticalScrollBar()->maximum());
      s->settle();
    } else {
      EXPECT_TRUE(port.contains(in_view(v, chart)));
    }
    tap_day(*s, chart, 0);
    ASSERT_EQ(chart->picked(), 0);
    figures_shown();
  }
}

// Turned on its side with the ledger open, the phone shows the chart beside
// the rows; turned back, above them, and the picked figures stay in view.
TEST(Ledger, TurningThePhoneMovesTheChartBesideTheRowsAndBack) {
  PageScreen s([](Company& c) { played(c, 60); }, {393, 851});
  ui::LedgerView* v = view_of(tap_money(s));
  ASSERT_NE(v, nullptr);
  for (QSize size : {QSize(851, 393), QSize(393, 851)}) {
    s.w->resize(size);
    s.settle();
    const bool on_its_side = size.width() > size.height();
    EXPECT_EQ(v->chart_beside(), on_its_side) << size.width();
    EXPECT_EQ(v->chart()->parentWidget() == v, on_its_side) << size.width();
    EXPECT_TRUE(v->scroll()->viewport()->rect().contains(in_view(v, v->picked_figures())))
        << size.width();
    if (on_its_side) {
      EXPECT_EQ(v->chart()->height(), v->height());
    }
  }
}

// No row breaks a figure: a line of figures breaks between them, and a
// title or a net that does not fit beside the other goes under it whole.
TEST_P(LedgerOnAPhone, NoRowBreaksAFigure) {
  for (Kept b : {Kept::sixty_days, Kept::widest}) {
    SCOPED_TRACE(name_of(b));
    std::unique_ptr<PageScreen> s = screen_with(b, GetParam());
    OverlayDialog* d = tap_money(*s);
    ASSERT_NE(d, nullptr);
    int figures = 0;
    for (Label* l : live<Label>(d->content())) {
      if (!l->text().contains(QStringLiteral("원"))) continue;
      ++figures;
      if (!l->hasHeightForWidth()) {
        EXPECT_GE(l->width(), l->sizeHint().width()) << plain(l->text()).toStdString();
        continue;
      }
      const QStringList lines = plain(l->lines(l->width()));
      for (const QString& line : plain(l->text()).split(QLatin1Char('\n'))) {
        for (const QString& piece : line.split(QStringLiteral(" · "))) {
          const bool whole = std::any_of(lines.begin(), lines.end(),
                                         [&](const QString& at) { return at.contains(piece); });
          EXPECT_TRUE(whole) << piece.toStdString() << " in "
                             << lines.join(QStringLiteral(" / ")).toStdString();
        }
      }
    }
    EXPECT_GT(figures, 2 * ui::LEDGER_ROWS) << "the rows' titles, nets and figures were looked at";
  }
}
