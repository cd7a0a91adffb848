// Pictures of the books: the ledger of a new company (empty), after three and
// after sixty days of play, upright and on its side, at the desktop's sizes and
// every phone's; and the fleet page with what each bus earned.
//
// The file's name makes these run after every other picture: the map behind
// the dialog draws place names through a shared cache, and sizes no other
// picture uses must not change what the others find in it.
#include "game.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <sstream>

#include "basic/overlay_dialog.h"
#include "basic/scroll_indicator.h"
#include "big_company.h"
#include "dialogue/dialogue_box.h"
#include "ledger/ledger_view.h"
#include "played.h"
#include "shell/main_screen.h"
#include "shell/status_bar.h"
#include "shots.h"

namespace {

struct Window {
  QSize size;
  const char* name;
};
const Window WINDOWS[] = {
    {{540, 960}, "portrait"}, {{1280, 720}, "landscape"},  {{320, 568}, "320x568"},
    {{568, 320}, "568x320"},  {{1920, 1080}, "1920x1080"}, {{393, 851}, "393x851"},
    {{360, 640}, "360x640"},  {{851, 393}, "851x393"},
};

void settle() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
}

// The screen over a company played for `days` day ends, its talk done.
struct Played {
  QTemporaryDir dir;
  std::ostringstream out;
  std::unique_ptr<nw::Game> game;
  std::unique_ptr<nw::ui::MainScreen> w;

  Played(int days, QSize size) {
    const std::string path = dir.filePath(QStringLiteral("save.json")).toStdString();
    EXPECT_TRUE(
        nw::test::save_company(path, [days](nw::Game& g) { nw::test::play_days(g, 7, days); }));
    game = std::make_unique<nw::Game>(path);
    // The afternoon's minutes draw breakdowns and remarks: the same ones at
    // every run.
    game->rng.seed(11);
    game->save_path = path;
    game->out = &out;
    w = std::make_unique<nw::ui::MainScreen>(*game);
    // The frames the timer runs between the pictures take no time, so what a
    // picture shows does not hang on how fast the machine took the others.
    w->frames.clock_ns = [] { return qint64{0}; };
    w->dialog->set_clock([] { return qint64{0}; });
    nw::ui::ScrollIndicator::set_clock([] { return qint64{0}; });
    w->resize(size);
    w->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    w->status_bar->pick_speed(0);
    w->step_frame(0.0);
    settle();
  }
  // The running day's trips until 14:00 paid, so today's row has figures.
  void afternoon() {
    while (game->minute < 14 * 60) game->_step_minute();
    w->step_frame(0.0);
    settle();
  }
  void save(const std::string& what, const Window& win) {
    settle();
    nw::shots::save(*w, QString::fromStdString("ledger_" + what + "_" + win.name));
  }
};

}  // namespace

TEST(LedgerShots, EmptyAfterThreeDaysAndAfterSixty) {
  for (const Window& win : WINDOWS) {
    for (int days : {0, 3, 60}) {
      Played p(days, win.size);
      p.afternoon();
      p.w->show_ledger();
      p.save(days == 0 ? std::string("empty") : std::to_string(days) + "_days", win);
      if (days == 60) {
        // The figures under the chart, scrolled to the week's totals.
        auto* d = nw::ui::OverlayDialog::top(p.w.get());
        ASSERT_NE(d, nullptr);
        auto* view = qobject_cast<nw::ui::LedgerView*>(d->content());
        ASSERT_NE(view, nullptr);
        QScrollArea* scroll = view->scroll();
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        p.save("60_days_rows", win);
      }
    }
  }
}

TEST(LedgerShots, TheFleetWithEachBusEarnings) {
  for (const Window& win : {WINDOWS[0], WINDOWS[1]}) {
    Played p(3, win.size);
    p.game->minute = 600;
    for (int m = 0; m < 4 * 60; ++m) p.game->_step_minute();  // a morning's trips paid
    p.w->show_page(QStringLiteral("fleet"));
    p.w->step_frame(0.0);
    p.save("fleet_earnings", win);
  }
}
