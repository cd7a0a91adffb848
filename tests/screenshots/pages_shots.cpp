// Pictures of every page and dialog, for a person to look at: a new game and a
// grown company, each in a portrait window of 540 × 960 and a desktop's
// landscape one, and at the logical sizes of three phones upright and one on
// its side. Long pages are shot at the top and scrolled to their later
// sections (the scroll indicator still showing); each size also shows an
// opened option list, the update dialog and the help lesson's longest line,
// page by page; then the views the chips choose, rows opened to their cards,
// every question before what cannot be undone, and what the pages tell after
// each operation.
//
// The run also times the rebuild of the two busiest pages (a company with 16
// offers, 60 contracts and 50 buses) and prints the figures; they are for
// reading, not a pass mark.
#include "game.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <sstream>
#include <vector>

#include "basic/label.h"
#include "basic/option_list.h"
#include "basic/overlay_dialog.h"
#include "basic/panel.h"
#include "basic/scroll_indicator.h"
#include "big_company.h"
#include "dialogs/confirmations.h"
#include "dialogs/district_dialog.h"
#include "dialogue/dialogue_box.h"
#include "pages/contract_cards.h"
#include "pages/contracts_page.h"
#include "pages/fleet_page.h"
#include "pages/list_page.h"
#include "pages/staff_page.h"
#include "shell/main_screen.h"
#include "shell/status_bar.h"
#include "shell/toast.h"
#include "shots.h"
#include "update/update_checker.h"

namespace {

using nw::ui::Label;
using nw::ui::MainScreen;
using nw::ui::OverlayDialog;

const QSize PORTRAIT{540, 960};
const QSize LANDSCAPE{1280, 720};

struct Orientation {
  QSize size;
  const char* name;
};
const Orientation ORIENTATIONS[] = {
    {PORTRAIT, "portrait"},  {LANDSCAPE, "landscape"}, {{393, 851}, "393x851"},
    {{360, 640}, "360x640"}, {{320, 568}, "320x568"},  {{851, 393}, "851x393"},
};

// A screen over a company in a temporary save file: a new game when `grow` is
// empty (its opening talk read to the end), else the company `grow` builds.
struct Screen {
  QTemporaryDir dir;
  std::ostringstream out;
  std::unique_ptr<nw::Game> game;
  std::unique_ptr<MainScreen> w;
  std::string prefix;

  Screen(const char* company, QSize size, const std::function<void(nw::Game&)>& grow = nullptr)
      : prefix(std::string("pages_") + company) {
    const std::string path = dir.filePath(QStringLiteral("save.json")).toStdString();
    if (grow) {
      EXPECT_TRUE(nw::test::save_company(path, grow));
    }
    game = std::make_unique<nw::Game>(path);
    game->save_path = path;
    game->out = &out;
    game->rng.seed(11);
    w = std::make_unique<MainScreen>(*game);
    // The hint's pulse and the scroll indicators' fade follow the clock: a
    // still one draws the same picture every run.
    w->dialog->set_clock([] { return qint64{0}; });
    nw::ui::ScrollIndicator::set_clock([] { return qint64{0}; });
    w->resize(size);
    w->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    finish_talk();
    w->status_bar->pick_speed(0);
  }

  void settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
  }
  void finish_talk() {
    const QPoint mid(w->width() / 2, w->height() / 2);
    for (int taps = 0; taps < 100 && w->dialog->is_showing(); ++taps) {
      w->step_frame(10.0);
      QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {}, mid);
    }
    w->step_frame(0.5);
    settle();
  }
  void show(const char* page) {
    w->show_page(QString::fromUtf8(page));
    w->step_frame(0.0);
    settle();
  }
  // Scrolls the visible list page so that the label with this text is on top.
  void scroll_to(const QString& text) {
    nw::ui::ListPage* page = w->list_page(w->current);
    ASSERT_NE(page, nullptr);
    QScrollArea* scroll = page->scroll();
    for (Label* l : scroll->widget()->findChildren<Label*>()) {
      if (l->isHidden() || l->text() != text) continue;
      scroll->verticalScrollBar()->setValue(l->mapTo(scroll->widget(), QPoint()).y() - 8);
      settle();
      return;
    }
    ADD_FAILURE() << "no label " << text.toStdString();
  }
  void scroll_to_end() {
    QScrollBar* bar = w->list_page(w->current)->scroll()->verticalScrollBar();
    bar->setValue(bar->maximum());
    settle();
  }
  void save(const std::string& what, const Orientation& o) {
    settle();
    nw::shots::save(*w, QString::fromStdString(prefix + "_" + what + "_" + o.name));
  }
  void close_dialogs() {
    while (OverlayDialog* d = OverlayDialog::top(w.get())) d->close_dialog();
    settle();
  }
};

void grown(nw::Game& g) {
  nw::test::grow_company(g, 2024);
}

// Opens the first option list in sight on the page, shoots the screen with
// it open (the list is a window of its own, painted over the shot where it
// lies) and closes it.
void shoot_opened_list(Screen& s, const std::string& what, const Orientation& o) {
  nw::ui::OptionList* list = nullptr;
  QWidget* page = s.w->pages[s.w->current];
  const QRect sight(page->mapToGlobal(QPoint()), page->size());
  for (nw::ui::OptionList* l : page->findChildren<nw::ui::OptionList*>())
    if (l->isVisible() && sight.intersects(QRect(l->mapToGlobal(QPoint()), l->size()))) {
      list = l;
      break;
    }
  ASSERT_NE(list, nullptr) << what << " " << o.name;
  list->showPopup();
  s.settle();
  QWidget* popup = list->view()->window();
  QImage shot = s.w->grab().toImage();
  {
    QPainter p(&shot);
    p.drawPixmap(s.w->mapFromGlobal(popup->mapToGlobal(QPoint(0, 0))), popup->grab());
  }
  list->hidePopup();
  s.settle();
  EXPECT_TRUE(shot.save(
      QDir(nw::shots::out_dir())
          .filePath(QString::fromStdString(s.prefix + "_" + what + "_" + o.name + ".png"))));
}

// A question before what cannot be undone, shot and closed.
void shoot_question(Screen& s, const std::string& what, const Orientation& o) {
  ASSERT_NE(OverlayDialog::top(s.w.get()), nullptr) << what;
  s.save(what, o);
  s.close_dialogs();
}

// The screen just after an operation of a page: the game's own words first,
// read to their end, then the page's toast (still fully shown).
void shoot_told(Screen& s, const std::string& what, const Orientation& o) {
  s.finish_talk();
  s.w->step_frame(0.0);
  ASSERT_TRUE(s.w->toast_label->isVisible()) << what;
  s.save(what, o);
  s.w->step_frame(10.0);
}

// The views the pages add, their questions, and what they tell.
void shoot_views(Screen& s, const Orientation& o, bool grown_company) {
  nw::Game& g = *s.game;
  s.show("contracts");
  nw::ui::ContractsPage* contracts = s.w->page_as<nw::ui::ContractsPage>(QStringLiteral("contracts"));
  contracts->set_filter(nw::ui::ContractsPage::needs_player);
  s.save("contracts_needs", o);
  contracts->set_filter(nw::ui::ContractsPage::everything);
  if (grown_company) {
    contracts->toggle(nw::ui::CONTRACT_ROW, g.contracts.front().id);
    s.scroll_to(QStringLiteral("진행 중인 계약"));
    s.save("contracts_row_opened", o);
    contracts->toggle(nw::ui::CONTRACT_ROW, g.contracts.front().id);
  }
  if (!g.offers.empty()) {
    nw::ui::ask_accept_unseated(s.w.get(), g, g.offers.front().id, nullptr);
    shoot_question(s, "question_accept_unseated", o);
    contracts->accept(g.offers.front().id);
    shoot_told(s, "toast_accepted", o);
  }
  if (!g.offers.empty()) {
    contracts->decline(g.offers.front().id);
    shoot_told(s, "toast_declined", o);
  }
  s.show("contracts");
  s.scroll_to(QStringLiteral("진행 중인 계약"));
  const nw::Contract& first = g.contracts.front();
  contracts->assign(first.id, g.buses.back().id);
  shoot_told(s, "toast_bus_assigned", o);
  contracts->_ask_cancel(g.contracts.back().id);
  OverlayDialog::top(s.w.get())->ok_button()->click();
  shoot_told(s, "toast_cancelled", o);

  s.show("fleet");
  nw::ui::FleetPage* fleet = s.w->page_as<nw::ui::FleetPage>(QStringLiteral("fleet"));
  if (grown_company) {
    fleet->toggle(g.buses.front().id);
    s.save("fleet_row_opened", o);
    fleet->toggle(g.buses.front().id);
  }
  g.buses.front().condition = 62.5;
  fleet->service(g.buses.front().id);
  shoot_told(s, "toast_serviced", o);
  fleet->assign_driver(g.buses.front().id, -1);
  shoot_told(s, "toast_driver_off", o);
  fleet->buy("mini");
  shoot_told(s, "toast_bought", o);
  fleet->ask_sale(g.buses.back().id);
  shoot_question(s, "question_sale", o);
  fleet->ask_sale(g.buses.back().id);
  OverlayDialog::top(s.w.get())->ok_button()->click();
  shoot_told(s, "toast_sold", o);

  s.show("staff");
  nw::ui::StaffPage* staff = s.w->page_as<nw::ui::StaffPage>(QStringLiteral("staff"));
  staff->set_section(nw::ui::StaffPage::drivers);
  s.save("staff_section_drivers", o);
  staff->set_section(nw::ui::StaffPage::everything);
  staff->ask_dismissal(g.drivers.back().id);
  shoot_question(s, "question_dismissal", o);
  staff->ask_dismissal(g.drivers.back().id);
  OverlayDialog::top(s.w.get())->ok_button()->click();
  shoot_told(s, "toast_dismissed", o);
  if (!g.candidates.empty()) {
    staff->hire(g.candidates.front().id);
    shoot_told(s, "toast_hired", o);
  }
  if (!grown_company) {
    g.reputation = 45;
    g.money = 10'000'000;
    staff->ask_district(QStringLiteral("d2"));
    OverlayDialog::top(s.w.get())->ok_button()->click();
    shoot_told(s, "toast_district_opened", o);
  }
}

// The help lesson's longest line, each of its pages typed out.
void shoot_long_line(Screen& s, const Orientation& o) {
  s.show("map");
  s.game->help();
  nw::ui::DialogueBox* box = s.w->dialog;
  for (int i = 0; i < 10 && !box->line_text().startsWith(QStringLiteral("④")); ++i) {
    s.w->step_frame(10.0);
    box->step_frame(10.0);
    QTest::mouseClick(s.w->windowHandle(), Qt::LeftButton, {}, s.w->rect().center());
  }
  for (int page = 0; page < box->page_count(); ++page) {
    s.w->step_frame(10.0);
    s.w->step_frame(0.0);
    s.save("talk_long_line_page" + std::to_string(page + 1), o);
    QTest::mouseClick(s.w->windowHandle(), Qt::LeftButton, {}, s.w->rect().center());
  }
  s.finish_talk();
}

// Every page at the top and at its later sections, then its dialogs.
void shoot_pages(Screen& s, const Orientation& o, bool grown_company) {
  s.show("map");
  s.save("map", o);
  s.show("contracts");
  s.save("contracts", o);
  if (!s.game->contracts.empty()) {
    s.scroll_to(QStringLiteral("진행 중인 계약"));
    s.save("contracts_running", o);
  }
  s.show("fleet");
  s.save("fleet", o);
  s.scroll_to(QStringLiteral("중고 버스 구매"));
  s.save("fleet_purchase", o);
  s.show("staff");
  s.save("staff", o);
  s.scroll_to(
      QString::fromStdString("운전기사 (" + std::to_string(s.game->drivers.size()) + "명)"));
  s.save("staff_drivers", o);
  s.scroll_to_end();
  s.save("staff_end", o);

  s.show("contracts");
  if (!s.game->offers.empty()) {
    s.w->page_as<nw::ui::ContractsPage>(QStringLiteral("contracts"))->_show_offer_schedule(s.game->offers.front().id);
    s.save("dialog_preview", o);
    s.close_dialogs();
  }
  if (!s.game->contracts.empty()) {
    s.w->page_as<nw::ui::ContractsPage>(QStringLiteral("contracts"))->_ask_cancel(s.game->contracts.front().id);
    s.save("dialog_cancel", o);
    s.close_dialogs();
    s.scroll_to(QStringLiteral("진행 중인 계약"));
    shoot_opened_list(s, "list_bus", o);
  }
  s.show("fleet");
  s.scroll_to(QStringLiteral("보유 차량"));
  shoot_opened_list(s, "list_driver", o);
  s.show("staff");
  if (!grown_company) {
    nw::ui::ask_unlock(s.w.get(), s.w->game, QStringLiteral("d2"), s.w->toaster());  // can open
    s.save("dialog_district_open", o);
    s.close_dialogs();
    nw::ui::ask_unlock(s.w.get(), s.w->game, QStringLiteral("d6"), s.w->toaster());  // reputation and money short
    s.save("dialog_district_locked", o);
    s.close_dialogs();
  }
  s.w->page_as<nw::ui::StaffPage>(QStringLiteral("staff"))->_confirm_new_game();
  s.save("dialog_new_game", o);
  s.close_dialogs();
  s.w->show_update({QStringLiteral("0.9.12"), QStringLiteral("https://example.invalid/a.apk"),
                     QStringLiteral("새 지역과 버스 모델이 추가되었어요. 정산 화면이 바뀌었고, "
                                    "지도에서 버스를 더 쉽게 고를 수 있어요.")});
  s.save("dialog_update", o);
  s.close_dialogs();
  s.w->page_as<nw::ui::StaffPage>(QStringLiteral("staff"))->_save_clicked();
  s.save("toast_saved", o);
  s.w->step_frame(10.0);
  shoot_long_line(s, o);
  shoot_views(s, o, grown_company);
}

// Milliseconds of one rebuild of the visible page, split into the parts a
// frame pays for: building the widgets, destroying the last build's, laying
// the page out, and the rest of the queued work (showing, painting).
struct Cost {
  double build = 0, destroy = 0, layout = 0, rest = 0;
  double total() const { return build + destroy + layout + rest; }
};

// Each run first changes the game with `change` (outside the timing), then
// rebuilds the page as a frame does.
Cost median_rebuild(Screen& s, int runs, const std::function<void()>& change) {
  std::vector<Cost> costs;
  auto ms = [](QElapsedTimer& t) {
    const double v = static_cast<double>(t.nsecsElapsed()) / 1e6;
    t.restart();
    return v;
  };
  for (int i = 0; i < runs; ++i) {
    if (change) change();
    s.settle();
    Cost c;
    QElapsedTimer t;
    t.start();
    s.w->refresh_lists();
    c.build = ms(t);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    c.destroy = ms(t);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    c.layout = ms(t);
    QCoreApplication::processEvents();
    c.rest = ms(t);
    costs.push_back(c);
  }
  std::sort(costs.begin(), costs.end(),
            [](const Cost& a, const Cost& b) { return a.total() < b.total(); });
  return costs[costs.size() / 2];
}

void report(const char* what, const Cost& c) {
  std::printf("%-34s build %6.2f, destroy %5.2f, layout %5.2f, the rest %5.2f: %6.2f ms\n", what,
              c.build, c.destroy, c.layout, c.rest, c.total());
}

}  // namespace

TEST(PagesShots, ANewGame) {
  for (const Orientation& o : ORIENTATIONS) {
    Screen s("new", o.size);
    shoot_pages(s, o, false);
  }
}

TEST(PagesShots, AGrownCompany) {
  for (const Orientation& o : ORIENTATIONS) {
    Screen s("grown", o.size, grown);
    ASSERT_EQ(s.game->buses.size(), 50u);
    shoot_pages(s, o, true);
  }
}

TEST(PagesShots, RebuildTimes) {
  std::printf("Page rebuilds, 16 offers, 60 contracts, 50 buses (median ms; a frame is 16.7):\n");
  for (const char* page : {"contracts", "fleet", "staff"}) {
    Screen s("timed", PORTRAIT, [](nw::Game& g) { nw::test::grow_company(g, 2024, {50, 60, 16}); });
    ASSERT_EQ(s.game->offers.size(), 16u);
    ASSERT_EQ(s.game->contracts.size(), 60u);
    // The first build of the page makes every card.
    QElapsedTimer t;
    t.start();
    s.show(page);
    const double first = static_cast<double>(t.nsecsElapsed()) / 1e6;
    std::printf("%-34s %6.2f ms (with its events)\n",
                (std::string(page) + ", first showing").c_str(), first);
    report((std::string(page) + ", nothing changed").c_str(), median_rebuild(s, 15, nullptr));
    // Ten minutes of a working morning between rebuilds: buses set out, board
    // and arrive.
    s.game->minute = 7 * 60;
    report((std::string(page) + ", ten minutes later").c_str(), median_rebuild(s, 15, [&s] {
             for (int m = 0; m < 10; ++m) s.game->_step_minute();
           }));
    if (std::string(page) == "contracts") {
      // An offer declined: its card goes and every card below it moves up.
      report("contracts, an offer declined",
             median_rebuild(s, 9, [&s] { s.game->decline_offer(s.game->offers.front().id); }));
      int records = 0;
      for (const nw::ui::VirtualColumn::Row& r : s.w->page_as<nw::ui::ContractsPage>(QStringLiteral("contracts"))->contracts_box->rows())
        if (r.kind > 0) ++records;
      EXPECT_EQ(records, static_cast<int>(s.game->offers.size() + s.game->contracts.size()));
    }
  }
}
