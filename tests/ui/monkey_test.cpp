// The whole screen under a long run of random input: taps anywhere and on the
// buttons shown, drags, pinches, the wheel, keys, tabs and dialog buttons, with
// frames of chosen lengths in between. Nothing may crash, and the company must
// keep every invariant after every event.
#include "game.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QPointingDevice>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <iostream>
#include <memory>
#include <random>
#include <sstream>

#include "basic/button.h"
#include "invariants.h"
#include "map/map_view.h"
#include "shell/main_screen.h"

namespace {

using nw::ui::MainScreen;

// One generator drives every choice made here, so a failure can be replayed from its seed as long
// as the screen answers the same way. Each step sends one event and then advances the screen by
// one frame.
class Monkey {
 public:
  explicit Monkey(uint64_t seed) : rng_(seed) {
    game_ = std::make_unique<nw::Game>(dir_.filePath(QStringLiteral("save.json")).toStdString());
    game_->out = &out_;
    // The game draws from its own generator, so the picks made here do not use up its random
    // numbers.
    game_->rng.seed(seed);
    screen_ = std::make_unique<MainScreen>(*game_);
    screen_->resize(540, 960);
    screen_->show();
    // This is EXPECT and not ASSERT because ASSERT returns from the function, which a constructor
    // does not allow.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(screen_.get()));
    touch_ = QTest::createTouchDevice();
  }
  ~Monkey() { delete touch_; }

  nw::Game& game() { return *game_; }

  // One random event, then a frame; returns what it did, for the failure text.
  std::string step() {
    std::string what = event();
    // No event loop runs between steps, so processEvents leaves widgets given to deleteLater
    // alive. The explicit DeferredDelete pass destroys them before the next frame, so each frame
    // runs against what really remains.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    static constexpr double frames[] = {0.0, 1.0 / 60, 1.0 / 60, 0.1, 0.25};
    screen_->step_frame(frames[pick(std::size(frames))]);
    return what;
  }

 private:
  // Both ends of the distribution are included, so pick(5) gives 0 to 4. n must be at least 1,
  // because 0 - 1 wraps round to a huge bound.
  size_t pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng_); }
  int coin(int percent) { return pick(100) < static_cast<size_t>(percent); }
  QPoint anywhere() {
    return {static_cast<int>(pick(static_cast<size_t>(screen_->width()))),
            static_cast<int>(pick(static_cast<size_t>(screen_->height())))};
  }
  QWindow* window() const { return screen_->windowHandle(); }

  std::string event() {
    // An open list is a window of its own, so it is dealt with first, and its clicks use its own
    // handle and coordinates.
    if (QWidget* popup = QApplication::activePopupWidget()) {
      // An open option list: pick something in it, or close it.
      if (coin(60)) {
        const QPoint p(static_cast<int>(pick(static_cast<size_t>(popup->width()))),
                       static_cast<int>(pick(static_cast<size_t>(popup->height()))));
        QTest::mouseClick(popup->windowHandle(), Qt::LeftButton, {}, p);
        return "a pick in an option list";
      }
      QTest::keyClick(popup, Qt::Key_Escape);
      return "escape from an option list";
    }
    // Ten equal chances: a button gets three of them, and each other kind gets one.
    switch (pick(10)) {
      case 0:
      case 1:
      case 2: return button();
      case 3: {
        const QPoint p = anywhere();
        QTest::mouseClick(window(), Qt::LeftButton, {}, p);
        return "a tap anywhere";
      }
      case 4: return drag();
      case 5: return pinch();
      case 6: {
        const QPoint p = anywhere();
        // 120 is one notch of an ordinary wheel. The event goes straight to the child under the
        // point, or to the screen itself where there is none.
        QWheelEvent wheel(p, screen_->mapToGlobal(p), {}, {0, coin(50) ? 120 : -120}, Qt::NoButton,
                          coin(20) ? Qt::ControlModifier : Qt::NoModifier, Qt::NoScrollPhase,
                          false);
        QApplication::sendEvent(screen_->childAt(p) ? screen_->childAt(p) : screen_.get(), &wheel);
        return "the wheel";
      }
      case 7: {
        // Key_4 stands twice, so it comes up two times in seven.
        static constexpr Qt::Key keys[] = {Qt::Key_1, Qt::Key_2,     Qt::Key_3,     Qt::Key_4,
                                           Qt::Key_4, Qt::Key_Space, Qt::Key_Escape};
        QTest::keyClick(window(), keys[pick(std::size(keys))]);
        return "a key";
      }
      case 8: {
        const QList<nw::ui::Button*> tabs = screen_->tab_buttons.values();
        // The tabs are indexed without a check, so there must be at least four.
        QTest::mouseClick(window(), Qt::LeftButton, {},
                          centre(tabs[static_cast<qsizetype>(pick(4))]));
        return "a tab";
      }
      // Twenty steps of 0.25 make 5 seconds, and the invariants are checked only after the whole
      // stretch.
      default: {
        // Long enough for the company to live: a day passes in a few of these.
        for (int i = 0; i < 20; ++i) screen_->step_frame(0.25);
        return "time passing";
      }
    }
  }

  QPoint centre(const QWidget* w) const {
    return w->mapTo(screen_.get(), QPoint(w->width() / 2, w->height() / 2));
  }

  // A button the player can see now: offers, cards, dialogs, the status bar.
  std::string button() {
    QList<QAbstractButton*> shown;
    // findChildren also returns hidden buttons and those in other windows. Clicking one of these
    // through the screen's window would hit something else.
    for (QAbstractButton* b : screen_->findChildren<QAbstractButton*>()) {
      if (b->isVisible() && b->isEnabled() && b->window() == screen_.get()) shown.push_back(b);
    }
    if (shown.isEmpty()) return "no button";
    QAbstractButton* b = shown[static_cast<qsizetype>(pick(static_cast<size_t>(shown.size())))];
    // The text is copied before the click, since the click may rebuild the part of the screen that
    // holds the button.
    const std::string text = b->text().toStdString();
    QTest::mouseClick(window(), Qt::LeftButton, {}, centre(b));
    return "the button \"" + text + "\"";
  }

  std::string drag() {
    const QPoint from = anywhere();
    const QPoint to = anywhere();
    QTest::mousePress(window(), Qt::LeftButton, {}, from);
    // The eighth move lands exactly on `to`: from x 100 to 180 the moves go 110, 120 and so on up
    // to 180.
    for (int i = 1; i <= 8; ++i) QTest::mouseMove(window(), from + (to - from) * i / 8);
    QTest::mouseRelease(window(), Qt::LeftButton, {}, to);
    return "a drag";
  }

  std::string pinch() {
    QWidget* map = screen_->map_view;
    if (!map || !map->isVisible()) return "no map to pinch";
    const QPoint c = map->rect().center();
    // The fingers start 80 px apart. Six moves of 3 px each end at 116 when spreading or 44 when
    // closing, so they never cross.
    const QPoint a = c - QPoint(40, 0), b = c + QPoint(40, 0);
    const int spread = coin(50) ? 3 : -3;
    // The temporary sequence sends its event when the statement ends, so both fingers must be in
    // one statement to arrive together.
    QTest::touchEvent(map, touch_).press(0, a).press(1, b);
    for (int i = 1; i <= 6; ++i) {
      QTest::touchEvent(map, touch_)
          .move(0, a - QPoint(spread * i, 0))
          .move(1, b + QPoint(spread * i, 0));
    }
    QTest::touchEvent(map, touch_)
        .release(0, a - QPoint(spread * 6, 0))
        .release(1, b + QPoint(spread * 6, 0));
    return "a pinch";
  }

  std::mt19937_64 rng_;
  QTemporaryDir dir_;
  std::ostringstream out_;
  // Members are destroyed from the bottom up: the screen goes before the game it refers to, and
  // the game before its output stream and save directory.
  std::unique_ptr<nw::Game> game_;
  std::unique_ptr<MainScreen> screen_;
  QPointingDevice* touch_ = nullptr;
};

TEST(Monkey, TwentyThousandRandomEventsKeepTheCompanySound) {
  // An unset or unreadable variable reads as 0, so it falls back to 20000, as a negative one does.
  const int events = qEnvironmentVariableIntValue("NW_MONKEY_EVENTS") > 0
                         ? qEnvironmentVariableIntValue("NW_MONKEY_EVENTS")
                         : 20000;
  Monkey monkey(20261230);
  int minutes = 0, changes = 0;
  monkey.game().ticked.connect([&] { ++minutes; });
  monkey.game().changed.connect([&] { ++changes; });
  for (int i = 0; i < events; ++i) {
    const std::string what = monkey.step();
    // The first broken invariant ends the test, so the message names the event after which it was
    // first seen.
    if (auto broken = nw::sim::check_invariants(monkey.game())) {
      FAIL() << "after event " << i << " (" << what << "): " << *broken;
    }
  }
  // The run was a game being played, not a screen standing still.
  EXPECT_GT(minutes, events);
  // With 20000 events this asks for more than 200 changes, while the line above asks for more than
  // one game minute per event.
  EXPECT_GT(changes, events / 100);
  // Whole days only: 1440 minutes make a day, so 3000 minutes print as 2.
  std::cerr << minutes / 1440 << " days, " << changes << " changes\n";
}

}  // namespace
