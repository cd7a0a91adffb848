// The game's screen on one of its list pages, driven as a player drives it:
// taps through the window (so hit-testing and overlays count), frames with
// chosen elapsed seconds, and the company in a temporary save file.
#pragma once

#include "game.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QBoxLayout>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>
#include <sstream>

#include "basic/button.h"
#include "basic/label.h"
#include "basic/option_list.h"
#include "basic/overlay_dialog.h"
#include "basic/panel.h"
#include "basic/progress_bar.h"
#include "basic/theme.h"
#include "basic/virtual_column.h"
#include "company.h"
#include "dialogue/dialogue_box.h"
#include "pages/contracts_page.h"
#include "pages/fleet_page.h"
#include "pages/list_page.h"
#include "pages/staff_page.h"
#include "portrait/portrait.h"
#include "shell/main_screen.h"
#include "shell/status_bar.h"
#include "shell/toast.h"

// Readable failures: GoogleTest prints a QString as its text.
inline void PrintTo(const QString& s, std::ostream* os) {
  *os << '"' << s.toStdString() << '"';
}

namespace nw::test {

using ui::Button;
using ui::Label;
using ui::MainScreen;
using ui::OptionList;
using ui::OverlayDialog;
using ui::Panel;

inline QString qs(const std::string& s) {
  return QString::fromStdString(s);
}

// Widgets under `root` that are still shown (a rebuild hides the old ones
// before it destroys them).
template <class W>
QList<W*> live(QWidget* root) {
  QList<W*> out;
  for (W* w : root->findChildren<W*>())
    if (!w->isHidden()) out.push_back(w);
  return out;
}

inline QStringList texts(QWidget* root) {
  QStringList out;
  for (Label* l : live<Label>(root)) out.push_back(l->text());
  return out;
}

inline Label* label(QWidget* root, const QString& text) {
  for (Label* l : live<Label>(root))
    if (l->text() == text) return l;
  return nullptr;
}

inline Label* label_starting(QWidget* root, const QString& prefix) {
  for (Label* l : live<Label>(root))
    if (l->text().startsWith(prefix)) return l;
  return nullptr;
}

inline Button* button(QWidget* root, const QString& text) {
  for (Button* b : live<Button>(root))
    if (b->text() == text) return b;
  return nullptr;
}

inline QStringList option_texts(const OptionList* o) {
  QStringList out;
  for (int i = 0; i < o->count(); ++i) out.push_back(o->itemText(i));
  return out;
}

// The items of a drop-down list as it opens (a long list is filled only
// then); `notes` gets each item's note.
inline QStringList opened_texts(OptionList* o, QStringList* notes = nullptr) {
  o->showPopup();
  QApplication::processEvents();
  const QStringList out = option_texts(o);
  if (notes) {
    notes->clear();
    for (int i = 0; i < o->count(); ++i) notes->push_back(o->item_note(i));
  }
  o->hidePopup();
  QApplication::processEvents();
  return out;
}

// The widget of every row of a page's list that has one now, top to bottom.
inline QList<QWidget*> shown_rows(const ui::VirtualColumn* list) {
  QList<QWidget*> out;
  for (int i : list->made_rows()) out.push_back(list->row_widget(i));
  return out;
}

// What a list holds, top to bottom: a label's text, "[card]" for a card,
// "[row]" for anything else, and "[away]" for a row too far from the view to
// have a widget.
inline QStringList outline(const ui::VirtualColumn* list) {
  QStringList out;
  for (int i = 0; i < list->count(); ++i) {
    QWidget* w = list->row_widget(i);
    if (!w)
      out.push_back(QStringLiteral("[away]"));
    else if (auto* l = qobject_cast<Label*>(w))
      out.push_back(l->text());
    else if (qobject_cast<Panel*>(w))
      out.push_back(QStringLiteral("[card]"));
    else
      out.push_back(QStringLiteral("[row]"));
  }
  return out;
}

// Everything a list shows, row by row and widget by widget: texts, colours,
// enabled states, choices, faces and bars. Two builds of the same game give
// the same description.
inline QStringList describe(const ui::VirtualColumn* list) {
  QStringList out;
  for (int i = 0; i < list->count(); ++i) {
    QWidget* item = list->row_widget(i);
    const ui::VirtualColumn::Row& r = list->rows()[static_cast<size_t>(i)];
    QString line = QStringLiteral("%1/%2 ").arg(r.kind).arg(r.id);
    if (!item) {
      out.push_back(line + QStringLiteral("away"));
      continue;
    }
    if (auto* p = qobject_cast<Panel*>(item))
      line += QStringLiteral("card %1 ").arg(p->accent().name());
    QList<QWidget*> parts = item->findChildren<QWidget*>();
    parts.prepend(item);
    for (QWidget* w : parts) {
      if (w != item && !w->isVisibleTo(item)) continue;
      if (auto* l = qobject_cast<Label*>(w)) {
        line += QStringLiteral("[%1 %2]").arg(l->text(), l->color().name());
      } else if (auto* b = qobject_cast<Button*>(w)) {
        line += QStringLiteral("(%1 %2 %3)")
                    .arg(b->text(), b->isEnabled() ? QStringLiteral("on") : QStringLiteral("off"),
                         b->look(Button::normal).fill.name());
      } else if (auto* o = qobject_cast<OptionList*>(w)) {
        QStringList items;
        for (int k = 0; k < o->count(); ++k)
          items.push_back(o->itemText(k) + (o->item_enabled(k) ? QString() : QStringLiteral("!")));
        line += QStringLiteral("{%1 = %2}").arg(items.join(QLatin1Char('/'))).arg(o->current_id());
      } else if (auto* g = qobject_cast<ui::ProgressBar*>(w)) {
        line += QStringLiteral("<%1 %2>").arg(g->value()).arg(g->fill().fill.name());
      } else if (auto* f = dynamic_cast<ui::Portrait*>(w)) {
        line += QStringLiteral("<face %1>").arg(f->expr);
      }
    }
    out.push_back(line);
  }
  return out;
}

inline QList<Panel*> cards(const ui::VirtualColumn* list) {
  QList<Panel*> out;
  for (QWidget* w : shown_rows(list))
    if (auto* p = qobject_cast<Panel*>(w)) out.push_back(p);
  return out;
}

// The first shown card with a label of this text.
inline Panel* card_with(const ui::VirtualColumn* list, const QString& text) {
  for (Panel* p : cards(list))
    if (label(p, text)) return p;
  return nullptr;
}

// One list page over a game, without the screen around it: a window of its
// own at scale 1, tapped through that window.
struct LonePage {
  ui::Theme theme;
  const ui::Makers make{theme};
  std::unique_ptr<ui::ListPage> page;

  // Shows `made` (made with `make`) and builds it once.
  void show(std::unique_ptr<ui::ListPage> made) {
    page = std::move(made);
    page->resize(540, 960);
    page->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    rebuild();
  }
  void rebuild() {
    page->rebuild();
    settle();
  }
  static void settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
  }
  void click(QWidget* target) {
    ASSERT_NE(target, nullptr);
    page->scroll()->ensureWidgetVisible(target, 0, 0);
    settle();
    QTest::mouseClick(page->windowHandle(), Qt::LeftButton, {},
                      target->mapTo(page.get(), target->rect().center()));
    settle();
  }
};

struct PageScreen {
  QTemporaryDir dir;
  std::ostringstream out;
  std::unique_ptr<Game> game;
  std::unique_ptr<MainScreen> w;
  std::vector<std::vector<DialogueLine>> said;
  std::vector<std::string> toasts;

  // With `setup`, that company is saved first and the start-up loads it;
  // without, the start-up sets up a new game with its opening talk.
  explicit PageScreen(const std::function<void(Company&)>& setup, QSize size = {540, 960}) {
    if (setup) {
      Company c;
      setup(c);
      c.g.save_path = path();
      EXPECT_TRUE(c.g.save_game());
    }
    game = std::make_unique<Game>(path());
    game->save_path = path();
    game->out = &out;
    game->rng.seed(11);
    w = std::make_unique<MainScreen>(*game);
    game->say.connect([this](const std::vector<DialogueLine>& l) { said.push_back(l); });
    game->toast.connect([this](const std::string& t) { toasts.push_back(t); });
    w->resize(size);
    w->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    // The clock stands still unless a test lets it run.
    w->status_bar->pick_speed(0);
  }

  std::string path() const { return dir.filePath(QStringLiteral("save.json")).toStdString(); }

  ui::VirtualColumn* box(const QString& page) const {
    if (page == QStringLiteral("contracts"))
      return w->page_as<nw::ui::ContractsPage>(QStringLiteral("contracts"))->contracts_box;
    if (page == QStringLiteral("fleet"))
      return w->page_as<nw::ui::FleetPage>(QStringLiteral("fleet"))->fleet_box;
    return w->page_as<nw::ui::StaffPage>(QStringLiteral("staff"))->staff_box;
  }
  ui::VirtualColumn* list() const { return box(w->current); }
  QWidget* page() const { return w->pages[w->current]; }

  // Lets the layouts settle and the destroyed widgets go.
  static void settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
  }
  void frame(double dt = 0.0) {
    w->step_frame(dt);
    settle();
  }
  // The tab of `page`, tapped.
  void open(const char* page) {
    click(w->tab_buttons[QString::fromUtf8(page)]);
    settle();
    EXPECT_EQ(w->current, QString::fromUtf8(page));
  }
  // The game changed behind the page's back: the next frame shows it.
  void rebuild() {
    w->refresh_lists();
    settle();
  }
  // A tap on the centre of `target` as the window sees it; a target on a list
  // page is scrolled into view first.
  void click(QWidget* target) {
    ASSERT_NE(target, nullptr);
    if (ui::ListPage* shown = w->list_page(w->current);
        shown && shown->scroll()->widget()->isAncestorOf(target)) {
      shown->scroll()->ensureWidgetVisible(target, 0, 0);
      settle();
    }
    const QPoint at = target->mapTo(w.get(), target->rect().center());
    QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {}, at);
    settle();
  }
  // Opens a drop-down list with a tap and taps its item `index`.
  void pick(OptionList* options, int index) {
    click(options);
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr) << "the list did not open";
    QAbstractItemView* view = options->view();
    const QRect item = view->visualRect(view->model()->index(index, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item.center());
    settle();
    if (QApplication::activePopupWidget()) options->hidePopup();  // a disabled item keeps it open
    settle();
  }
  // Reads every line of the talk on screen to its end with taps, then lets
  // the box's short after-talk pause pass.
  void finish_talk() {
    for (int i = 0; i < 100 && w->dialog->is_showing(); ++i) {
      frame(10.0);
      QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {}, w->rect().center());
      settle();
    }
    EXPECT_FALSE(w->dialog->is_showing());
    frame(0.5);
  }
  // A page of the shown kind, made from nothing over the same game, shown
  // at the size of the screen's page.
  std::unique_ptr<ui::ListPage> fresh_page() const {
    std::unique_ptr<ui::ListPage> made;
    const auto quiet = [](const QString&) {};
    if (w->current == QStringLiteral("contracts"))
      made = std::make_unique<ui::ContractsPage>(*game, w->make, quiet);
    else if (w->current == QStringLiteral("fleet"))
      made = std::make_unique<ui::FleetPage>(*game, w->make, quiet);
    else
      made = std::make_unique<ui::StaffPage>(*game, w->make, quiet);
    made->resize(page()->size());
    made->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(made.get()));
    settle();
    return made;
  }
  // The page as its widgets show it after a rebuild that kept them, and as a
  // page built from nothing shows the same game.
  std::pair<QStringList, QStringList> kept_and_fresh() {
    rebuild();
    const QStringList kept = describe(list());
    const std::unique_ptr<ui::ListPage> fresh = fresh_page();
    fresh->rebuild();
    settle();
    return {kept, describe(fresh->list())};
  }
  // Scrolls the shown page to row `index`.
  void reveal(int index) {
    w->list_page(w->current)->reveal(index);
    settle();
  }
  OverlayDialog* dialog() const { return OverlayDialog::top(w.get()); }
};

}  // namespace nw::test
