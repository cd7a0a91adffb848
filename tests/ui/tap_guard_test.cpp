// A tap never falls through a layer that closes: the second tap of a quick
// double tap on a talk or a dialog does nothing to what lay beneath it, and a
// tap a moment later does what it always did.
#include <QPushButton>
#include <QSignalSpy>

#include "basic/overlay_dialog.h"
#include "basic/tap_guard.h"
#include "page_screen.h"
#include "timed_taps.h"

using namespace nw;
using namespace nw::test;
using nw::ui::TAP_GUARD_MS;

namespace {

struct Beneath {
  const char* page;
  const char* button;
};

void PrintTo(const Beneath& b, std::ostream* os) {
  *os << b.button << " on the " << b.page << " page";
}

// The buttons a tap meant for a talk would cost the most on.
const Beneath BENEATH[] = {{"staff", "해고"}, {"fleet", "매각"}, {"contracts", "계약하기"}};

// Milliseconds from the first press to the second: a double click as Qt
// counts one, and the slower double tap that fired a driver.
const int GAPS[] = {150, 400};

class ClosingTalk : public testing::TestWithParam<Beneath> {};

TEST_P(ClosingTalk, ADoubleTapOverAButtonChangesNothing) {
  const Beneath& b = GetParam();
  PageScreen s(
      [](Company& c) {
        c.bus_with_driver("mid");
        c.g.offers.push_back(c.offer({{"apt1", "co1", 450}, {"co1", "apt1", 1080}}));
      },
      {393, 851});
  s.open(b.page);
  s.frame();
  Button* target = button(s.page(), QString::fromUtf8(b.button));
  ASSERT_NE(target, nullptr);
  s.w->list_page(s.w->current)->scroll()->ensureWidgetVisible(target, 0, 0);
  s.settle();
  const QPoint at = target->mapTo(s.w.get(), target->rect().center());
  QSignalSpy pressed(target, &QAbstractButton::pressed);
  const Books before = books(*s.game);
  const size_t toasts = s.toasts.size();

  TimedTaps taps(s.w->windowHandle());
  for (int gap : GAPS) {
    s.w->dialog->push({s.game->manager_line("normal", "잠깐만요!")});
    s.frame(5.0);  // the line is all shown: the next tap closes it
    ASSERT_TRUE(s.w->dialog->is_showing());
    taps.tap(at);
    EXPECT_FALSE(s.w->dialog->is_showing()) << gap;
    taps.wait(gap - 80);
    // The frames run as the time passes: after 0.3 s the box is gone.
    s.frame(gap / 1000.0);
    EXPECT_EQ(s.w->dialog->isVisible(), gap < 300) << gap;
    taps.tap(at);
    s.frame();
    EXPECT_FALSE(s.w->dialog->is_showing()) << gap;
    EXPECT_EQ(pressed.count(), 0) << gap;
    EXPECT_TRUE(books(*s.game) == before) << gap;
    EXPECT_EQ(OverlayDialog::top(s.w.get()), nullptr) << gap;
    EXPECT_EQ(s.toasts.size(), toasts) << gap;
    taps.wait(1000);
    s.frame(1.0);
  }

  // A tap once the guard is over reaches the button as before.
  taps.tap(at);
  EXPECT_EQ(pressed.count(), 1);
}

INSTANTIATE_TEST_SUITE_P(TapGuard, ClosingTalk, testing::ValuesIn(BENEATH));

// A window with a button under a confirmation whose confirm button lies
// right over it.
struct DialogOverButton {
  QWidget root;
  QPushButton* beneath = new QPushButton(QStringLiteral("해고"), &root);
  OverlayDialog* dialog = nullptr;
  int confirmed = 0;

  DialogOverButton() {
    root.resize(540, 960);
    root.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&root));
    dialog = OverlayDialog::confirm(&root, QStringLiteral("구매"), QStringLiteral("살까요?"),
                                    QStringLiteral("구매"), QStringLiteral("취소"),
                                    [this] { ++confirmed; });
    beneath->setGeometry(QRect(ok_point() - QPoint(40, 20), QSize(80, 40)));
  }
  QPoint ok_point() const {
    return dialog->ok_button()->mapTo(&root, dialog->ok_button()->rect().center());
  }
};

TEST(TapGuard, ADoubleTapOnAConfirmButtonConfirmsOnceAndPressesNothingBeneath) {
  for (int gap : GAPS) {
    DialogOverButton s;
    const QPoint at = s.ok_point();
    QSignalSpy pressed(s.beneath, &QAbstractButton::pressed);
    TimedTaps taps(s.root.windowHandle());
    taps.tap(at);
    EXPECT_EQ(s.confirmed, 1) << gap;
    EXPECT_EQ(OverlayDialog::top(&s.root), nullptr) << gap;
    taps.wait(gap - 80);
    taps.tap(at);
    EXPECT_EQ(pressed.count(), 0) << gap;
    EXPECT_EQ(s.confirmed, 1) << gap;

    // Just past the guard, counted from the lift of the tap that closed it.
    taps.wait(TAP_GUARD_MS - gap + 1);
    taps.tap(at);
    EXPECT_EQ(pressed.count(), 1) << gap;
  }
}

// The rest of a held press goes with it: a finger that came down in the guard
// and is lifted after it clicks nothing, and a drag from it moves nothing.
TEST(TapGuard, APressInTheGuardIsDroppedToItsRelease) {
  DialogOverButton s;
  const QPoint at = s.ok_point();
  QSignalSpy clicked(s.beneath, &QAbstractButton::clicked);
  TimedTaps taps(s.root.windowHandle());
  taps.tap(s.dialog->close_mark()->mapTo(&s.root, s.dialog->close_mark()->rect().center()));
  taps.wait(100);
  taps.press(at);
  taps.wait(TAP_GUARD_MS + 500);
  EXPECT_FALSE(s.beneath->isDown());
  taps.release(at);
  EXPECT_EQ(clicked.count(), 0);
  EXPECT_EQ(s.confirmed, 0);
}

// A finger, as a phone delivers it: Qt turns the tap into mouse events, and
// those are dropped the same way.
TEST(TapGuard, AFingersSecondTapIsDroppedToo) {
  Game game;
  QWidget root;
  root.resize(540, 960);
  auto* beneath = new QPushButton(QStringLiteral("매각"), &root);
  beneath->setGeometry(100, 100, 200, 100);
  auto* box = new ui::DialogueBox(game, &root);
  root.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&root));
  const std::unique_ptr<QPointingDevice> finger(QTest::createTouchDevice());
  QSignalSpy pressed(beneath, &QAbstractButton::pressed);
  box->push({game.manager_line("normal", "네")});
  box->step_frame(1.0);

  const QPoint at(200, 150);
  for (int tap = 0; tap < 2; ++tap) {
    QTest::touchEvent(&root, finger.get()).press(0, at, &root);
    QTest::touchEvent(&root, finger.get()).release(0, at, &root);
    box->step_frame(0.4);
  }
  EXPECT_FALSE(box->isVisible());
  EXPECT_EQ(pressed.count(), 0);
  // The button is where the finger was: the mouse, another device, reaches it.
  QTest::mouseClick(root.windowHandle(), Qt::LeftButton, {}, at);
  EXPECT_EQ(pressed.count(), 1);
}

}  // namespace
