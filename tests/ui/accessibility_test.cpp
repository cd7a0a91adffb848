// What a screen reader hears: every control of every page and dialog, of a
// new and of a grown company, has a role and a Korean name from what it shows
// or does; a control in a card names the card; the chosen tab and speed say
// so; and a press through the reader does what a tap does.
#include <QAbstractItemView>
#include <QAccessible>
#include <QSignalSpy>

#include "basic/chip.h"
#include "every_screen.h"
#include "fit_check.h"
#include "map/bus_chooser.h"
#include "map/map_view.h"
#include "page_screen.h"
#include "shell/status_bar.h"

using namespace nw;
using namespace nw::test;

namespace {

bool korean(const QString& s) {
  return std::any_of(s.begin(), s.end(),
                     [](QChar c) { return c.unicode() >= 0xac00 && c.unicode() <= 0xd7a3; });
}

QAccessibleInterface* reader(QWidget* w) {
  return QAccessible::queryAccessibleInterface(w);
}

QString name_of(QWidget* w) {
  QAccessibleInterface* i = reader(w);
  return i ? i->text(QAccessible::Name) : QString();
}

// What a finger can press on the screen: buttons, lists, what else a tap
// does something on (a card of the bus chooser), the map, the talk and the
// dialogs that catch every press.
bool is_control(QWidget* w) {
  if (qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QComboBox*>(w) ||
      qobject_cast<const ui::MapView*>(w) || qobject_cast<const ui::DialogueBox*>(w) ||
      qobject_cast<const ui::OverlayDialog*>(w))
    return true;
  QAccessibleInterface* i = reader(w);
  return i && i->actionInterface() &&
         i->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction());
}

bool in_card(const QWidget* w) {
  for (const QWidget* at = w->parentWidget(); at; at = at->parentWidget())
    if (qobject_cast<const ui::CardPanel*>(at)) return true;
  return false;
}

// Every shown control under `root` without a role or a Korean name, and every
// text that does not read as it shows.
std::vector<std::string> unnamed(QWidget* root) {
  std::vector<std::string> faults;
  QList<QWidget*> all = root->findChildren<QWidget*>();
  all.prepend(root);
  for (QWidget* w : all) {
    if (!w->isVisible()) continue;
    QAccessibleInterface* i = reader(w);
    const QString path = widget_path(w, root);
    if (auto* label = qobject_cast<ui::Label*>(w)) {
      QString shown = label->text();
      shown.replace(QLatin1Char('\n'), QLatin1Char(' '));
      if (!shown.trimmed().isEmpty() && (!i || i->role() != QAccessible::StaticText ||
                                         i->text(QAccessible::Name) != shown.simplified()))
        faults.push_back(path.toStdString() + ": not read as it shows");
      continue;
    }
    if (!is_control(w) || w->testAttribute(Qt::WA_TransparentForMouseEvents)) continue;
    const QString name = i ? i->text(QAccessible::Name) : QString();
    if (!i || i->role() == QAccessible::NoRole || i->role() == QAccessible::Client)
      faults.push_back(path.toStdString() + ": no role");
    if (!korean(name))
      faults.push_back(path.toStdString() + ": named \"" + name.toStdString() + "\"");
    if (in_card(w) && !name.contains(QStringLiteral(", ")))
      faults.push_back(path.toStdString() + ": \"" + name.toStdString() + "\" names no card");
  }
  return faults;
}

void expect_named(QWidget* root, const std::string& what) {
  expect_no_faults(unnamed(root), what);
}

class EveryControlIsNamed : public testing::TestWithParam<Grown> {};

TEST_P(EveryControlIsNamed, OnEveryPageAndDialog) {
  look_at_every_screen(
      GetParam(), {393, 851},
      {expect_named, [](EveryScreen& s, const std::string& what) { expect_named(s.w.get(), what); },
       [](EveryScreen&, ui::OptionList* list, const std::string& what) {
         // The opened list reads its rows.
         QAccessibleInterface* rows = reader(list->view());
         ASSERT_NE(rows, nullptr) << what;
         EXPECT_EQ(rows->role(), QAccessible::List) << what;
         for (int r = 0; r < list->count(); ++r)
           EXPECT_EQ(rows->child(r)->text(QAccessible::Name), list->itemText(r))
               << what << ", row " << r;
       }});
}

std::string company_name(const testing::TestParamInfo<Grown>& company) {
  return company.param == Grown::no ? "new" : "grown";
}

INSTANTIATE_TEST_SUITE_P(Reader, EveryControlIsNamed, testing::Values(Grown::no, Grown::yes),
                         company_name);

TEST(Reader, TheShellSaysWhatEachControlIsAndWhichIsChosen) {
  PageScreen s([](Company& c) { c.g.money = 1'234'567; }, {393, 851});
  s.w->status_bar->pick_speed(2);
  s.w->update_hud();
  QAccessibleInterface* money = reader(s.w->status_bar->money_chip());
  EXPECT_EQ(money->role(), QAccessible::Button);
  EXPECT_EQ(money->text(QAccessible::Name), QStringLiteral("자금 1,234,567원"));
  EXPECT_EQ(money->text(QAccessible::Description), QStringLiteral("장부 열기"));

  const QStringList speeds{"정지", "속도 1배", "속도 2배", "속도 4배"};
  for (int i = 0; i < 4; ++i) {
    QAccessibleInterface* b = reader(s.w->status_bar->speed_buttons()[static_cast<size_t>(i)]);
    EXPECT_EQ(b->text(QAccessible::Name), speeds[i]);
    EXPECT_EQ(b->state().selected, i == 2) << i;
  }
  EXPECT_EQ(name_of(s.w->status_bar->help_button()), QStringLiteral("도움말"));

  s.open("fleet");
  for (const char* tab : {"map", "contracts", "fleet", "staff"}) {
    QAccessibleInterface* t = reader(s.w->tab_buttons[QString::fromUtf8(tab)]);
    EXPECT_EQ(t->role(), QAccessible::PageTab) << tab;
    EXPECT_EQ(t->state().selected, std::string(tab) == "fleet") << tab;
  }
  EXPECT_EQ(reader(s.w->tab_buttons[QStringLiteral("fleet")])->text(QAccessible::Name),
            QStringLiteral("차량"));
}

// "매각, 1호차 중형버스": the reader says which bus a card's button acts on,
// and its press sells that bus as a tap does.
TEST(Reader, ACardsButtonsNameTheirCardAndPressAsATapDoes) {
  PageScreen s([](Company& c) {
    c.bus_with_driver("mid");
    c.bus("mini");
  });
  s.open("fleet");
  Panel* second = cards(s.list())[1];
  Button* sell = button(second, QStringLiteral("매각"));
  ASSERT_NE(sell, nullptr);
  EXPECT_EQ(name_of(sell), QStringLiteral("매각, 2호차 미니버스"));
  QAccessibleInterface* choice = reader(second->findChild<OptionList*>());
  EXPECT_EQ(choice->role(), QAccessible::ComboBox);
  EXPECT_EQ(choice->text(QAccessible::Name), QStringLiteral("기사, 2호차 미니버스"));
  EXPECT_EQ(choice->text(QAccessible::Value), QStringLiteral("없음"));
  EXPECT_EQ(reader(second)->text(QAccessible::Name), QStringLiteral("2호차 미니버스"));

  const int sold = s.game->buses[1].id;
  QAccessibleActionInterface* press = reader(sell)->actionInterface();
  ASSERT_NE(press, nullptr);
  ASSERT_TRUE(press->actionNames().contains(QAccessibleActionInterface::pressAction()));
  press->doAction(QAccessibleActionInterface::pressAction());
  // The sale asks first; the reader confirms it as a tap does.
  ASSERT_NE(s.dialog(), nullptr);
  reader(s.dialog()->ok_button())->actionInterface()->doAction(
      QAccessibleActionInterface::pressAction());
  ASSERT_EQ(s.game->buses.size(), 1u);
  EXPECT_NE(s.game->buses.front().id, sold);
}

// A card that a tap picks (the bus chooser's) is read as a button named by
// what it shows, and the reader's press picks it.
TEST(Reader, AChoosersCardIsAButtonThatPicksItsBus) {
  PageScreen s([](Company& c) {
    c.bus_with_driver("mid");
    c.bus("mini");
  });
  int picked = -1;
  OverlayDialog* chooser =
      ui::choose_bus(s.w.get(), *s.game, {s.game->buses[0].id, s.game->buses[1].id},
                     [&picked](int id) { picked = id; });
  s.settle();
  const QList<ui::CardPanel*> choices = chooser->findChildren<ui::CardPanel*>();
  ASSERT_EQ(choices.size(), 2);
  QAccessibleInterface* second = reader(choices[1]);
  EXPECT_EQ(second->role(), QAccessible::Button);
  EXPECT_EQ(second->text(QAccessible::Name),
            QString::fromStdString(s.game->bus_status_text(s.game->buses[1])));
  second->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(picked, s.game->buses[1].id);
  EXPECT_TRUE(chooser->is_closing());
}

// The talk reads who speaks and what they say, and the reader's press goes on
// as a tap does.
TEST(Reader, TheTalkReadsItsLineAndGoesOnWhenPressed) {
  PageScreen s(nullptr, {393, 851});
  ui::DialogueBox* box = s.w->dialog;
  ASSERT_TRUE(box->is_showing());
  QAccessibleInterface* talk = reader(box);
  EXPECT_EQ(talk->role(), QAccessible::Dialog);
  EXPECT_EQ(talk->text(QAccessible::Name),
            QString::fromStdString(s.game->manager.name) + QStringLiteral(": ") + box->line_text());
  const QString first = box->line_text();
  for (int press = 0; press < 2 && box->line_text() == first; ++press)
    talk->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_NE(box->line_text(), first);
}

}  // namespace
