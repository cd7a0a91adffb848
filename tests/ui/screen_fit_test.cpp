// Every page and dialog of a new and of a grown company fits the phones the
// game is made for, and the desktop's smallest window: no text under 12
// logical px, no control a finger presses under 36, nothing cut or on top of
// something else (see fit_check.h). Lists scroll where they are longer than
// the screen.
#include "game.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QFontMetricsF>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "basic/option_list.h"
#include "basic/overlay_dialog.h"
#include "big_company.h"
#include "dialogs/confirmations.h"
#include "dialogs/district_dialog.h"
#include "dialogue/dialogue_box.h"
#include "fit_check.h"
#include "pages/contract_cards.h"
#include "pages/contracts_page.h"
#include "pages/fleet_page.h"
#include "pages/staff_page.h"
#include "shell/main_screen.h"
#include "shell/status_bar.h"
#include "update/update_checker.h"

namespace {

using nw::test::fit_faults;
using nw::ui::MainScreen;
using nw::ui::OptionList;
using nw::ui::OverlayDialog;

struct Size {
  QSize window;
  const char* name;
};

// Three phones upright and one on its side (logical px), and the desktop's
// window at its least size and at the least height the phone's shape gives.
const Size SIZES[] = {
    {{393, 851}, "393x851"}, {{360, 640}, "360x640"}, {{320, 568}, "320x568"},
    {{851, 393}, "851x393"}, {{400, 700}, "400x700"}, {{400, 600}, "400x600"},
};

enum class Company { fresh, grown };

struct Case {
  Company company;
  Size size;
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << (c.company == Company::fresh ? "a new game at " : "the grown company at ") << c.size.name;
}

std::string case_name(const testing::TestParamInfo<Case>& info) {
  return std::string(info.param.company == Company::fresh ? "new_" : "grown_") +
         info.param.size.name;
}

// A screen over a new game (its opening talk on screen) or over the grown
// company of the benchmarks, loaded from a temporary save.
struct Screen {
  QTemporaryDir dir;
  std::ostringstream out;
  std::unique_ptr<nw::Game> game;
  std::unique_ptr<MainScreen> w;

  Screen(Company company, QSize size) {
    const std::string path = dir.filePath(QStringLiteral("save.json")).toStdString();
    if (company == Company::grown) {
      EXPECT_TRUE(
          nw::test::save_company(path, [](nw::Game& g) { nw::test::grow_company(g, 2024); }));
    }
    game = std::make_unique<nw::Game>(path);
    game->save_path = path;
    game->out = &out;
    game->rng.seed(11);
    w = std::make_unique<MainScreen>(*game);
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

// Adds `faults` under a heading to the test's failures, one line each.
void expect_fits(const std::vector<std::string>& faults, const std::string& what) {
  if (faults.empty()) return;
  std::string all;
  for (const std::string& f : faults) all += "\n  " + f;
  ADD_FAILURE() << what << ": " << faults.size() << " faults" << all;
}

// The dialogue box: its texts are large enough, and every part of the line
// on screen lies inside the rows the panel has for it.
std::vector<std::string> dialogue_faults(MainScreen& w) {
  nw::test::FitCheck check(&w);
  nw::ui::DialogueBox* box = w.dialog;
  for (const char* part : {"name_label", "text_label", "hint"}) {
    auto* p = box->findChild<QWidget*>(QString::fromUtf8(part));
    if (nw::test::text_px(p) < nw::test::MIN_TEXT_PX)
      check.fault(p, QStringLiteral("text of %1 px").arg(nw::test::text_px(p)));
  }
  auto* text = box->findChild<QWidget*>(QStringLiteral("text_label"));
  const double row_h = QFontMetricsF(text->font()).height();
  const int rows = static_cast<int>(box->page_lines().size());
  if (rows * row_h > text->height() + 0.5)
    check.fault(text, QStringLiteral("%1 rows need %2 px").arg(rows).arg(rows * row_h));
  check.walk(box);
  return check.faults;
}

// Reads every line the box holds and each page of it, checking each page
// once it is all shown; every character of every line must have been shown.
void read_talk(Screen& s, const std::string& what) {
  nw::ui::DialogueBox* box = s.w->dialog;
  for (int guard = 0; guard < 200 && box->is_showing(); ++guard) {
    s.w->step_frame(10.0);
    s.settle();
    expect_fits(dialogue_faults(*s.w),
                what + ", a page of \"" + box->line_text().toStdString() + "\"");
    EXPECT_EQ(box->shown_text(), box->line_text().left(box->shown_text().size()));
    s.tap_talk();
  }
  EXPECT_FALSE(box->is_showing()) << what;
  s.w->step_frame(0.5);
  s.settle();
}

// Opens the option list, checks its rows and where it opens, closes it.
void check_opened_list(Screen& s, OptionList* list, const std::string& what) {
  ASSERT_NE(list, nullptr) << what;
  list->showPopup();
  s.settle();
  QAbstractItemView* view = list->view();
  QWidget* popup = view->window();
  EXPECT_TRUE(popup->isVisible()) << what;
  const QRect screen(s.w->mapToGlobal(QPoint(0, 0)), s.w->size());
  const QRect opened(popup->mapToGlobal(QPoint(0, 0)), popup->size());
  EXPECT_TRUE(screen.contains(opened)) << what << ": the list opens outside the screen";
  EXPECT_GE(nw::test::text_px(view), nw::test::MIN_TEXT_PX) << what;
  for (int i = 0; i < list->count(); ++i) {
    const QRect row = view->visualRect(view->model()->index(i, 0));
    EXPECT_GE(row.height(), 44) << what << ", row " << i;
  }
  expect_fits(fit_faults(popup), what + ", opened");
  list->hidePopup();
  s.settle();
}

OptionList* first_list(QWidget* page) {
  for (OptionList* o : page->findChildren<OptionList*>())
    if (o->isVisible()) return o;
  return nullptr;
}

// Walks a dialog while it is open, then closes it.
void check_dialog(Screen& s, const std::string& what) {
  s.settle();
  OverlayDialog* d = OverlayDialog::top(s.w.get());
  ASSERT_NE(d, nullptr) << what;
  expect_fits(fit_faults(s.w.get()), what);
  while (OverlayDialog* top = OverlayDialog::top(s.w.get())) top->close_dialog();
  s.settle();
}

class ScreenFit : public testing::TestWithParam<Case> {};

TEST_P(ScreenFit, EveryPageAndDialogFits) {
  const Case& c = GetParam();
  Screen s(c.company, c.size.window);
  nw::Game& g = *s.game;

  // The opening talk of a new game, then the help lesson: the longest lines.
  if (c.company == Company::fresh) read_talk(s, "the opening talk");
  g.help();
  read_talk(s, "the help lesson");
  s.w->status_bar->pick_speed(0);

  for (const char* page : {"map", "contracts", "fleet", "staff"}) {
    s.show(page);
    expect_fits(fit_faults(s.w.get()), std::string("the page ") + page);
  }

  // The status bar with its longest figures.
  s.show("map");
  g.day = 999;
  g.minute = 23 * 60 + 59;
  g.money = -4'999'999'999;
  g.reputation = 100;
  s.w->update_hud();
  s.settle();
  expect_fits(fit_faults(s.w.get()), "the status bar with its longest figures");

  // Three notices of two lines each and a toast over them.
  for (int i = 0; i < 3; ++i)
    g.notify.emit(g.manager_line(
        "angry", "벌써 두 번째 지각이에요! 한 번만 더 늦으면 계약을 끊겠습니다. 정말이에요."));
  g.toast.emit("이 기사님은 지금 운행 중이라 다른 버스로 옮길 수 없어요");
  s.w->step_frame(0.1);
  s.settle();
  expect_fits(fit_faults(s.w.get()), "notices and a toast");
  s.w->step_frame(10.0);
  s.settle();

  s.show("contracts");
  ASSERT_FALSE(g.offers.empty());
  s.w->page_as<nw::ui::ContractsPage>(QStringLiteral("contracts"))->_show_offer_schedule(g.offers.front().id);
  check_dialog(s, "the schedule preview");
  if (g.contracts.empty()) g.accept_offer(g.offers.front().id);
  s.show("contracts");
  s.w->page_as<nw::ui::ContractsPage>(QStringLiteral("contracts"))->_ask_cancel(g.contracts.front().id);
  check_dialog(s, "the cancel confirmation");
  check_opened_list(s, first_list(s.w->page_as<nw::ui::ContractsPage>(QStringLiteral("contracts"))), "a contract's bus list");

  s.show("fleet");
  check_opened_list(s, first_list(s.w->page_as<nw::ui::FleetPage>(QStringLiteral("fleet"))), "a bus's driver list");

  s.show("staff");
  if (c.company == Company::fresh) {
    nw::ui::ask_unlock(s.w.get(), s.w->game, QStringLiteral("d2"));
    check_dialog(s, "the district dialog that opens an office");
    nw::ui::ask_unlock(s.w.get(), s.w->game, QStringLiteral("d6"));
    check_dialog(s, "the district dialog that cannot open yet");
  }
  s.w->page_as<nw::ui::StaffPage>(QStringLiteral("staff"))->_confirm_new_game();
  check_dialog(s, "the new-game confirmation");

  s.w->show_update({QStringLiteral("0.9.12"), QStringLiteral("https://example.invalid/a.apk"),
                     QStringLiteral("새 지역과 버스 모델이 추가되었어요. 정산 화면이 바뀌었고, "
                                    "지도에서 버스를 더 쉽게 고를 수 있어요.")});
  check_dialog(s, "the update dialog");

  // The ledger: empty, then sixty days with the widest figures the game writes.
  s.w->show_ledger();
  check_dialog(s, "the empty ledger");
  for (int d = 1; d <= 60; ++d) {
    nw::ClosedDay day;
    day.day = 900 + d;
    day.opening = -4'999'999'999 + d;
    day.income = 999'999'999;
    day.purchases = d % 2 ? 999'999'999 : 0;
    day.closing = day.opening + day.net();
    g.ledger.days.push_back(day);
  }
  s.w->show_ledger();
  check_dialog(s, "the ledger of sixty days");
}

// What the list pages add: each view the chips choose, a compact row opened
// to its card, a bus list opened with what each bus would make of the
// contract, the preview of a big fleet, every question before what cannot
// be undone, and what the pages tell after an operation.
TEST_P(ScreenFit, TheListPagesViewsAndQuestionsFit) {
  const Case& c = GetParam();
  Screen s(c.company, c.size.window);
  nw::Game& g = *s.game;
  for (int guard = 0; guard < 200 && s.w->dialog->is_showing(); ++guard) {
    s.w->step_frame(10.0);
    s.tap_talk();
  }
  s.w->step_frame(0.5);
  s.w->status_bar->pick_speed(0);

  s.show("contracts");
  nw::ui::ContractsPage* contracts = s.w->page_as<nw::ui::ContractsPage>(QStringLiteral("contracts"));
  if (g.contracts.empty()) g.accept_offer(g.offers.front().id);
  using Filter = nw::ui::ContractsPage::Filter;
  for (const Filter f : {Filter::needs_player, Filter::running, Filter::offered, Filter::everything}) {
    contracts->set_filter(f);
    s.settle();
    expect_fits(fit_faults(s.w.get()), "the contracts page's view " + std::to_string(f));
  }
  contracts->set_filter(Filter::running);
  contracts->toggle(nw::ui::CONTRACT_ROW, g.contracts.front().id);
  s.settle();
  expect_fits(fit_faults(s.w.get()), "a contract's row opened");
  check_opened_list(s, first_list(contracts), "a contract's bus list, each bus noted");
  nw::ui::OptionList* buses = first_list(contracts);
  buses->pick(std::min(1, buses->count() - 1));
  s.settle();
  expect_fits(fit_faults(s.w.get()), "the bus told");
  s.w->step_frame(10.0);
  contracts->set_filter(Filter::everything);
  s.w->page_as<nw::ui::ContractsPage>(QStringLiteral("contracts"))->_show_offer_schedule(g.offers.front().id);
  check_dialog(s, "the schedule preview");
  nw::ui::ask_accept_unseated(s.w.get(), g, g.offers.front().id, nullptr);
  check_dialog(s, "the question before an offer no bus can seat");

  s.show("fleet");
  nw::ui::FleetPage* fleet = s.w->page_as<nw::ui::FleetPage>(QStringLiteral("fleet"));
  fleet->toggle(g.buses.front().id);
  s.settle();
  expect_fits(fit_faults(s.w.get()), "a bus's row opened");
  nw::ui::ask_sell(s.w.get(), g, g.buses.front().id, nullptr);
  check_dialog(s, "the question before a sale");
  fleet->buy("large");
  s.settle();
  expect_fits(fit_faults(s.w.get()), "a purchase told");
  s.w->step_frame(10.0);

  s.show("staff");
  nw::ui::StaffPage* staff = s.w->page_as<nw::ui::StaffPage>(QStringLiteral("staff"));
  using Section = nw::ui::StaffPage::Section;
  for (const Section sec : {Section::drivers, Section::hiring, Section::districts,
                            Section::everything}) {
    staff->set_section(sec);
    s.settle();
    expect_fits(fit_faults(s.w.get()), "the staff page's section " + std::to_string(sec));
  }
  nw::ui::ask_fire(s.w.get(), g, g.drivers.front().id, nullptr);
  check_dialog(s, "the question before a dismissal");
}

std::vector<Case> all_cases() {
  std::vector<Case> out;
  for (Company company : {Company::fresh, Company::grown})
    for (const Size& size : SIZES) out.push_back({company, size});
  return out;
}

INSTANTIATE_TEST_SUITE_P(Phones, ScreenFit, testing::ValuesIn(all_cases()), case_name);

}  // namespace
