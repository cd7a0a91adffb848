// Every page and dialog of a new and of a grown company fits the phones the
// game is made for, and the desktop's smallest window: no text under 12
// logical px, no control a finger presses under 44 or closer than 8 to the
// next, nothing cut or on top of something else (see fit_check.h). Lists
// scroll where they are longer than the screen.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QFontMetricsF>
#include <string>
#include <vector>

#include "dialogs/confirmations.h"
#include "every_screen.h"
#include "fit_check.h"
#include "pages/contract_cards.h"
#include "pages/contracts_page.h"
#include "pages/fleet_page.h"
#include "pages/staff_page.h"
#include "shell/status_bar.h"

namespace {

using nw::test::EveryScreen;
using nw::test::expect_no_faults;
using nw::test::fit_faults;
using nw::test::Grown;
using nw::ui::MainScreen;
using nw::ui::OptionList;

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

struct Case {
  Grown company;
  Size size;
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << (c.company == Grown::no ? "a new game at " : "the grown company at ") << c.size.name;
}

std::string case_name(const testing::TestParamInfo<Case>& info) {
  return std::string(info.param.company == Grown::no ? "new_" : "grown_") + info.param.size.name;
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

// A page of a talk fits its panel, and what it shows is the line's next part.
void check_talk_page(EveryScreen& s, const std::string& what) {
  expect_no_faults(dialogue_faults(*s.w), what);
  nw::ui::DialogueBox* box = s.w->dialog;
  EXPECT_EQ(box->shown_text(), box->line_text().left(box->shown_text().size()));
}

// An opened list's rows and where it opens.
void check_opened_list(EveryScreen& s, OptionList* list, const std::string& what) {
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
  expect_no_faults(fit_faults(popup), what + ", opened");
}

class ScreenFit : public testing::TestWithParam<Case> {};

TEST_P(ScreenFit, EveryPageAndDialogFits) {
  const Case& c = GetParam();
  nw::test::look_at_every_screen(
      c.company, c.size.window,
      {[](QWidget* root, const std::string& what) { expect_no_faults(fit_faults(root), what); },
       check_talk_page, check_opened_list});
}

// What the list pages add: each view the chips choose, a compact row opened
// to its card, a bus list opened with what each bus would make of the
// contract, every question before what cannot be undone, and what the pages
// tell after an operation.
TEST_P(ScreenFit, TheListPagesViewsAndQuestionsFit) {
  using namespace nw::test::every_screen;
  const Case& c = GetParam();
  EveryScreen s(c.company, c.size.window);
  nw::Game& g = *s.game;
  const nw::test::Looks looks{
      [](QWidget* root, const std::string& what) { expect_no_faults(fit_faults(root), what); },
      nullptr, check_opened_list};
  auto fits = [&](const std::string& what) {
    s.settle();
    expect_no_faults(fit_faults(s.w.get()), what);
  };
  read_talk(s, {}, "the opening talk");
  s.w->status_bar->pick_speed(0);

  s.show("contracts");
  auto* contracts = s.w->page_as<nw::ui::ContractsPage>(QStringLiteral("contracts"));
  if (g.contracts.empty()) g.accept_offer(g.offers.front().id);
  read_talk(s, {}, "the accepted offer's talk");
  using Filter = nw::ui::ContractsPage::Filter;
  for (const Filter f : {Filter::needs_player, Filter::running, Filter::offered, Filter::everything}) {
    contracts->set_filter(f);
    fits("the contracts page's view " + std::to_string(f));
  }
  contracts->set_filter(Filter::running);
  contracts->toggle(nw::ui::CONTRACT_ROW, g.contracts.front().id);
  fits("a contract's row opened");
  open_list(s, looks, first_list(contracts), "a contract's bus list, each bus noted");
  nw::ui::OptionList* buses = first_list(contracts);
  buses->pick(std::min(1, buses->count() - 1));
  fits("the bus told");
  s.w->step_frame(10.0);
  contracts->set_filter(Filter::everything);
  contracts->_show_offer_schedule(g.offers.front().id);
  dialog(s, looks, "the schedule preview");
  nw::ui::ask_accept_unseated(s.w.get(), g, g.offers.front().id, nullptr);
  dialog(s, looks, "the question before an offer no bus can seat");

  s.show("fleet");
  auto* fleet = s.w->page_as<nw::ui::FleetPage>(QStringLiteral("fleet"));
  fleet->toggle(g.buses.front().id);
  fits("a bus's row opened");
  nw::ui::ask_sell(s.w.get(), g, g.buses.front().id, nullptr);
  dialog(s, looks, "the question before a sale");
  fleet->buy("large");
  read_talk(s, {}, "the manager on the new bus");
  fits("a purchase told");
  s.w->step_frame(10.0);

  s.show("staff");
  auto* staff = s.w->page_as<nw::ui::StaffPage>(QStringLiteral("staff"));
  using Section = nw::ui::StaffPage::Section;
  for (const Section sec : {Section::drivers, Section::hiring, Section::districts,
                            Section::everything}) {
    staff->set_section(sec);
    fits("the staff page's section " + std::to_string(sec));
  }
  nw::ui::ask_fire(s.w.get(), g, g.drivers.front().id, nullptr);
  dialog(s, looks, "the question before a dismissal");
}

std::vector<Case> all_cases() {
  std::vector<Case> out;
  for (Grown company : {Grown::no, Grown::yes})
    for (const Size& size : SIZES) out.push_back({company, size});
  return out;
}

INSTANTIATE_TEST_SUITE_P(Phones, ScreenFit, testing::ValuesIn(all_cases()), case_name);

}  // namespace
