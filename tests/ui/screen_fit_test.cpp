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

#include "every_screen.h"
#include "fit_check.h"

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

std::vector<Case> all_cases() {
  std::vector<Case> out;
  for (Grown company : {Grown::no, Grown::yes})
    for (const Size& size : SIZES) out.push_back({company, size});
  return out;
}

INSTANTIATE_TEST_SUITE_P(Phones, ScreenFit, testing::ValuesIn(all_cases()), case_name);

}  // namespace
