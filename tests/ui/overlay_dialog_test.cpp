// The in-window dialogs: their buttons, their size, modality through real
// events, Escape and Tab.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QPointer>
#include <QScrollBar>
#include <QScroller>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "basic/button.h"
#include "basic/overlay_dialog.h"
#include "basic/theme.h"

using namespace nw::ui;

namespace {

// A window standing in for the game's screen: a theme, and a button filling
// it that must never hear a press while a dialog is open.
struct Screen {
  // Declared before the window so that it outlives it: the button is built with this theme and is
  // destroyed with the window.
  Theme theme;
  QWidget w;
  Button* under = nullptr;
  int under_clicks = 0;

  explicit Screen(QSize size = {540, 960}, double scale = 2.0 / 3) {
    theme.set_scale(scale);
    theme.attach(&w);
    auto* list = new QVBoxLayout(&w);
    // No margins here and an expanding button below leave no gap at the edges. A press at (10, 10)
    // therefore lands on the button unless something covers it, which is what gives the click
    // count its meaning.
    list->setContentsMargins(0, 0, 0, 0);
    under = new Button(theme, QStringLiteral("아래"));
    under->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    QObject::connect(under, &QAbstractButton::clicked, [this] { ++under_clicks; });
    list->addWidget(under);
    w.resize(size);
    w.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
  }
  // The click goes to the native window and not to a widget, so hit-testing decides who receives
  // it. Sent straight to a widget, it would pass by an open dialog and prove nothing about
  // modality.
  void click(QPoint at) { QTest::mouseClick(w.windowHandle(), Qt::LeftButton, {}, at); }
  void click(QWidget* target) {
    click(target->mapTo(&w, QPoint(target->width() / 2, target->height() / 2)));
  }
};

// Without a running event loop, objects given to deleteLater stay alive until this is called.
// Tests call it before they check that a dialog is really gone.
void flush_deletes() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

TEST(OverlayDialog, ConfirmRunsItsActionOnceAndGoes) {
  Screen screen;
  int confirmed = 0;
  // The QPointer turns null when the dialog is destroyed, so the later check never touches a dead
  // object.
  QPointer<OverlayDialog> d =
      OverlayDialog::confirm(&screen.w, QStringLiteral("계약 해지"), QStringLiteral("해지할까요?"),
                             QStringLiteral("해지"), QStringLiteral("취소"), [&] { ++confirmed; });
  ASSERT_TRUE(d);
  EXPECT_EQ(d->title_label()->text(), QStringLiteral("계약 해지"));
  EXPECT_EQ(d->message_label()->text(), QStringLiteral("해지할까요?"));
  EXPECT_EQ(d->ok_button()->text(), QStringLiteral("해지"));
  ASSERT_NE(d->cancel_button(), nullptr);
  EXPECT_EQ(OverlayDialog::top(&screen.w), d);

  screen.click(d->ok_button());
  EXPECT_EQ(confirmed, 1);
  // The dialog must stop being the top one as soon as it is clicked, while its destruction is
  // still waiting for flush_deletes.
  EXPECT_EQ(OverlayDialog::top(&screen.w), nullptr);
  flush_deletes();
  EXPECT_FALSE(d);
  EXPECT_EQ(screen.under_clicks, 0);
}

TEST(OverlayDialog, CancelCloseMarkAndEscapeOnlyClose) {
  enum How { cancel, close_mark, escape };
  for (How how : {cancel, close_mark, escape}) {
    Screen screen;
    int confirmed = 0;
    QPointer<OverlayDialog> d = OverlayDialog::confirm(
        &screen.w, QStringLiteral("새 게임"), QStringLiteral("다시 시작할까요?"),
        QStringLiteral("새로 시작"), QStringLiteral("취소"), [&] { ++confirmed; });
    // The spy has to be in place before the dialog is closed. An exact count of one also catches a
    // signal sent twice.
    QSignalSpy closed(d.data(), &OverlayDialog::closed);
    if (how == cancel) screen.click(d->cancel_button());
    if (how == close_mark) screen.click(d->close_mark());
    if (how == escape) QTest::keyClick(screen.w.windowHandle(), Qt::Key_Escape);
    EXPECT_EQ(closed.count(), 1) << how;
    flush_deletes();
    EXPECT_FALSE(d) << how;
    EXPECT_EQ(confirmed, 0) << how;
  }
}

TEST(OverlayDialog, WithoutCancelTextThereIsOneButton) {
  Screen screen;
  OverlayDialog* d = OverlayDialog::confirm(&screen.w, QStringLiteral("하늘공항"),
                                            QStringLiteral("아직 열 수 없어요"),
                                            QStringLiteral("확인"), QString(), nullptr);
  // Callers must expect null here when a dialog has no cancel button.
  EXPECT_EQ(d->cancel_button(), nullptr);
  screen.click(d->ok_button());  // no action given: just closes
  EXPECT_EQ(OverlayDialog::top(&screen.w), nullptr);
}

TEST(OverlayDialog, PressesAroundTheFrameReachNothingBeneath) {
  Screen screen;
  OverlayDialog* d =
      OverlayDialog::confirm(&screen.w, QStringLiteral("제목"), QStringLiteral("본문"),
                             QStringLiteral("확인"), QStringLiteral("취소"), nullptr);
  // Both points are near corners of the 540 × 960 window. A frame kept to three quarters is at
  // most 405 wide and starts at about x 67, so x 10 and x 530 are outside it.
  screen.click(QPoint(10, 10));
  screen.click(QPoint(530, 950));
  EXPECT_EQ(screen.under_clicks, 0);
  EXPECT_EQ(OverlayDialog::top(&screen.w), d);  // and the dialog stays
  d->close_dialog();
  // No flush_deletes comes first: closing alone must give the window back its presses. This click
  // also shows that the same point does reach the button once no dialog is there.
  screen.click(QPoint(10, 10));
  EXPECT_EQ(screen.under_clicks, 1);
}

TEST(OverlayDialog, SizeIsAskedInLayoutPixelsAndKeptWithinThreeQuarters) {
  // `asked` is the body in layout pixels, while `window` and `frame` are in window pixels. At
  // scale 1.0 a body 680 wide gives 680 + 6 + 6 = 692.
  struct Case {
    QSize window;
    double scale;
    QSizeF asked;
    QSize frame;  // body plus 6 at the sides and below, 44 on top (layout px × scale)
  };
  const Case cases[] = {
      // Fits: a 427 × 467 body; the 44 on top grow to hold a close mark of
      // 44 logical px, a thumb's size (50 in all with the rims).
      {{720, 1280}, 2.0 / 3, {640, 700}, {434, 516}},
      // At full size too the close mark is a thumb's 44 high, not 40.
      {{1080, 1920}, 1.0, {680, 700}, {692, 754}},
      {{400, 300}, 1.0, {640, 300}, {300, 225}},      // three quarters of the window
      {{540, 960}, 2.0 / 3, {640, 700}, {405, 516}},  // three quarters of its width
  };
  for (const Case& c : cases) {
    Screen screen(c.window, c.scale);
    auto* content = new QWidget();
    OverlayDialog* d = OverlayDialog::show_content(&screen.w, QStringLiteral("계약 전 버스 일정"),
                                                   content, QStringLiteral("닫기"), c.asked);
    // Width and height are limited separately. In the 540 × 960 window the width is cut to 405,
    // but the height of 516 is below its limit of 720 and stays.
    EXPECT_EQ(d->frame()->size(), c.frame) << c.window.width();
    EXPECT_EQ(d->frame()->geometry().center(), screen.w.rect().center()) << c.window.width();
    EXPECT_EQ(d->content(), content);
    d->close_dialog();
  }
}

TEST(OverlayDialog, ALongMessageGrowsTheDialogBeforeItScrolls) {
  // At scale 1.0 layout pixels equal window pixels, so the bounds below need no conversion.
  Screen screen({1080, 1920}, 1.0);
  QString text;
  for (int i = 0; i < 12; ++i)
    text +=
        QStringLiteral("열면 이 구역의 계약 제안이 들어오고, 근처 버스는 이 영업소로 돌아와요. ");
  OverlayDialog* d =
      OverlayDialog::confirm(&screen.w, QStringLiteral("푸른신도시"), text,
                             QStringLiteral("영업소 개설"), QStringLiteral("취소"), nullptr);
  EXPECT_GT(d->frame()->height(), 300 + 50);
  // The upper bound is 1440, so the text has room to grow without scrolling.
  EXPECT_LE(d->frame()->height(), 1920 * 3 / 4);
  // Every line of the message is inside the body.
  const QRect msg =
      QRect(d->message_label()->mapTo(d->frame(), QPoint(0, 0)), d->message_label()->size());
  // Both positions are mapped into the frame, since the label and the button need not share a
  // parent.
  EXPECT_LE(msg.bottom(), d->ok_button()->mapTo(d->frame(), QPoint(0, 0)).y());
  // The height of wrapped text depends on its width. A label lower than heightForWidth gives would
  // cut off its last lines.
  EXPECT_EQ(d->message_label()->height(),
            d->message_label()->heightForWidth(d->message_label()->width()));
}

// A message longer than three quarters of the window scrolls inside the
// body: under a mouse drag too, and nothing beneath hears it.
TEST(OverlayDialog, AMouseDragScrollsALongMessage) {
  Screen screen;
  QString text;
  for (int i = 0; i < 100; ++i) text += QStringLiteral("근처 버스는 이 영업소로 돌아와요. ");
  OverlayDialog* d =
      OverlayDialog::confirm(&screen.w, QStringLiteral("푸른신도시"), text,
                             QStringLiteral("영업소 개설"), QStringLiteral("취소"), nullptr);
  // The scroll range is known only once the layout has settled.
  QCoreApplication::processEvents();
  auto* view = d->body()->findChild<QAbstractScrollArea*>();
  ASSERT_NE(view, nullptr);
  // Without a range to scroll, the drag would have nothing to move and the checks after it would
  // mean nothing.
  ASSERT_GT(view->verticalScrollBar()->maximum(), 0);
  QScroller* scroller = QScroller::scroller(view->viewport());
  QWindow* window = screen.w.windowHandle();
  // Starting 150 px down the label leaves room for the drag: eight moves of 15 px go up 120 px, to
  // 30 px below where its top was.
  QPoint at = d->message_label()->mapTo(&screen.w, QPoint(d->message_label()->width() / 2, 150));
  QTest::mousePress(window, Qt::LeftButton, {}, at);
  for (int step = 0; step < 8; ++step) {
    at.ry() -= 15;
    QTest::mouseMove(window, at);
  }
  // This is checked before the release, because letting go ends the Dragging state.
  EXPECT_EQ(scroller->state(), QScroller::Dragging);
  QTest::mouseRelease(window, Qt::LeftButton, {}, at);
  // finalPosition is where the scroll will come to rest, so there is no need to wait for the
  // animation. Dragging upwards moves the content on, hence a positive y.
  EXPECT_GT(scroller->finalPosition().y(), 0);
  scroller->stop();
  EXPECT_EQ(screen.under_clicks, 0);
  EXPECT_FALSE(d->is_closing());
}

TEST(OverlayDialog, EscapeClosesOnlyTheTopDialog) {
  Screen screen;
  QPointer<OverlayDialog> lower =
      OverlayDialog::confirm(&screen.w, QStringLiteral("아래"), QStringLiteral("1"),
                             QStringLiteral("확인"), QString(), nullptr);
  QPointer<OverlayDialog> upper =
      OverlayDialog::confirm(&screen.w, QStringLiteral("위"), QStringLiteral("2"),
                             QStringLiteral("확인"), QString(), nullptr);
  EXPECT_EQ(OverlayDialog::top(&screen.w), upper);
  QTest::keyClick(screen.w.windowHandle(), Qt::Key_Escape);
  // The upper dialog has not been flushed yet, so top() must already pass over a dialog that is
  // closing.
  EXPECT_EQ(OverlayDialog::top(&screen.w), lower);
  // Key_Back is the back key of Android devices and must close a dialog just as Escape does.
  QTest::keyClick(screen.w.windowHandle(), Qt::Key_Back);
  EXPECT_EQ(OverlayDialog::top(&screen.w), nullptr);
}

TEST(OverlayDialog, TabStaysInsideTheTopDialog) {
  Screen screen;
  // If the button beneath could not take focus, Tab would have nowhere to escape to and the test
  // would pass for nothing.
  screen.under->setFocusPolicy(Qt::StrongFocus);  // something focusable beneath
  OverlayDialog* d =
      OverlayDialog::confirm(&screen.w, QStringLiteral("제목"), QStringLiteral("본문"),
                             QStringLiteral("확인"), QStringLiteral("취소"), nullptr);
  EXPECT_EQ(QApplication::focusWidget(), d->ok_button());
  // Five presses are more than the OK button, the cancel button and the close mark together, so
  // focus must come round again instead of leaving the dialog.
  for (int i = 0; i < 5; ++i) {
    QTest::keyClick(screen.w.windowHandle(), Qt::Key_Tab);
    EXPECT_TRUE(d->isAncestorOf(QApplication::focusWidget())) << i;
  }
  QTest::keyClick(screen.w.windowHandle(), Qt::Key_Backtab);
  EXPECT_TRUE(d->isAncestorOf(QApplication::focusWidget()));
  // Enter presses the focused button.
  d->cancel_button()->setFocus();
  // Focus was moved off the OK button, where it started. If Return pressed OK whatever had the
  // focus, this count would stay at 0.
  QSignalSpy cancelled(d->cancel_button(), &QAbstractButton::clicked);
  QTest::keyClick(screen.w.windowHandle(), Qt::Key_Return);
  EXPECT_EQ(cancelled.count(), 1);
}

TEST(OverlayDialog, ResizingTheWindowKeepsItCentredAndWithin) {
  // The dialog starts at 692 × 754, well inside the limits of 810 × 1440, so only the resize below
  // makes it shrink.
  Screen screen({1080, 1920}, 1.0);
  OverlayDialog* d = OverlayDialog::show_content(&screen.w, QStringLiteral("일정"), new QWidget(),
                                                 QStringLiteral("닫기"), {680, 700});
  screen.w.resize(600, 500);
  // The dialog itself covers the whole window and only its frame is limited. If it did not follow
  // the resize, presses beside it could reach what lies beneath.
  EXPECT_EQ(d->geometry(), screen.w.rect());
  // Three quarters of 600 × 500 is 450 × 375.
  EXPECT_LE(d->frame()->width(), 450);
  EXPECT_LE(d->frame()->height(), 375);
  EXPECT_EQ(d->frame()->geometry().center(), screen.w.rect().center());
}
