// The game's screen driven as a player drives it: real events through the
// window, frames with chosen elapsed seconds, a company saved to a temporary
// file and loaded by the start-up.
//
#include "game.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <functional>
#include <memory>
#include <sstream>

#include "basic/button.h"
#include "basic/chip.h"
#include "basic/label.h"
#include "basic/overlay_dialog.h"
#include "company.h"
#include "data.h"
#include "dialogue/dialogue_box.h"
#include "map/map_view.h"
#include "pages/contracts_page.h"
#include "pages/fleet_page.h"
#include "pages/list_page.h"
#include "pages/map_side.h"
#include "pages/staff_page.h"
#include "shell/main_screen.h"
#include "shell/notice_stack.h"
#include "shell/status_bar.h"
#include "shell/toast.h"
#include "update/update_checker.h"

using nw::Game;
using nw::ui::Button;
using nw::ui::Label;
using nw::ui::MainScreen;
using nw::ui::OverlayDialog;

namespace {

const QColor SPEED_ON{0xff, 0x98, 0x00};
const QColor SPEED_OFF{0x45, 0x5a, 0x64};

// A screen over a game whose save file lives in a temporary folder. With
// `saved`, that company is written there first and the start-up loads it;
// without, the start-up sets up a new game (and its opening talk).
struct Screen {
  QTemporaryDir dir;
  std::ostringstream out;
  std::unique_ptr<Game> game;
  std::unique_ptr<MainScreen> w;

  explicit Screen(QSize size = {540, 960},
                  const std::function<void(nw::test::Company&)>& saved = nullptr) {
    if (saved) {
      nw::test::Company c;
      saved(c);
      c.g.save_path = path();
      EXPECT_TRUE(c.g.save_game());
    }
    game = std::make_unique<Game>(path());
    game->save_path = path();
    game->out = &out;
    game->rng.seed(7);
    w = std::make_unique<MainScreen>(*game);
    w->resize(size);
    w->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
  }

  std::string path() const { return dir.filePath(QStringLiteral("save.json")).toStdString(); }
  QWindow* window() const { return w->windowHandle(); }
  QPoint centre_of(QWidget* target) const {
    return target->mapTo(w.get(), QPoint(target->width() / 2, target->height() / 2));
  }
  void click(QWidget* target) const {
    QTest::mouseClick(window(), Qt::LeftButton, {}, centre_of(target));
  }
  void key(Qt::Key k, Qt::KeyboardModifiers mods = {}) const { QTest::keyClick(window(), k, mods); }
  // What a fresh game reads back from the save file.
  std::unique_ptr<Game> reload() const {
    auto g = std::make_unique<Game>(path());
    g->save_path = path();
    EXPECT_TRUE(g->load_game());
    return g;
  }
  QStringList log_lines() const {
    QStringList out_lines;
    for (int i = 0; i < w->map_side->log_box->count(); ++i)
      out_lines.push_back(static_cast<Label*>(w->map_side->log_box->itemAt(i)->widget())->text());
    return out_lines;
  }
};

// A saved company with nothing in it (no talk at start, speed 1).
void empty(nw::test::Company&) {}

int lit_button(const MainScreen& w) {
  int lit = -1;
  for (int i = 0; i < 4; ++i) {
    const QColor fill = w.status_bar->speed_buttons()[static_cast<size_t>(i)]->look(Button::normal).fill;
    if (fill == SPEED_ON) {
      EXPECT_EQ(lit, -1) << "two buttons lit";
      lit = i;
    } else {
      EXPECT_EQ(fill, SPEED_OFF) << i;
    }
  }
  return lit;
}

}  // namespace

TEST(MainScreenStartUp, ANewGameEndsStartUpWithItsTalkQueuedOnTheMapPage) {
  Screen s;
  EXPECT_EQ(s.out.str(), "NEW_GAME\n");
  EXPECT_TRUE(s.w->dialog->is_showing());
  EXPECT_TRUE(s.game->dialog_open);
  EXPECT_EQ(s.w->current, QStringLiteral("map"));
  EXPECT_EQ(s.w->pages[QStringLiteral("map")]->isVisible(), true);
  // The other pages are built when first shown.
  for (const QString& p :
       {QStringLiteral("contracts"), QStringLiteral("fleet"), QStringLiteral("staff")}) {
    EXPECT_FALSE(s.w->pages.contains(p)) << p.toStdString();
    EXPECT_EQ(s.w->list_page(p), nullptr) << p.toStdString();
  }
  EXPECT_EQ(s.w->status_bar->hud_time()->text(), QStringLiteral("1일차 (월) 06:00"));
  EXPECT_EQ(s.w->status_bar->hud_money()->text(), QStringLiteral("10,000,000원"));
  EXPECT_EQ(s.w->status_bar->hud_rep()->text(), QStringLiteral("평판 50 · 버스 1 · 계약 0"));
  EXPECT_EQ(lit_button(*s.w), 0);  // a new game waits with the clock stopped
  // The lines the new game logged arrive once, through the replay.
  EXPECT_EQ(s.log_lines().size(),
            static_cast<qsizetype>(std::min<size_t>(s.game->logs.size(), 15)));
  // The start-up saved the new company.
  EXPECT_EQ(s.reload()->buses.size(), 1u);
}

TEST(MainScreenStartUp, APageIsBuiltOnceWhenFirstShownWithTheScreensMargins) {
  Screen s({540, 960}, empty);
  s.w->show_page(QStringLiteral("fleet"));
  QWidget* fleet = s.w->pages.value(QStringLiteral("fleet"));
  ASSERT_NE(fleet, nullptr);
  EXPECT_EQ(fleet, static_cast<QWidget*>(s.w->page_as<nw::ui::FleetPage>(QStringLiteral("fleet"))));
  EXPECT_EQ(static_cast<QWidget*>(s.w->list_page(QStringLiteral("fleet"))), fleet);
  EXPECT_TRUE(fleet->isVisible());
  EXPECT_FALSE(s.w->pages[QStringLiteral("map")]->isVisible());
  EXPECT_GT(s.w->page_as<nw::ui::FleetPage>(QStringLiteral("fleet"))->fleet_box->count(), 0);  // its rows, built as it was shown
  EXPECT_FALSE(s.w->pages.contains(QStringLiteral("contracts")));
  // Away and back: the same page, not a second one.
  s.w->show_page(QStringLiteral("map"));
  s.w->show_page(QStringLiteral("fleet"));
  EXPECT_EQ(s.w->pages.value(QStringLiteral("fleet")), fleet);
  EXPECT_EQ(static_cast<QWidget*>(s.w->page_as<nw::ui::FleetPage>(QStringLiteral("fleet"))), fleet);
  // A page built before a resize follows it; one built after starts with it.
  s.w->resize(1080, 1920);
  ASSERT_EQ(s.w->list_margin, 90);
  EXPECT_EQ(s.w->page_as<nw::ui::FleetPage>(QStringLiteral("fleet"))->margin_holder()->contentsMargins().left(), s.w->theme.ipx(90));
  EXPECT_EQ(s.w->page_as<nw::ui::StaffPage>(QStringLiteral("staff"))->margin_holder()->contentsMargins().right(), s.w->theme.ipx(90));
}

TEST(MainScreenStartUp, TheUpdateDialogOpensAboveTheTalk) {
  Screen s;
  ASSERT_TRUE(s.w->dialog->is_showing());
  const QString line = s.w->dialog->shown_text();
  Q_EMIT s.w->update_checker->update_available(nw::ui::UpdateInfo{
      QStringLiteral("1.2"), QStringLiteral("https://example.org/x.apk"), QString()});
  OverlayDialog* d = OverlayDialog::top(s.w.get());
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->title_label()->text(), nw::ui::update_dialog_title());
  // Its "나중에" takes the tap; the talk beneath neither sees it nor moves on.
  s.click(d->cancel_button());
  EXPECT_EQ(OverlayDialog::top(s.w.get()), nullptr);
  EXPECT_TRUE(s.w->dialog->is_showing());
  EXPECT_EQ(s.w->dialog->shown_text(), line);
}

TEST(MainScreenStartUp, ASavedLogShowsItsNewestFifteenNewestOnTop) {
  Screen s({540, 960}, [](nw::test::Company& c) {
    for (int i = 1; i <= 60; ++i) c.g.logs.push_back("줄 " + std::to_string(i));
  });
  // Loading wrote one line of its own, which the replay shows on top, once.
  const std::vector<std::string>& logs = s.game->logs;
  ASSERT_EQ(logs.size(), 60u);
  QStringList lines = s.log_lines();
  ASSERT_EQ(lines.size(), 15);
  EXPECT_EQ(lines[0], QString::fromStdString(logs.back()));
  EXPECT_EQ(lines[1], QStringLiteral("줄 60"));
  EXPECT_EQ(lines.back(), QStringLiteral("줄 47"));
  EXPECT_EQ(lines.count(QString::fromStdString(logs.back())), 1);

  for (int i = 0; i < 16; ++i) s.game->add_log("새 소식 " + std::to_string(i));
  lines = s.log_lines();
  ASSERT_EQ(lines.size(), 30);
  EXPECT_TRUE(lines.front().endsWith(QStringLiteral("새 소식 15")));
  EXPECT_EQ(lines.back(), QStringLiteral("줄 48"));  // the 31st line pushed 47 out
}

TEST(MainScreenHud, SpeedHighlight) {
  Screen s({540, 960}, empty);
  struct Case {
    int speed, lit;
  };
  for (const Case c : {Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{4, 3}, Case{3, 1}}) {
    s.game->set_speed(c.speed);
    s.w->update_hud();
    EXPECT_EQ(lit_button(*s.w), c.lit) << "speed " << c.speed;
  }
  // The buttons set 0, 1, 2 and 4.
  struct Press {
    int button, speed;
  };
  for (const Press p : {Press{3, 4}, Press{0, 0}, Press{2, 2}, Press{1, 1}}) {
    s.click(s.w->status_bar->speed_buttons()[static_cast<size_t>(p.button)]);
    EXPECT_EQ(s.game->speed, p.speed);
    EXPECT_EQ(lit_button(*s.w), p.button);
  }
}

TEST(MainScreenHud, MoneyAndReputation) {
  Screen s({540, 960}, empty);
  struct Case {
    int64_t money;
    double rep;
    const char* money_text;
    QColor colour;
    const char* rep_text;
  };
  const Case cases[] = {
      {0, 49.9, "0원", QColor(0xff, 0xd5, 0x4f), "평판 49 · 버스 0 · 계약 0"},
      {-1, 50.0, "-1원", QColor(0xef, 0x53, 0x50), "평판 50 · 버스 0 · 계약 0"},
      {1234567, 0.4, "1,234,567원", QColor(0xff, 0xd5, 0x4f), "평판 0 · 버스 0 · 계약 0"},
  };
  for (const Case& c : cases) {
    s.game->money = c.money;
    s.game->reputation = c.rep;
    s.game->changed.emit();
    EXPECT_EQ(s.w->status_bar->hud_money()->text(), QString::fromUtf8(c.money_text));
    EXPECT_EQ(s.w->status_bar->hud_money()->color(), c.colour) << c.money;
    EXPECT_EQ(s.w->status_bar->hud_rep()->text(), QString::fromUtf8(c.rep_text));
  }
}

// The money reads as something to press: its figure sits on an outlined pill
// with a chevron, both in the figure's colour, brighter while pressed, and a
// thumb's size to hit.
TEST(MainScreenHud, TheMoneyShowsItOpensTheBooks) {
  Screen s({393, 851}, empty);
  nw::ui::Chip* chip = s.w->status_bar->money_chip();
  EXPECT_GE(chip->height(), nw::ui::TOUCH_PX);
  EXPECT_TRUE(chip->pill().contains(QRectF(s.w->status_bar->hud_money()->geometry())));
  // As the screen shows it, over the bar's dark.
  auto colour_at = [&](QPointF at) {
    return QColor(s.w->grab().toImage().pixel(chip->mapTo(s.w.get(), at.toPoint())));
  };
  auto distance = [](QColor a, QColor b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
           std::abs(a.blue() - b.blue());
  };
  // A thin line is smoothed over the pixels it crosses: the nearest of them.
  auto near = [&](QPointF at, QColor want) {
    int best = 999;
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy)
        best = std::min(best, distance(colour_at(at + QPointF(dx, dy)), want));
    return best < 40;
  };
  const QRectF pill = chip->pill();
  const double s2 = s.w->theme.scale();
  // The chevron's tip, at the pill's right, and the outline at its bottom.
  const QPointF tip(pill.right() - 12 * s2 - 1, pill.center().y());
  const QPointF rim(pill.center().x(), pill.bottom() - 1);
  for (int64_t money : {int64_t{10'000'000}, int64_t{-1}}) {
    s.game->money = money;
    s.game->changed.emit();
    const QColor ink = s.w->status_bar->hud_money()->color();
    EXPECT_EQ(chip->ink(), ink) << money;
    EXPECT_TRUE(near(tip, ink)) << money;
    EXPECT_TRUE(near(rim, nw::ui::mix(nw::ui::C_HUD, ink, 0.55))) << money;
  }
  const QPointF inside(pill.left() + 6 * s2, pill.center().y());
  const int idle = qGray(colour_at(inside).rgb());
  QTest::mousePress(s.window(), Qt::LeftButton, {}, s.centre_of(chip));
  EXPECT_GT(qGray(colour_at(inside).rgb()), idle);
  QTest::mouseRelease(s.window(), Qt::LeftButton, {}, s.centre_of(chip));
  EXPECT_NE(OverlayDialog::top(s.w.get()), nullptr) << "the books are open";
}

TEST(MainScreenHud, TheHelpButtonAsksForTheLesson) {
  Screen s({540, 960}, empty);
  ASSERT_FALSE(s.w->dialog->is_showing());
  s.click(s.w->status_bar->help_button());
  EXPECT_TRUE(s.w->dialog->is_showing());
}

TEST(MainScreenLayout, OrientationAtExactly105IsPortrait) {
  struct Case {
    QSize size;
    bool landscape;
  };
  for (const Case c : {Case{{1050, 1000}, false}, Case{{1051, 1000}, true}, Case{{540, 960}, false},
                       Case{{1280, 720}, true}}) {
    Screen s(c.size, empty);
    EXPECT_EQ(s.w->landscape, c.landscape) << c.size.width();
    EXPECT_EQ(s.w->map_box->direction(),
              c.landscape ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    // The map's share of the page: 1.15 / 2.15 across, or 3.2 / 4.2 down.
    QWidget* page = s.w->pages[QStringLiteral("map")];
    if (c.landscape)
      EXPECT_NEAR(s.w->map_view->width(), page->width() * 1.15 / 2.15, 1.0);
    else
      EXPECT_NEAR(s.w->map_view->height(), page->height() * 3.2 / 4.2, 1.0);
  }
}

TEST(MainScreenLayout, MarginsAndInsetsInLayoutPixels) {
  struct Case {
    QSize size;  // window, logical px
    double scale;
    int list;
    double notice, dialogue;
  };
  const Case cases[] = {
      {{400, 710}, 2.0 / 3, 14, 12, 12},           // the least scale: 600 layout px wide
      {{540, 960}, 2.0 / 3, 14, 25, 12},           // 810 wide
      {{1080, 1920}, 1.0, 90, 160, 50},            // 1080 wide
      {{1280, 720}, 720.0 / 1080, 510, 580, 470},  // 1920 wide
  };
  for (const Case& c : cases) {
    Screen s(c.size, empty);
    EXPECT_DOUBLE_EQ(s.w->theme.scale(), c.scale);
    EXPECT_EQ(s.w->list_margin, c.list) << c.size.width();
    EXPECT_DOUBLE_EQ(s.w->notice_inset, c.notice) << c.size.width();
    EXPECT_DOUBLE_EQ(s.w->dialogue_inset, c.dialogue) << c.size.width();
    // Pages built at this size.
    s.w->page_as<nw::ui::ContractsPage>(QStringLiteral("contracts"));
    s.w->page_as<nw::ui::StaffPage>(QStringLiteral("staff"));
    ASSERT_EQ(s.w->list_margins.size(), 2);
    for (QWidget* holder : s.w->list_margins) {
      EXPECT_EQ(holder->contentsMargins().left(), s.w->theme.ipx(c.list));
      EXPECT_EQ(holder->contentsMargins().right(), s.w->theme.ipx(c.list));
    }
    EXPECT_EQ(s.w->notices->x(), s.w->theme.ipx(c.notice));
    EXPECT_EQ(s.w->notices->width(), c.size.width() - 2 * s.w->theme.ipx(c.notice));
  }
}

TEST(MainScreenLayout, ThePhoneLayoutAtTheLeastScaleAndBack) {
  Screen s({540, 960}, empty);
  EXPECT_DOUBLE_EQ(s.w->theme.scale(), 2.0 / 3);
  EXPECT_EQ(s.w->status_bar->hud_time()->font().pixelSize(), 17);
  EXPECT_EQ(s.w->status_bar->speed_buttons()[0]->minimumSize(), QSize(48, 32));
  // A finger needs more than two thirds of 48: the button keeps a thumb's 44.
  EXPECT_EQ(s.w->status_bar->speed_buttons()[0]->height(), nw::ui::TOUCH_PX);
  EXPECT_EQ(s.w->tab_buttons[QStringLiteral("map")]->height(), 53);
  s.w->show_toast(QStringLiteral("돈이 부족해요"));
  EXPECT_EQ(s.w->toast_label->width(), 440);
  EXPECT_EQ(s.w->toast_label->geometry().bottom() + 1, 960 - 87);

  s.w->resize(1080, 1920);
  EXPECT_DOUBLE_EQ(s.w->theme.scale(), 1.0);
  EXPECT_EQ(s.w->status_bar->hud_time()->font().pixelSize(), 26);
  EXPECT_EQ(s.w->status_bar->speed_buttons()[0]->minimumSize(), QSize(72, 48));
  EXPECT_EQ(s.w->toast_label->width(), 660);
}

QRect on_screen(const MainScreen& w, const QWidget* part) {
  return QRect(part->mapTo(&w, QPoint(0, 0)), part->size());
}

int centre_of_y(const MainScreen& w, const QWidget* part) {
  return on_screen(w, part).center().y();
}

TEST(MainScreenLayout, TheStatusBarNeverCutsAFigure) {
  // With its longest figures. On a phone on its side both rows share one
  // line; where the window is wide enough, the reputation sits beside the
  // buttons; on a narrower one the buttons go under it, and on the narrowest
  // phone the money also goes under the day.
  struct Case {
    QSize size;
    bool one_line, money_under_day, buttons_under_reputation;
  };
  for (const Case c : {Case{{851, 393}, true, false, false}, Case{{540, 960}, false, false, false},
                       Case{{400, 600}, false, false, true}, Case{{320, 568}, false, true, true}}) {
    Screen s(c.size, [](nw::test::Company& co) {
      co.g.day = 999;
      co.g.minute = 23 * 60 + 59;
      co.g.reputation = 100;
      co.g.money = -4'999'999'999;
      for (int i = 0; i < 12; ++i) co.bus_with_driver();
    });
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    const int width = c.size.width();
    nw::ui::StatusBar* bar = s.w->status_bar;
    EXPECT_EQ(bar->hud_rep()->text(), QStringLiteral("평판 100 · 버스 12 · 계약 0"));
    EXPECT_EQ(bar->hud_money()->text(), QStringLiteral("-4,999,999,999원"));
    const QRect day = on_screen(*s.w, bar->hud_time());
    // The money on its chip: the chip takes the figure's place in the bar.
    const QRect figure = on_screen(*s.w, bar->hud_money());
    const QRect money = on_screen(*s.w, bar->money_chip());
    EXPECT_TRUE(money.contains(figure)) << width;
    const QRect rep = on_screen(*s.w, bar->hud_rep());
    const QRect buttons = on_screen(*s.w, bar->speed_buttons()[0]->parentWidget());
    const QRect help = on_screen(*s.w, bar->help_button());
    const QRect hud = on_screen(*s.w, bar);
    for (const QRect& part : {day, money, rep, buttons}) EXPECT_TRUE(hud.contains(part)) << width;
    EXPECT_LE(help.right(), width - 1) << width;
    // Each text has the room it needs: none is cut.
    for (const Label* l : {bar->hud_time(), bar->hud_money(), bar->hud_rep()})
      EXPECT_GE(l->width(), l->sizeHint().width()) << l->text().toStdString();
    const QRect parts[] = {day, money, rep, buttons};
    for (size_t i = 0; i < 4; ++i)
      for (size_t j = i + 1; j < 4; ++j) EXPECT_FALSE(parts[i].intersects(parts[j])) << width;
    if (c.one_line) {
      // The day and the money at the left, the reputation and the buttons at
      // the right, all across one line.
      for (const QRect& part : {money, rep, buttons}) {
        EXPECT_LT(part.top(), day.bottom()) << width;
        EXPECT_GT(part.bottom(), day.top()) << width;
      }
      EXPECT_LT(money.right(), rep.left()) << width;
      EXPECT_EQ(help.right(), hud.right() - s.w->theme.ipx(12)) << width;
      continue;
    }
    EXPECT_EQ(money.top() > day.bottom(), c.money_under_day) << width;
    EXPECT_EQ(buttons.top() > rep.bottom(), c.buttons_under_reputation) << width;
    // Whatever goes under, the money and the buttons keep to the right.
    EXPECT_EQ(money.right(), hud.right() - s.w->theme.ipx(12)) << width;
    EXPECT_EQ(help.right(), hud.right() - s.w->theme.ipx(12)) << width;
  }
}

TEST(MainScreenToast, FullForASecondAndAHalfThenFades) {
  Screen s({540, 960}, empty);
  s.w->show_toast(QStringLiteral("운행 중인 버스는 팔 수 없어요"));
  EXPECT_TRUE(s.w->toast_label->isVisible());
  s.w->step_frame(0.5);  // 2.0 s left
  EXPECT_DOUBLE_EQ(s.w->toast_label->opacity(), 1.0);
  s.w->step_frame(1.5);  // 0.5 s left
  EXPECT_DOUBLE_EQ(s.w->toast_label->opacity(), 0.5);
  EXPECT_TRUE(s.w->toast_label->isVisible());
  s.w->step_frame(0.5);
  EXPECT_FALSE(s.w->toast_label->isVisible());

  // A new toast replaces the text and starts again.
  s.w->show_toast(QStringLiteral("돈이 부족해요"));
  s.w->step_frame(2.0);
  s.game->toast.emit("채용비가 부족해요");
  EXPECT_EQ(s.w->toast_label->text(), QStringLiteral("채용비가 부족해요"));
  s.w->step_frame(1.0);
  EXPECT_DOUBLE_EQ(s.w->toast_label->opacity(), 1.0);
}

TEST(MainScreenToast, KeepsClearOfTheControl) {
  const QRect room(0, 100, 400, 700);
  struct Case {
    const char* what;
    QRect control;
    QRect placed;
  };
  const QRect wanted(20, 600, 360, 40);
  const Case cases[] = {
      {"apart from it", {20, 700, 100, 44}, wanted},
      {"over it: just above", {20, 610, 100, 44}, {20, 554, 360, 40}},
      {"no room above: just below", {20, 120, 100, 500}, {20, 636, 360, 40}},
      {"no room above or below", {20, 105, 100, 690}, wanted},
      {"nothing pressed", {}, wanted},
  };
  for (const Case& c : cases)
    EXPECT_EQ(nw::ui::Toast::clear_of(wanted, c.control, room, 16), c.placed) << c.what;
}

// "저장" at the foot of the staff page of a phone lies where the toast goes:
// the answer to its press is shown above it, not on it.
TEST(MainScreenToast, NeverCoversTheButtonWhosePressRaisedIt) {
  Screen s({393, 851}, empty);
  s.click(s.w->tab_buttons[QStringLiteral("staff")]);
  s.w->step_frame(0.0);
  QCoreApplication::processEvents();
  // After a tap on the tab, which the toast does not cover, it lies where it always does.
  s.w->show_toast(QStringLiteral("기사님이 없어요"));
  const QRect usual = s.w->toast_label->geometry();
  EXPECT_EQ(usual.bottom() + 1, 851 - s.w->theme.ipx(130));

  nw::ui::ListPage* page = s.w->list_page(QStringLiteral("staff"));
  Button* save = nullptr;
  for (Button* b : page->findChildren<Button*>())
    if (b->text() == QStringLiteral("저장")) save = b;
  ASSERT_NE(save, nullptr);
  page->scroll()->verticalScrollBar()->setValue(0);
  QCoreApplication::processEvents();
  const int off = centre_of_y(*s.w, save) - usual.center().y();
  page->scroll()->verticalScrollBar()->setValue(off);
  QCoreApplication::processEvents();
  ASSERT_TRUE(on_screen(*s.w, save).intersects(usual)) << "the button lies where the toast goes";

  s.w->step_frame(5.0);
  s.click(save);
  EXPECT_EQ(s.w->toast_label->text(), QStringLiteral("저장했어요"));
  const QRect toast = s.w->toast_label->geometry();
  EXPECT_FALSE(toast.intersects(on_screen(*s.w, save)));
  EXPECT_GE(toast.top(), on_screen(*s.w, s.w->status_bar).bottom());
  EXPECT_EQ(toast.size(), usual.size());
}

TEST(MainScreenToast, LiesUnderTheNoticeCardsAndTheTalk) {
  Screen s({540, 960}, empty);
  const QObjectList layers = s.w->children();
  EXPECT_LT(layers.indexOf(s.w->toast_label), layers.indexOf(s.w->notices));
  EXPECT_LT(layers.indexOf(s.w->notices), layers.indexOf(s.w->dialog));
  EXPECT_TRUE(s.w->toast_label->testAttribute(Qt::WA_TransparentForMouseEvents));
  // Alone, the toast's dark box shows.
  s.game->toast.emit("1일차 정산 +0원");
  QCoreApplication::processEvents();
  const QRect t = s.w->toast_label->geometry();
  const QPoint in_toast(t.left() + 12, t.center().y());
  EXPECT_LT(qGray(s.w->grab().toImage().pixel(in_toast)), 100);
  // The newest card, lowest in the notice area, lies over it.
  s.game->notify.emit(s.game->manager_line("normal", "첫째"));
  QCoreApplication::processEvents();
  const QRect card(s.w->notices->cards().back()->mapTo(s.w.get(), QPoint(0, 0)),
                   s.w->notices->cards().back()->size());
  ASSERT_TRUE(card.contains(in_toast));
  EXPECT_GT(qGray(s.w->grab().toImage().pixel(in_toast)), 200);
}

TEST(MainScreenNotices, AFourthRemovesTheOldestAtOnceTheOthersKeepTheirTime) {
  Screen s({540, 960}, empty);
  auto line = [&](const char* text, const char* expr) {
    nw::DialogueLine l;
    l.who = nw::test::Company().g.manager;
    l.expr = expr;
    l.text = text;
    return l;
  };
  s.game->notify.emit(line("첫째", "normal"));
  QPointer<nw::ui::Panel> first = s.w->notices->cards().front();
  s.w->step_frame(1.0);
  s.game->notify.emit(line("둘째", "angry"));
  s.w->step_frame(1.0);
  s.game->notify.emit(line("셋째", "surprised"));
  s.w->step_frame(1.0);
  s.game->notify.emit(line("넷째", "sad"));
  EXPECT_FALSE(first);  // gone at once, no fade
  QList<nw::ui::Panel*> cards = s.w->notices->cards();
  ASSERT_EQ(cards.size(), 3);
  EXPECT_EQ(s.w->notices->ages(), (QList<double>{2.0, 1.0, 0.0}));
  EXPECT_EQ(cards[0]->accent(), QColor(0xc6, 0x28, 0x28));  // angry
  EXPECT_EQ(cards[1]->accent(), QColor(0xc6, 0x28, 0x28));  // surprised
  EXPECT_EQ(cards[2]->accent(), QColor(0x90, 0xa4, 0xae));  // anything else
  // Newest lowest, and the pointer passes through to the map.
  QCoreApplication::processEvents();
  EXPECT_LT(cards[1]->y(), cards[2]->y());
  EXPECT_TRUE(s.w->notices->testAttribute(Qt::WA_TransparentForMouseEvents));

  // The second card fades from 5 s to 5.6 s and is then destroyed.
  s.w->step_frame(3.3);  // its age: 5.3
  ASSERT_TRUE(cards[0]->has_snapshot());
  EXPECT_NEAR(cards[0]->snapshot_opacity(), 0.5, 1e-9);
  EXPECT_FALSE(cards[1]->has_snapshot());
  QPointer<nw::ui::Panel> second = cards[0];
  s.w->step_frame(0.3);
  EXPECT_FALSE(second);
  EXPECT_EQ(s.w->notices->cards().size(), 2);
}

TEST(MainScreenNotices, ALineWithoutSpeakerShowsAnEmptyName) {
  Screen s({540, 960}, empty);
  nw::DialogueLine l;
  l.text = "내일 계약이 끝나요";
  l.expr.clear();
  s.game->notify.emit(l);
  ASSERT_EQ(s.w->notices->cards().size(), 1);
  const QList<Label*> labels = s.w->notices->cards().front()->findChildren<Label*>();
  ASSERT_EQ(labels.size(), 2);
  EXPECT_EQ(labels[0]->text(), QString());
  EXPECT_EQ(labels[1]->text(), QStringLiteral("내일 계약이 끝나요"));
}

TEST(MainScreenBusInfo, OverviewByFleetSize) {
  for (int n : {0, 1, 3, 4}) {
    Screen s({540, 960}, [n](nw::test::Company& c) {
      for (int i = 0; i < n; ++i) c.bus_with_driver();
    });
    const Game& g = *s.game;
    QString expected;
    if (n == 1) {
      expected = QString::fromStdString(g.bus_status_text(g.buses[0])) +
                 QStringLiteral("\n예정된 운행 없음 — [계약] 탭에서 계약을 받아 보세요");
    } else if (n == 3) {
      QStringList lines;
      for (const nw::Bus& b : g.buses)
        lines.push_back(QString::fromStdString(g.bus_status_text(b)));
      expected = lines.join(QLatin1Char('\n'));
    } else if (n == 4) {
      expected = QStringLiteral("버스를 누르면 자세한 상태가 보여요 (4대 운영 중)");
    }
    EXPECT_EQ(s.w->map_side->bus_info->text(), expected) << n << " buses";
  }
}

TEST(MainScreenBusInfo, TheSelectedBusThenNothingSelected) {
  Screen s({540, 960}, [](nw::test::Company& c) {
    c.bus_with_driver();
    c.bus();  // no driver
  });
  const nw::Bus second = s.game->buses[1];
  s.w->map_view->selected = second.id;
  Q_EMIT s.w->map_view->bus_selected(second.id);
  EXPECT_EQ(s.w->map_side->bus_info->text(),
            QString::fromStdString(s.game->bus_status_text(second)) +
                QStringLiteral("\n※ 기사가 없어서 운행할 수 없어요 ([차량] 탭에서 배정)"));

  // Sold meanwhile: the panel shows the overview, as if nothing were selected.
  s.game->buses.pop_back();
  s.game->changed.emit();
  EXPECT_TRUE(s.w->map_side->bus_info->text().endsWith(QStringLiteral("계약을 받아 보세요")));

  s.w->map_view->selected = -1;
  Q_EMIT s.w->map_view->bus_selected(-1);
  EXPECT_TRUE(s.w->map_side->bus_info->text().endsWith(QStringLiteral("계약을 받아 보세요")));
}

TEST(MainScreenBusInfo, TheNextRunLine) {
  Screen s({540, 960}, [](nw::test::Company& c) {
    const int bid = c.bus_with_driver().id;
    c.contract({{"apt1", "co1", 8 * 60}}, bid);
  });
  const nw::Bus& bus = s.game->buses[0];
  EXPECT_EQ(s.w->map_side->_next_text(bus),
            QStringLiteral("다음 운행: %1 %2→%3")
                .arg(QString::fromStdString(s.game->when_text(1, 8 * 60)),
                     QString::fromUtf8(nw::loc("apt1").name.data(),
                                       static_cast<qsizetype>(nw::loc("apt1").name.size())),
                     QString::fromUtf8(nw::loc("co1").name.data(),
                                       static_cast<qsizetype>(nw::loc("co1").name.size()))));
}

TEST(MainScreenRefresh, ManyChangesInOneFrameRebuildTheVisiblePageOnce) {
  Screen s({540, 960}, empty);
  for (const QString& page : {QStringLiteral("map"), QStringLiteral("contracts")}) {
    s.w->show_page(page);
    const int before = s.w->rebuilds;
    for (int i = 0; i < 5; ++i) s.game->changed.emit();
    EXPECT_EQ(s.w->rebuilds, before) << "not before the frame";
    s.w->step_frame(0.0);
    EXPECT_EQ(s.w->rebuilds, before + 1) << page.toStdString();
    s.w->step_frame(0.0);
    EXPECT_EQ(s.w->rebuilds, before + 1) << page.toStdString();
    // A minute passing refreshes the status bar only.
    s.game->minute = 7 * 60;
    for (int i = 0; i < 50; ++i) s.game->ticked.emit();
    s.w->step_frame(0.0);
    EXPECT_EQ(s.w->rebuilds, before + 1);
    EXPECT_EQ(s.w->status_bar->hud_time()->text(), QStringLiteral("1일차 (월) 07:00"));
    s.game->minute = 6 * 60;
  }
}

TEST(MainScreenRefresh, AFingerDownOnAListPageHoldsTheRebuildBack) {
  Screen s({540, 960}, empty);
  s.click(s.w->tab_buttons[QStringLiteral("staff")]);
  ASSERT_EQ(s.w->current, QStringLiteral("staff"));
  const int before = s.w->rebuilds;
  const QPoint on_page = s.centre_of(s.w->pages[QStringLiteral("staff")]);
  QTest::mousePress(s.window(), Qt::LeftButton, {}, on_page);
  s.game->changed.emit();
  s.w->step_frame(0.0);
  EXPECT_EQ(s.w->rebuilds, before);
  QTest::mouseRelease(s.window(), Qt::LeftButton, {}, on_page);
  s.w->step_frame(0.0);
  EXPECT_EQ(s.w->rebuilds, before + 1);
}

TEST(MainScreenRefresh, AListPageKeepsItsScrollPositionAcrossRebuilds) {
  Screen s({540, 960}, [](nw::test::Company& c) {
    for (int i = 0; i < 30; ++i) c.g.offers.push_back(c.offer({{"apt1", "co1", 8 * 60 + i}}));
  });
  s.click(s.w->tab_buttons[QStringLiteral("contracts")]);
  QCoreApplication::processEvents();
  QScrollBar* bar = s.w->list_page(QStringLiteral("contracts"))->scroll()->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 200);
  bar->setValue(bar->maximum() / 2);
  const int at = bar->value();
  for (int i = 0; i < 3; ++i) {
    s.game->changed.emit();
    s.w->step_frame(0.0);
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->value(), at) << i;
  }
  // A page switch starts the other page where it was, too.
  s.click(s.w->tab_buttons[QStringLiteral("map")]);
  s.click(s.w->tab_buttons[QStringLiteral("contracts")]);
  QCoreApplication::processEvents();
  EXPECT_EQ(bar->value(), at);
}

TEST(MainScreenTabs, ATapShowsItsPageAndLightsItsTab) {
  Screen s({540, 960}, empty);
  const std::unique_ptr<QPointingDevice> owned(QTest::createTouchDevice());
  QPointingDevice* finger = owned.get();
  for (const char* name : {"contracts", "fleet", "staff", "map"}) {
    const QString page = QString::fromUtf8(name);
    const QPoint at = s.centre_of(s.w->tab_buttons[page]);
    QTest::touchEvent(s.window(), finger).press(0, at);
    QTest::touchEvent(s.window(), finger).release(0, at);
    QCoreApplication::processEvents();
    EXPECT_EQ(s.w->current, page);
    EXPECT_TRUE(s.w->pages[page]->isVisible());
    for (auto it = s.w->tab_buttons.cbegin(); it != s.w->tab_buttons.cend(); ++it)
      EXPECT_EQ(it.value()->look(Button::normal).fill,
                it.key() == page ? nw::ui::C_ACCENT : nw::ui::C_SECONDARY);
  }
}

TEST(MainScreenKeys, NumbersSpaceEscapeAndBack) {
  Screen s({540, 960}, empty);
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    int speed;
  };
  for (const Case c :
       {Case{Qt::Key_4, {}, 4}, Case{Qt::Key_1, {}, 0}, Case{Qt::Key_3, Qt::KeypadModifier, 2},
        Case{Qt::Key_2, Qt::KeypadModifier, 1}}) {
    s.key(c.key, c.mods);
    EXPECT_EQ(s.game->speed, c.speed);
  }
  s.key(Qt::Key_3);  // 2배
  s.key(Qt::Key_Space);
  EXPECT_EQ(s.game->speed, 0);
  EXPECT_EQ(lit_button(*s.w), 0);
  s.key(Qt::Key_Space);
  EXPECT_EQ(s.game->speed, 2);
  EXPECT_EQ(lit_button(*s.w), 2);

  // Space after a click still pauses: buttons do not keep the keyboard.
  s.click(s.w->status_bar->speed_buttons()[3]);
  s.key(Qt::Key_Space);
  EXPECT_EQ(s.game->speed, 0);

  OverlayDialog::confirm(s.w.get(), QStringLiteral("제목"), QStringLiteral("본문"),
                         QStringLiteral("확인"), QStringLiteral("취소"), nullptr);
  s.key(Qt::Key_4);  // dialogs do not stop the game or its keys
  EXPECT_EQ(s.game->speed, 4);
  s.key(Qt::Key_Escape);
  EXPECT_EQ(OverlayDialog::top(s.w.get()), nullptr);
  EXPECT_TRUE(s.w->isVisible());

  // Back on the bare screen leaves the game, with a save.
  s.game->money = 4242;
  s.key(Qt::Key_Back);
  EXPECT_FALSE(s.w->isVisible());
  EXPECT_EQ(s.reload()->money, 4242);
}

TEST(MainScreenLifecycle, OnAPhoneThePauseNoticeSavesAndTimeAwayIsNotSimulated) {
  Screen s({540, 960}, empty);
  s.w->inactive_pauses = true;  // as on a phone
  qint64 now = 1'000'000'000;
  s.w->frames.clock_ns = [&now] { return now; };
  s.w->frames.start();
  EXPECT_TRUE(s.w->frames.running());
  now += 16'000'000;
  s.w->frames.frame();
  EXPECT_DOUBLE_EQ(s.w->frames.last_dt, 0.016);

  // Paused by the system: the company goes to disk and the frames stop.
  s.game->money = 777;
  s.w->on_application_state(Qt::ApplicationInactive);
  EXPECT_FALSE(s.w->frames.running());
  EXPECT_EQ(s.reload()->money, 777);
  s.w->on_application_state(Qt::ApplicationSuspended);
  EXPECT_FALSE(s.w->frames.running());

  // An hour later the player comes back: the first frame counts its own 16 ms.
  now += 3600LL * 1'000'000'000;
  const int minute = s.game->minute;
  s.w->on_application_state(Qt::ApplicationActive);
  EXPECT_TRUE(s.w->frames.running());
  now += 16'000'000;
  s.w->frames.frame();
  EXPECT_DOUBLE_EQ(s.w->frames.last_dt, 0.016);
  EXPECT_LE(s.game->minute - minute, 2);

  // A stall of the UI thread counts a quarter of a second at most.
  now += 5'000'000'000;
  s.w->frames.frame();
  EXPECT_DOUBLE_EQ(s.w->frames.last_dt, 0.25);

  s.w->frames.stop();
  s.w->on_application_state(Qt::ApplicationInactive);
  s.w->on_application_state(Qt::ApplicationActive);
  EXPECT_FALSE(s.w->frames.running());  // stopped frames stay stopped
}

TEST(MainScreenLifecycle, ClosingTheWindowSaves) {
  Screen s({540, 960}, empty);
  s.game->money = 31337;
  s.w->close();
  EXPECT_EQ(s.reload()->money, 31337);
}

TEST(MainScreenDialogs, ADialogDoesNotStopTheClock) {
  Screen s({540, 960}, empty);
  OverlayDialog::confirm(s.w.get(), QStringLiteral("제목"), QStringLiteral("본문"),
                         QStringLiteral("확인"), QString(), nullptr);
  const int minute = s.game->minute;
  s.w->step_frame(0.25);
  EXPECT_GT(s.game->minute, minute);
}

// ---- the frame loop at rest ----

namespace {

// Counts the paint events every widget of the application receives.
struct PaintCount : QObject {
  int paints = 0;
  PaintCount() { qApp->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    return false;
  }
};

// A screen whose frames run on a clock the test moves: every turn of the
// event loop moves it by a frame's time.
struct TimedScreen : Screen {
  qint64 now = 1'000'000'000;
  TimedScreen() : Screen({540, 960}, [](nw::test::Company& c) { c.bus_with_driver(); }) {
    w->frames.clock_ns = [this] { return now; };
    w->frames.start();
  }
  // Runs the event loop until the frames sleep and the drawings they asked
  // for, which may ask for more frames, are done; false when they never are.
  bool settles() {
    return QTest::qWaitFor(
        [this] {
          now += 16'000'000;
          if (!w->frames.asleep()) return false;
          QCoreApplication::processEvents();
          return w->frames.asleep();
        },
        10000);
  }
};

}  // namespace

TEST(MainScreenFrames, PausedWithNothingMovingTheScreenIsNeverDrawnUntilSomethingChanges) {
  TimedScreen s;
  s.key(Qt::Key_1);  // the clock stops
  ASSERT_TRUE(s.settles());
  ASSERT_TRUE(s.w->frames.running());

  PaintCount count;
  const int minute = s.game->minute;
  for (int i = 0; i < 10; ++i) {
    s.now += 1'000'000'000;
    QTest::qWait(20);
  }
  EXPECT_EQ(count.paints, 0);
  EXPECT_TRUE(s.w->frames.asleep());
  EXPECT_EQ(s.game->minute, minute);

  // Everything that may change the picture wakes the frames, whether it comes
  // from the player or from the company; once drawn, they sleep again.
  struct Case {
    const char* what;
    std::function<void()> act;
  };
  const std::vector<Case> cases{
      {"a tap on the bus",
       [&] {
         nw::ui::MapView& map = *s.w->map_view;
         const QPointF at = map.to_screen(map._bus_pos(s.game->buses.front())) * map.scale();
         QTest::mouseClick(s.window(), Qt::LeftButton, {}, map.mapTo(s.w.get(), at.toPoint()));
       }},
      {"a wheel on the map",
       [&] {
         QWheelEvent wheel(QPointF(100, 100), s.w->map_view->mapToGlobal(QPointF(100, 100)),
                           QPoint(), QPoint(0, -120), Qt::NoButton, {}, Qt::NoScrollPhase, false);
         QApplication::sendEvent(s.w->map_view, &wheel);
       }},
      {"money changed by the company",
       [&] {
         s.game->money += 12345;
         s.game->changed.emit();
       }},
      {"a toast", [&] { s.game->toast.emit("잔액이 부족합니다"); }},
      {"a notice", [&] { s.game->notify.emit(s.game->manager_line("normal", "사장님!")); }},
      {"a line of talk", [&] { s.game->say.emit({s.game->manager_line("normal", "안녕하세요")}); }},
      {"a resize", [&] { s.w->resize(600, 960); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    count.paints = 0;
    c.act();
    EXPECT_FALSE(s.w->frames.asleep());
    // The talk waits for its taps; the clock stands under it all along.
    for (int taps = 0; s.w->dialog->is_showing() && taps < 10; ++taps) s.click(s.w->dialog);
    EXPECT_TRUE(s.settles());
    EXPECT_GT(count.paints, 0);
    EXPECT_EQ(s.game->minute, minute);
  }
}

TEST(MainScreenFrames, TheFirstFrameAfterASleepCountsFromTheWakeAndARunningClockNeverSleeps) {
  TimedScreen s;
  s.key(Qt::Key_1);
  ASSERT_TRUE(s.settles());
  s.now += 60'000'000'000;  // a minute asleep
  s.key(Qt::Key_2);         // 1배
  s.now += 16'000'000;
  s.w->frames.frame();
  EXPECT_DOUBLE_EQ(s.w->frames.last_dt, 0.016);

  const int minute = s.game->minute;
  EXPECT_FALSE(QTest::qWaitFor(
      [&] {
        s.now += 100'000'000;
        return s.w->frames.asleep();
      },
      300));
  EXPECT_GT(s.game->minute, minute);
}
