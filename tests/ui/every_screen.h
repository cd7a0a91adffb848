// Every page and dialog of a new and of a grown company, shown one after the
// other on one screen as a player brings them up, each handed to a check
// while it is on screen: the opening talk and the help lesson page by page,
// the four pages, the status bar with its longest figures, notices with a
// toast, every dialog (the bus chooser among them), and an opened option list
// of each list page.
#pragma once

#include "game.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "basic/option_list.h"
#include "basic/overlay_dialog.h"
#include "big_company.h"
#include "dialogs/district_dialog.h"
#include "dialogue/dialogue_box.h"
#include "map/bus_chooser.h"
#include "pages/contracts_page.h"
#include "pages/fleet_page.h"
#include "pages/staff_page.h"
#include "shell/main_screen.h"
#include "shell/status_bar.h"
#include "update/update_checker.h"

namespace nw::test {

enum class Grown { no, yes };

// A screen over a new game (its opening talk on screen) or over the grown
// company of the benchmarks, loaded from a temporary save.
struct EveryScreen {
  QTemporaryDir dir;
  std::ostringstream out;
  std::unique_ptr<Game> game;
  std::unique_ptr<ui::MainScreen> w;

  EveryScreen(Grown grown, QSize size) {
    const std::string path = dir.filePath(QStringLiteral("save.json")).toStdString();
    if (grown == Grown::yes) {
      EXPECT_TRUE(save_company(path, [](Game& g) { grow_company(g, 2024); }));
    }
    game = std::make_unique<Game>(path);
    game->save_path = path;
    game->out = &out;
    game->rng.seed(11);
    w = std::make_unique<ui::MainScreen>(*game);
    w->resize(size);
    w->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    settle();
  }

  // What the screen shows once the event loop has run: a change of size
  // asks its parent to lay itself out again in a later turn.
  static void settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (int turn = 0; turn < 3; ++turn) QCoreApplication::processEvents();
  }
  void tap_talk() {
    QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {}, w->rect().center());
    settle();
  }
  void show(const char* page) {
    w->show_page(QString::fromUtf8(page));
    w->step_frame(0.0);
    settle();
  }
};

// What is checked, and when.
struct Looks {
  // The screen (or an opened list's popup) as it is now, described by `what`.
  std::function<void(QWidget* root, const std::string& what)> shown;
  // A page of a line of a talk, all of it typed.
  std::function<void(EveryScreen& s, const std::string& what)> talk_page;
  // An option list opened over a page.
  std::function<void(EveryScreen& s, ui::OptionList* list, const std::string& what)> opened_list;
};

namespace every_screen {

// Reads every line the box holds and each page of it, each page once it is
// all shown.
inline void read_talk(EveryScreen& s, const Looks& looks, const std::string& what) {
  ui::DialogueBox* box = s.w->dialog;
  for (int guard = 0; guard < 200 && box->is_showing(); ++guard) {
    s.w->step_frame(10.0);
    s.settle();
    if (looks.talk_page)
      looks.talk_page(s, what + ", a page of \"" + box->line_text().toStdString() + "\"");
    s.tap_talk();
  }
  EXPECT_FALSE(box->is_showing()) << what;
  s.w->step_frame(0.5);
  s.settle();
}

inline ui::OptionList* first_list(QWidget* page) {
  for (ui::OptionList* o : page->findChildren<ui::OptionList*>())
    if (o->isVisible()) return o;
  return nullptr;
}

inline void open_list(EveryScreen& s, const Looks& looks, ui::OptionList* list,
                      const std::string& what) {
  ASSERT_NE(list, nullptr) << what;
  list->showPopup();
  s.settle();
  if (looks.opened_list) looks.opened_list(s, list, what);
  list->hidePopup();
  s.settle();
}

// Looks at the dialog on top while it is open, then closes every dialog.
inline void dialog(EveryScreen& s, const Looks& looks, const std::string& what) {
  s.settle();
  ASSERT_NE(ui::OverlayDialog::top(s.w.get()), nullptr) << what;
  if (looks.shown) looks.shown(s.w.get(), what);
  while (ui::OverlayDialog* top = ui::OverlayDialog::top(s.w.get())) top->close_dialog();
  s.settle();
}

}  // namespace every_screen

inline void look_at_every_screen(Grown grown, QSize size, const Looks& looks) {
  using namespace every_screen;
  EveryScreen s(grown, size);
  Game& g = *s.game;
  auto shown = [&](const std::string& what) {
    if (looks.shown) looks.shown(s.w.get(), what);
  };

  // The opening talk of a new game, then the help lesson: the longest lines.
  if (grown == Grown::no) read_talk(s, looks, "the opening talk");
  g.help();
  read_talk(s, looks, "the help lesson");
  s.w->status_bar->pick_speed(0);

  for (const char* page : {"map", "contracts", "fleet", "staff"}) {
    s.show(page);
    shown(std::string("the page ") + page);
  }

  // The chooser a tap on a mark of several buses opens, with every bus.
  s.show("map");
  std::vector<int> buses;
  for (const Bus& b : g.buses) buses.push_back(b.id);
  ui::choose_bus(s.w.get(), g, buses, [](int) {});
  dialog(s, looks, "the bus chooser");

  // The status bar with its longest figures.
  s.show("map");
  g.day = 999;
  g.minute = 23 * 60 + 59;
  g.money = -4'999'999'999;
  g.reputation = 100;
  s.w->update_hud();
  s.settle();
  shown("the status bar with its longest figures");

  // Three notices of two lines each and a toast over them.
  for (int i = 0; i < 3; ++i)
    g.notify.emit(g.manager_line(
        "angry", "벌써 두 번째 지각이에요! 한 번만 더 늦으면 계약을 끊겠습니다. 정말이에요."));
  g.toast.emit("이 기사님은 지금 운행 중이라 다른 버스로 옮길 수 없어요");
  s.w->step_frame(0.1);
  s.settle();
  shown("notices and a toast");
  s.w->step_frame(10.0);
  s.settle();

  s.show("contracts");
  auto* contracts = s.w->page_as<ui::ContractsPage>(QStringLiteral("contracts"));
  ASSERT_FALSE(g.offers.empty());
  contracts->_show_offer_schedule(g.offers.front().id);
  dialog(s, looks, "the schedule preview");
  if (g.contracts.empty()) g.accept_offer(g.offers.front().id);
  s.show("contracts");
  contracts->_ask_cancel(g.contracts.front().id);
  dialog(s, looks, "the cancel confirmation");
  open_list(s, looks, first_list(contracts), "a contract's bus list");

  s.show("fleet");
  open_list(s, looks, first_list(s.w->page_as<ui::FleetPage>(QStringLiteral("fleet"))),
            "a bus's driver list");

  s.show("staff");
  if (grown == Grown::no) {
    ui::ask_unlock(s.w.get(), s.w->game, QStringLiteral("d2"), s.w->toaster());
    dialog(s, looks, "the district dialog that opens an office");
    ui::ask_unlock(s.w.get(), s.w->game, QStringLiteral("d6"), s.w->toaster());
    dialog(s, looks, "the district dialog that cannot open yet");
  }
  s.w->page_as<ui::StaffPage>(QStringLiteral("staff"))->_confirm_new_game();
  dialog(s, looks, "the new-game confirmation");

  s.w->show_update({QStringLiteral("0.9.12"), QStringLiteral("https://example.invalid/a.apk"),
                    QStringLiteral("새 지역과 버스 모델이 추가되었어요. 정산 화면이 바뀌었고, "
                                   "지도에서 버스를 더 쉽게 고를 수 있어요.")});
  dialog(s, looks, "the update dialog");

  // The ledger: empty, then sixty days with the widest figures the game writes.
  s.w->show_ledger();
  dialog(s, looks, "the empty ledger");
  for (int d = 1; d <= 60; ++d) {
    ClosedDay day;
    day.day = 900 + d;
    day.opening = -4'999'999'999 + d;
    day.income = 999'999'999;
    day.purchases = d % 2 ? 999'999'999 : 0;
    day.closing = day.opening + day.net();
    g.ledger.days.push_back(day);
  }
  s.w->show_ledger();
  dialog(s, looks, "the ledger of sixty days");
}

}  // namespace nw::test
