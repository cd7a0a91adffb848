/*
 * Drives a dialogue box the way a player does, with mouse, wheel, touch and key events sent to a
 * real window, and checks the text, page, portrait, hint and geometry it reports. Lines go in
 * through push, frame times fed by hand to step_frame type them out, and a tap first completes the
 * page being typed, then moves to the next page or line. After the last line the box stays up for
 * a short cooldown that swallows input, while the game's dialog_open flag is already down. Because
 * the tests supply the frame times, and the clock where the hint's pulse matters, the expected
 * character counts and alphas are exact numbers. Most interaction tests share one window with
 * widgets under the box, while layout, wrapping and paging use windows of their own sizes.
 */
#include "game.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetricsF>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>
#include <cmath>
#include <limits>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "basic/fonts.h"
#include "dialogue/dialogue_box.h"
#include "portrait/portrait.h"

namespace {

using nw::DialogueLine;
using nw::Person;
using nw::ui::DialogueBox;
using nw::ui::Portrait;

// Builds a line that has a speaker with a non-empty face, so tests name only the parts they care
// about. A line with no speaker at all is made with a bare DialogueLine{} instead.
DialogueLine line(std::string text, std::string name = "zir 실장", std::string expr = "normal") {
  Person who;
  who.name = std::move(name);
  who.face.role = "manager";
  who.face.hair_style = 4;
  DialogueLine l;
  l.who = who;
  l.expr = std::move(expr);
  l.text = std::move(text);
  return l;
}

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// 80 characters, no spaces.
const std::string LONG = repeat("가나다라마바사아자차", 8);

// Counts code points, not UTF-16 units as QString::size() does, so an emoji stored as a surrogate
// pair counts once: "가😀나" has size 4 but 3 characters here.
qsizetype chars(const QString& s) {
  return s.toUcs4().size();
}

// Counts every pointer event that reaches it, by kind.
class Recorder : public QWidget {
 public:
  // Without mouse tracking Qt delivers moves only while a button is held, and a plain hover
  // leaking through the box would go unseen.
  explicit Recorder(QWidget* parent = nullptr) : QWidget(parent) { setMouseTracking(true); }
  std::map<QEvent::Type, int> seen;
  int total() const {
    int n = 0;
    for (const auto& [type, count] : seen) n += count;
    return n;
  }

 protected:
  // Counts before the base class handles the event, then passes it on unchanged. An event the base
  // class ignores goes on to the parent widget, so one input can be counted by both a child
  // recorder and its parent.
  bool event(QEvent* e) override {
    switch (e->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
      case QEvent::Wheel:
      case QEvent::ContextMenu: ++seen[e->type()]; break;
      default: break;
    }
    return QWidget::event(e);
  }
};

// A window with a button and a recorder under the box, as the main screen
// lays its pages under the box. Wide enough that the long line below is one
// page (lines of more pages have their own tests).
struct Stage {
  // Declared before root so that it is destroyed after it: root deletes the box, and the box was
  // given a reference to this game.
  nw::Game game;
  Recorder root;
  QPushButton* button = new QPushButton(QStringLiteral("계약"), &root);
  Recorder* beneath = new Recorder(&root);
  // Created last, so it is stacked above its siblings. Root owns all three children, and the
  // pointers here are only for access.
  DialogueBox* box = new DialogueBox(game, &root);
  int clicks = 0;

  // These points are in window coordinates. Each of the first two lies inside the widget placed in
  // the constructor. The third is in the middle of the panel's height: in a window 800 high the
  // panel spans 470 to 690, clear of both widgets.
  static constexpr QPoint ON_BUTTON{100, 60};
  static constexpr QPoint ON_BENEATH{400, 120};
  static constexpr QPoint ON_PANEL{300, 580};

  Stage() {
    root.resize(1080, 800);
    button->setGeometry(20, 20, 200, 80);
    beneath->setGeometry(300, 20, 250, 250);
    // The lambda captures this, so a Stage has to stay where it was built.
    QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
    root.show();
    // The native window has to exist and be on screen before any input is sent, since
    // windowHandle() is null until then.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&root));
  }
  QWindow* window() { return root.windowHandle(); }
  // Goes through the window rather than straight to a widget, so Qt itself picks the receiver at
  // that point. That choice is what the tests of the box covering its neighbours rely on.
  void click(QPoint at = ON_PANEL, Qt::MouseButton b = Qt::LeftButton) {
    QTest::mouseClick(window(), b, {}, at);
  }
  void wheel(QPoint at) {
    // Takes both the position in the window and the one on the screen. It is sent to the window
    // for the same reason as the clicks, so that the widget under the point is looked up.
    QWheelEvent e(QPointF(at), QPointF(root.mapToGlobal(at)), QPoint(), QPoint(0, 120),
                  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(window(), &e);
  }
  // Every kind of pointer input but a primary press, at one point.
  void everything_but_a_primary_press(QPoint at) {
    click(at, Qt::RightButton);
    click(at, Qt::MiddleButton);
    wheel(at);
    // Moves away and back, so that the second move is a real change of position too.
    QTest::mouseMove(window(), at + QPoint(5, 5));
    QTest::mouseMove(window(), at);
    // A drag with the right button held. Its end, 30 to the right and 10 down, is still inside the
    // widget beneath when it starts at ON_BENEATH: (400, 120) goes to (430, 130).
    QTest::mousePress(window(), Qt::RightButton, {}, at);
    QTest::mouseMove(window(), at + QPoint(30, 10));
    QTest::mouseRelease(window(), Qt::RightButton, {}, at + QPoint(30, 10));
  }
  // Useful only as zero or not zero, since an event passed from the child up to root counts twice.
  // Clicks the button accepts are counted in clicks instead.
  int reached_beneath() const { return root.total() + beneath->total(); }
};

// Frame times in seconds, fed in order, and the number of characters that must be visible after
// the last of them.
struct TimingCase {
  const char* what;
  std::vector<double> frames;
  qsizetype visible;
};

// GoogleTest finds this by argument lookup and prints the case's description instead of its raw
// bytes.
void PrintTo(const TimingCase& c, std::ostream* os) {
  *os << c.what;
}

std::vector<double> frames(int n, double dt) {
  return std::vector<double>(static_cast<size_t>(n), dt);
}

class Typewriter : public testing::TestWithParam<TimingCase> {};

TEST_P(Typewriter, RevealsFortyFiveCharactersASecond) {
  Stage s;
  s.box->push({line(LONG)});
  for (double dt : GetParam().frames) s.box->step_frame(dt);
  EXPECT_EQ(chars(s.box->shown_text()), GetParam().visible);
  // The count alone would accept wrong characters, so the shown text must also be a prefix of the
  // line.
  EXPECT_TRUE(QString::fromStdString(LONG).startsWith(s.box->shown_text()));
}

// At 45 a second, half a second is 22.5 characters, of which 22 show. The fraction has to be kept:
// another half second gives 45, not 44, and another 0.5/45 s gives 23. Ten seconds would be 450,
// capped at the line's 80. Sixty frames of 1/60 may not add up to exactly one second in floating
// point, yet 45 is still expected.
INSTANTIATE_TEST_SUITE_P(
    DialogueBox, Typewriter,
    testing::Values(TimingCase{"nothing before the first frame", {}, 0},
                    TimingCase{"one second at 60 Hz", frames(60, 1.0 / 60), 45},
                    TimingCase{"one second at 50 Hz", frames(50, 0.02), 45},
                    TimingCase{"one half-second frame", {0.5}, 22},
                    TimingCase{"the half character carries over", {0.5, 0.5}, 45},
                    TimingCase{"a tiny frame after the half", {0.5, 0.5 / 45}, 23},
                    TimingCase{"never past the end", {10.0}, 80},
                    TimingCase{"broken frame times are skipped",
                               {std::numeric_limits<double>::quiet_NaN(), -1.0,
                                std::numeric_limits<double>::infinity(), 0.5},
                               22}));

TEST(DialogueBox, SurrogatePairsAreOneCharacterAndNeverSplit) {
  Stage s;
  s.box->push({line("가😀나")});
  QStringList seen;
  for (int i = 0; i < 3; ++i) {
    // Each step is worth exactly one character, so the second one must bring in both halves of the
    // emoji together.
    s.box->step_frame(1.0 / 45);
    seen.push_back(s.box->shown_text());
  }
  EXPECT_EQ(seen,
            (QStringList{QStringLiteral("가"), QStringLiteral("가😀"), QStringLiteral("가😀나")}));
}

TEST(DialogueBox, FirstTapCompletesTheLineAndSecondAdvances) {
  Stage s;
  s.box->push({line("첫째 줄입니다", "김기사"), line("둘째 줄", "박손님")});
  // 0.05 s is 2.25 characters, so two are out and the line is still being typed when the first tap
  // comes.
  s.box->step_frame(0.05);
  EXPECT_EQ(s.box->shown_text(), u"첫째");

  s.click();
  EXPECT_EQ(s.box->shown_text(), u"첫째 줄입니다");
  EXPECT_EQ(s.box->name_text(), u"김기사");

  s.click();
  EXPECT_EQ(s.box->name_text(), u"박손님");
  EXPECT_EQ(s.box->shown_text(), u"");
  // The queue holds only the lines still waiting. The one on show has already been taken out, so
  // it is empty while the last line is typing.
  EXPECT_TRUE(s.box->queue().empty());
}

// The second press of a double click reaches widgets as a double-click event.
TEST(DialogueBox, QuickSecondTapCountsAsATap) {
  Stage s;
  s.box->push({line("하나"), line("둘"), line("셋")});
  // The first press completes "하나" and the second moves on to "둘", which leaves only "셋" waiting.
  // If the double-click event were ignored, "하나" would still be showing with two lines queued.
  QTest::mouseDClick(s.window(), Qt::LeftButton, {}, Stage::ON_PANEL);
  EXPECT_EQ(s.box->shown_text(), u"");  // the second line, still typing
  EXPECT_EQ(s.box->queue().size(), 1u);

  QTest::mouseDClick(s.window(), Qt::RightButton, {}, Stage::ON_PANEL);
  EXPECT_EQ(s.box->shown_text(), u"");
}

TEST(DialogueBox, ThreeLinesKeepTheClockStoppedUntilTheThirdIsDismissed) {
  Stage s;
  EXPECT_FALSE(s.game.dialog_open);
  s.box->push({line("하나", "가"), line("둘", "나"), line("셋", "다")});
  QStringList names;
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(s.game.dialog_open);
    EXPECT_TRUE(s.box->is_showing());
    names.push_back(s.box->name_text());
    // One second is worth 45 characters, far more than these lines have, so the single tap after
    // it advances instead of completing.
    s.box->step_frame(1.0);
    s.click();
  }
  EXPECT_EQ(names, (QStringList{QStringLiteral("가"), QStringLiteral("나"), QStringLiteral("다")}));
  EXPECT_FALSE(s.game.dialog_open);
  EXPECT_FALSE(s.box->is_showing());
  EXPECT_TRUE(s.box->isVisible());  // still catching taps in its cooldown
  EXPECT_FALSE(s.box->panel()->isVisible());
}

TEST(DialogueBox, TapsInTheCooldownAreSwallowedThenReachTheButton) {
  Stage s;
  s.box->push({line("")});
  s.click(Stage::ON_BUTTON);  // an empty line is complete: this tap dismisses it
  EXPECT_FALSE(s.game.dialog_open);
  EXPECT_EQ(s.clicks, 0);

  s.click(Stage::ON_BUTTON);
  // The cooldown outlasts 0.2 s and is over by 0.3 s. The taps before and after this frame must
  // not restart it, or the box would still be up after the next 0.1 s.
  s.box->step_frame(0.2);
  s.click(Stage::ON_BUTTON);
  EXPECT_EQ(s.clicks, 0);
  EXPECT_TRUE(s.box->isVisible());

  s.box->step_frame(0.1);
  EXPECT_FALSE(s.box->isVisible());
  s.click(Stage::ON_BUTTON);
  EXPECT_EQ(s.clicks, 1);
}

TEST(DialogueBox, PushDuringTheCooldownShowsAtOnce) {
  Stage s;
  s.box->push({line("끝")});
  // The first tap completes the line and the second dismisses it, which starts the cooldown.
  s.click();
  s.click();
  ASSERT_FALSE(s.box->is_showing());

  s.box->push({line("하나 더", "박손님")});
  EXPECT_TRUE(s.box->is_showing());
  EXPECT_TRUE(s.box->panel()->isVisible());
  EXPECT_TRUE(s.game.dialog_open);
  EXPECT_EQ(s.box->name_text(), u"박손님");
  s.click();  // no longer swallowed
  EXPECT_EQ(s.box->shown_text(), u"하나 더");
}

TEST(DialogueBox, EmptyPushChangesNothingVisible) {
  Stage s;
  // With the box hidden, an empty push must not start a cooldown either, or the click on the
  // button below would be swallowed.
  s.box->push({});
  EXPECT_FALSE(s.box->isVisible());
  EXPECT_FALSE(s.game.dialog_open);
  s.click(Stage::ON_BUTTON);
  EXPECT_EQ(s.clicks, 1);

  // In the cooldown an empty push restarts it.
  s.box->push({line("")});
  s.click();
  s.box->step_frame(0.2);
  s.box->push({});
  // By now 0.4 s have passed since the line was dismissed, which would have ended the first
  // cooldown. The box is still visible only because the empty push began a new one.
  s.box->step_frame(0.2);
  EXPECT_TRUE(s.box->isVisible());
  s.box->step_frame(0.1);
  EXPECT_FALSE(s.box->isVisible());

  // A later push shows its line with the panel back.
  s.box->push({line("다시")});
  EXPECT_TRUE(s.box->panel()->isVisible());
  EXPECT_TRUE(s.box->is_showing());
}

TEST(DialogueBox, PushWhileShowingOnlyQueues) {
  Stage s;
  s.box->push({line(LONG, "김기사")});
  s.box->step_frame(0.2);
  // Taken while the line is partly typed, so a push that restarted or completed it would change
  // the text.
  const QString before = s.box->shown_text();
  s.box->push({line("나중에", "박손님"), line("그 다음")});
  EXPECT_EQ(s.box->shown_text(), before);
  EXPECT_EQ(s.box->name_text(), u"김기사");
  ASSERT_EQ(s.box->queue().size(), 2u);
  EXPECT_EQ(s.box->queue()[0].text, "나중에");
}

TEST(DialogueBox, OtherPointerInputDoesNothingAndReachesNothingBeneath) {
  Stage s;
  s.box->push({line("아직 읽는 중"), line("다음")});
  for (QPoint at : {Stage::ON_BUTTON, Stage::ON_BENEATH, Stage::ON_PANEL}) {
    s.everything_but_a_primary_press(at);
  }
  // A right or middle click taken for a tap would have completed the line or moved on to the next,
  // so empty text and one waiting line show that none was.
  EXPECT_EQ(s.box->shown_text(), u"");
  EXPECT_EQ(s.box->queue().size(), 1u);
  EXPECT_EQ(s.clicks, 0);
  EXPECT_EQ(s.reached_beneath(), 0);

  // In the cooldown too.
  for (int i = 0; i < 4; ++i) s.click();
  // The four taps completed and left both lines. The checks below mean something only in the
  // cooldown, so the test stops here if it is not in it.
  ASSERT_FALSE(s.box->is_showing());
  ASSERT_TRUE(s.box->isVisible());
  s.everything_but_a_primary_press(Stage::ON_BENEATH);
  EXPECT_EQ(s.reached_beneath(), 0);

  // Once the box is gone the same input does arrive, every kind of it.
  s.box->step_frame(0.3);
  s.everything_but_a_primary_press(Stage::ON_BENEATH);
  for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseMove,
                         QEvent::Wheel, QEvent::ContextMenu}) {
    // Asks the child recorder itself, since root might have received an event from elsewhere. A
    // kind that never arrived reads as 0 through the map's operator[].
    EXPECT_GT(s.beneath->seen[t], 0) << t;
  }
}

TEST(DialogueBox, LineWithoutSpeakerOrTextCompletesAtOnce) {
  Stage s;
  s.box->push({DialogueLine{}, line("다음 줄")});
  EXPECT_EQ(s.box->name_text(), u"");
  EXPECT_EQ(s.box->shown_text(), u"");
  // Looked up by object name, as are the text label and the hint in other tests, so renaming one
  // of these objects breaks the lookup.
  auto* portrait = dynamic_cast<Portrait*>(s.box->findChild<QWidget*>(QStringLiteral("portrait")));
  ASSERT_NE(portrait, nullptr);
  EXPECT_TRUE(portrait->face.empty());
  EXPECT_EQ(portrait->art_id, u"");
  EXPECT_EQ(portrait->expr, u"normal");

  // With no text there is nothing to complete, so a single tap already moves to the next line.
  s.click();
  EXPECT_EQ(s.box->queue().size(), 0u);
  s.box->step_frame(1.0);
  EXPECT_EQ(s.box->shown_text(), u"다음 줄");
}

TEST(DialogueBox, PortraitGetsTheSpeakersFaceExpressionAndArt) {
  Stage s;
  DialogueLine l = line("안녕하세요", "zir 실장", "happy");
  l.who->art = "zir";
  s.box->push({l});
  auto* portrait = dynamic_cast<Portrait*>(s.box->findChild<QWidget*>(QStringLiteral("portrait")));
  ASSERT_NE(portrait, nullptr);
  EXPECT_EQ(portrait->face, l.who->face);
  EXPECT_EQ(portrait->expr, u"happy");
  EXPECT_EQ(portrait->art_id, u"zir");
  EXPECT_GE(portrait->width(), 180);
  EXPECT_EQ(portrait->width(), portrait->height());
}

TEST(DialogueBox, TouchTapAdvancesTheLine) {
  // Static, so the test device is registered once even if the test is repeated in the same
  // process.
  static QPointingDevice* device = QTest::createTouchDevice();
  Stage s;
  s.box->push({line("하나", "가"), line("둘", "나")});
  s.box->step_frame(1.0);
  // Each touch sequence is sent when its temporary is destroyed at the end of the statement, so
  // press and release arrive as two events.
  QTest::touchEvent(&s.root, device).press(0, Stage::ON_PANEL);
  QTest::touchEvent(&s.root, device).release(0, Stage::ON_PANEL);
  EXPECT_EQ(s.box->name_text(), u"나");
}

struct PulseCase {
  qint64 ms;
  double alpha;
};

TEST(DialogueBox, HintIsHiddenWhileTypingThenPulsesWithTheClock) {
  Stage s;
  qint64 now = 0;
  s.box->set_clock([&now] { return now; });
  s.box->push({line("다섯 글자요")});
  // At 393 ms the pulse is at its brightest, so an alpha of 0 here can come only from the line
  // still being typed.
  now = 393;
  s.box->step_frame(0.05);
  EXPECT_EQ(s.box->hint_alpha(), 0.0);

  s.box->step_frame(1.0);  // the frame that reveals the rest
  // These are the start, the quarter, the three quarters and the end of a wave of about 1571 ms
  // that swings between 0.2 and 1.0 around 0.6.
  for (const PulseCase& c :
       {PulseCase{0, 0.6}, PulseCase{393, 1.0}, PulseCase{1178, 0.2}, PulseCase{1571, 0.6}}) {
    now = c.ms;
    s.box->step_frame(0.016);
    EXPECT_NEAR(s.box->hint_alpha(), c.alpha, 1e-3) << c.ms;
  }

  s.click();  // the next (here: no) line hides the hint again for a new line
  s.box->push({line("또")});
  EXPECT_EQ(s.box->hint_alpha(), 0.0);
}

TEST(DialogueBox, AWaitingPageAsksForNoFramesAndPulsesItsHintOnItsOwn) {
  Stage s;
  qint64 now = 0;
  s.box->set_clock([&now] { return now; });
  s.box->push({line("다섯 글자요")});
  EXPECT_TRUE(s.box->animating()) << "typing";
  s.box->step_frame(1.0);  // the page is typed whole
  EXPECT_TRUE(s.box->animating()) << "the next frame shows the hint";
  now = 393;
  s.box->step_frame(0.016);
  EXPECT_NEAR(s.box->hint_alpha(), 1.0, 1e-3);
  // A finished page needs one more frame to light the hint. After that the box stops asking for
  // frames, so the owner need not keep drawing while a player reads.
  EXPECT_FALSE(s.box->animating()) << "only the hint moves now";

  // With no frame at all, the hint goes on following the clock.
  now = 1178;
  // Runs the event loop without calling step_frame, so the alpha can change only through the box's
  // own timing. The fixed clock stands at the low point of the pulse, and the generous limit
  // allows for a slow machine.
  EXPECT_TRUE(QTest::qWaitFor([&] { return std::abs(s.box->hint_alpha() - 0.2) < 1e-3; },
                              20 * DialogueBox::PULSE_MS));

  // The next line types again, with frames.
  s.box->push({line("또")});
  // The shown page is complete, so this tap goes straight to the line just queued.
  s.click();
  EXPECT_EQ(s.box->hint_alpha(), 0.0);
  EXPECT_TRUE(s.box->animating());
}

// The inset is given before scaling, while the window and the expected panel are in final pixels.
// At scale 0.5 an inset of 50 becomes 25, leaving 540 - 50 = 490 of width. The panel's top is the
// window height less 330 times the scale: 960 - 165 = 795.
struct PanelCase {
  QSize window;
  double scale;
  double inset;
  QRect panel;
};

class PanelLayout : public testing::TestWithParam<PanelCase> {};

TEST_P(PanelLayout, SitsAboveTheBottomBetweenTheInsets) {
  const PanelCase& c = GetParam();
  nw::Game game;
  QWidget root;
  root.resize(c.window);
  // Declared after root so that it is destroyed first. Root would otherwise delete this child,
  // which lives on the stack.
  DialogueBox box(game, &root);
  box.set_scale(c.scale);
  box.set_side_insets(c.inset, c.inset);
  EXPECT_EQ(box.geometry(), root.rect());
  EXPECT_EQ(box.panel()->geometry(), c.panel);

  const double s = c.scale;
  const QRect portrait = box.findChild<QWidget*>(QStringLiteral("portrait"))->geometry();
  const QRect text = box.findChild<QWidget*>(QStringLiteral("text_label"))->geometry();
  const QRect hint = box.findChild<QWidget*>(QStringLiteral("hint"))->geometry();
  EXPECT_EQ(portrait.size(), QSize(qRound(180 * s), qRound(180 * s)));
  EXPECT_EQ(portrait.left(), qRound(16 * s));
  EXPECT_NEAR(portrait.center().y(), c.panel.height() / 2.0, 1.0);
  // QRect::right() and bottom() are the last pixel inside, hence the 1 in these sums. The
  // tolerance of one pixel covers rounding at fractional scales.
  EXPECT_NEAR(text.left() - portrait.right() - 1, 16 * s, 1.0);
  EXPECT_NEAR(c.panel.width() - 1 - text.right(), 16 * s, 1.0);
  EXPECT_NEAR(c.panel.height() - 1 - hint.bottom(), 16 * s, 1.0);
  EXPECT_EQ(hint.right(), text.right());
  EXPECT_EQ(text.bottom() + 1, hint.top());
}

INSTANTIATE_TEST_SUITE_P(DialogueBox, PanelLayout,
                         testing::Values(PanelCase{{1080, 1920}, 1.0, 12, {12, 1590, 1056, 220}},
                                         PanelCase{{1080, 1920}, 1.0, 50, {50, 1590, 980, 220}},
                                         PanelCase{{540, 960}, 0.5, 50, {25, 795, 490, 110}},
                                         PanelCase{{1620, 2880}, 1.5, 12, {18, 2385, 1584, 330}}));

TEST(DialogueBox, FollowsItsOwnersSize) {
  nw::Game game;
  QWidget root;
  root.resize(600, 800);
  DialogueBox box(game, &root);
  root.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&root));
  // Resized while shown, because Qt holds back the resize event of a hidden widget until it is
  // shown.
  root.resize(900, 700);
  EXPECT_EQ(box.geometry(), QRect(0, 0, 900, 700));
  EXPECT_EQ(box.panel()->geometry(), QRect(12, 370, 876, 220));
}

class DialogueBoxWrapping : public testing::Test {
 protected:
  void SetUp() override {
    root.resize(1080, 1920);
    // The panel is then 980 wide. The portrait with a margin on either side takes 212 and the
    // right margin 16, which leaves 752 for a row of text.
    box.set_side_insets(50, 50);
    root.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&root));
  }
  QWidget* text_label() { return box.findChild<QWidget*>(QStringLiteral("text_label")); }
  void expect_rows_fit(const QStringList& rows) {
    // Has to be the font the label draws with at scale 1, or the measured widths say nothing about
    // its rows. Rows are trimmed because a space at a row's end may hang past the edge.
    const QFontMetricsF fm(nw::ui::game_font(27));
    for (const QString& row : rows) {
      EXPECT_LE(fm.horizontalAdvance(row.trimmed()), text_label()->width()) << row.toStdString();
    }
  }
  nw::Game game;
  QWidget root;
  DialogueBox box{game, &root};
};

TEST_F(DialogueBoxWrapping, UnspacedKoreanBreaksInsideTheRun) {
  box.push({line(LONG)});
  const QStringList rows = box.text_lines();
  EXPECT_GE(rows.size(), 3);
  // Joining the rows gives back the exact text, so wrapping neither drops a character nor adds a
  // hyphen.
  EXPECT_EQ(rows.join(QString()), QString::fromStdString(LONG));
  expect_rows_fit(rows);
}

TEST_F(DialogueBoxWrapping, WordsStayWholeWhenTheyFit) {
  const std::string text = repeat("버스회사 ", 30) + "끝";
  box.push({line(text)});
  const QStringList rows = box.text_lines();
  ASSERT_GE(rows.size(), 2);
  // Leaves out the last row, which ends in "끝". Every other row must end at a space, which shows
  // that no word was cut.
  for (qsizetype i = 0; i + 1 < rows.size(); ++i) {
    EXPECT_TRUE(rows[i].endsWith(u' ')) << rows[i].toStdString();
  }
  expect_rows_fit(rows);
}

TEST_F(DialogueBoxWrapping, LineBreaksInTheTextStartNewRows) {
  box.push({line("첫 줄\n둘째 줄")});
  const QStringList rows = box.text_lines();
  ASSERT_EQ(rows.size(), 2);
  // Checks only the start, so the row may or may not carry the line break itself. The last row has
  // none and is compared whole.
  EXPECT_TRUE(rows[0].startsWith(u"첫 줄"));
  EXPECT_EQ(rows[1], u"둘째 줄");
  box.step_frame(10);
  EXPECT_EQ(box.shown_text(), u"첫 줄\n둘째 줄");
}

// Whether the panel shows dark (text) pixels inside a part of the text label.
bool inked(QWidget* panel, QRect label, QRect part) {
  const QImage img = panel->grab().toImage();
  // The part is given in label coordinates and the picture is of the panel, so it is shifted by
  // the label's corner. Clipping it to the label keeps the portrait and the hint from counting as
  // text.
  const QRect r = part.translated(label.topLeft()).intersected(label);
  for (int y = r.top(); y <= r.bottom(); ++y) {
    for (int x = r.left(); x <= r.right(); ++x) {
      if (qGray(img.pixel(x, y)) < 128) return true;
    }
  }
  return false;
}

TEST_F(DialogueBoxWrapping, HiddenCharactersAreNotPaintedAndRowsNeverMove) {
  box.push({line(LONG)});
  const QStringList rows = box.text_lines();
  ASSERT_GE(rows.size(), 2);
  const QRect label = text_label()->geometry();
  const QFontMetricsF fm(nw::ui::game_font(27));
  const int row_h = qCeil(fm.height());
  const QRect first_row(0, 0, label.width(), row_h);
  const QRect second_row(0, row_h, label.width(), row_h);
  // Right of the first four characters, with a pixel of slack for antialiasing.
  const int four = qCeil(fm.horizontalAdvance(QString::fromStdString(LONG).left(4))) + 1;
  const QRect rest_of_first_row(four, 0, label.width() - four, row_h);

  EXPECT_FALSE(inked(box.panel(), label, first_row));

  box.step_frame(0.1);  // 4 characters
  EXPECT_TRUE(inked(box.panel(), label, first_row));
  EXPECT_FALSE(inked(box.panel(), label, rest_of_first_row));
  EXPECT_FALSE(inked(box.panel(), label, second_row));
  // The rows must be those of the full text from the start. If only the visible part were wrapped,
  // words would jump to another row while being typed.
  EXPECT_EQ(box.text_lines(), rows);

  box.step_frame(10);
  EXPECT_TRUE(inked(box.panel(), label, rest_of_first_row));
  EXPECT_TRUE(inked(box.panel(), label, second_row));
  EXPECT_EQ(box.text_lines(), rows);
}

TEST(DialogueBox, KeysDoNotReachTheFocusedButtonBeneath) {
  Stage s;
  s.root.activateWindow();
  // Qt reports a focus widget only for an active window, so the focus checks need this wait.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&s.root));
  s.button->setFocus();
  s.box->push({line("읽는 중")});
  EXPECT_EQ(QApplication::focusWidget(), s.box);
  // Tab would move the focus to another widget and Space would press a focused button, so these
  // two keys show whether the box keeps keyboard input to itself.
  QTest::keyClick(s.window(), Qt::Key_Tab);
  QTest::keyClick(s.window(), Qt::Key_Space);
  EXPECT_EQ(QApplication::focusWidget(), s.box);
  EXPECT_EQ(s.clicks, 0);

  // Two taps finish and dismiss the line and 0.3 s ends the cooldown. The same key must then work
  // on the button again.
  s.click();
  s.click();
  s.box->step_frame(0.3);
  s.button->setFocus();
  QTest::keyClick(s.window(), Qt::Key_Space);
  EXPECT_EQ(s.clicks, 1);
}

}  // namespace

namespace {

// A box as narrow as a phone gives it: four rows of about eight characters.
class DialogueBoxPages : public testing::Test {
 protected:
  void SetUp() override {
    // With the default insets of 12 the panel is 456 wide, and the portrait and margins leave only
    // 228 for text.
    root.resize(480, 800);
    root.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&root));
  }
  QWidget* text_label() { return box.findChild<QWidget*>(QStringLiteral("text_label")); }
  double row_h() { return QFontMetricsF(text_label()->font()).height(); }
  int chars_shown() { return static_cast<int>(chars(box.shown_text())); }
  // Inside the panel, which spans 470 to 690 in a window 800 high.
  void tap() { QTest::mouseClick(root.windowHandle(), Qt::LeftButton, {}, QPoint(240, 600)); }
  nw::Game game;
  QWidget root;
  DialogueBox box{game, &root};
};

// Has to fill more than one page in this narrow window, or the paging tests stop at their first
// assertion.
const std::string HELP_LINE =
    "④ 10분 넘게 늦으면 운임이 절반이 되고 평판이 떨어져요. 결행하면 위약금을 물고, 경고가 세 "
    "번 쌓이면 큰 위약금과 함께 계약이 해지돼요.";

}  // namespace

TEST_F(DialogueBoxPages, ALongLineShowsAPageAtATimeAndEveryRowOnce) {
  box.push({line(HELP_LINE), line("다음 말")});
  const QStringList all = box.text_lines();
  ASSERT_GE(box.page_count(), 2);
  QStringList seen;
  for (int page = 0; page < box.page_count(); ++page) {
    EXPECT_EQ(box.page(), page);
    box.step_frame(10);
    box.step_frame(0.0);  // the frame after the page is whole lights the hint
    // The typewriter stops at the page's end; the rest waits for a tap.
    const QStringList rows = box.page_lines();
    seen += rows;
    // The shown text runs from the start of the line, not of the page, so it is compared with the
    // rows of every page seen so far.
    EXPECT_EQ(box.shown_text(),
              QString::fromStdString(HELP_LINE).left(seen.join(QString()).size()));
    EXPECT_LE(static_cast<double>(rows.size()) * row_h(), text_label()->height() + 0.5)
        << "page " << page;
    EXPECT_GT(box.hint_alpha(), 0.0) << "page " << page;
    EXPECT_TRUE(game.dialog_open);
    EXPECT_EQ(box.line_text(), QString::fromStdString(HELP_LINE));
    tap();
    // Read after the tap: on the last page the box has already moved to the next line, whose count
    // is 1, so this check is skipped and the loop ends.
    if (page + 1 < box.page_count()) {
      EXPECT_EQ(box.hint_alpha(), 0.0);  // the next page is typing
    }
  }
  EXPECT_EQ(seen, all);
  // The tap after the last page went on to the next line.
  EXPECT_EQ(box.line_text(), QStringLiteral("다음 말"));
  EXPECT_EQ(box.page_count(), 1);
}

TEST_F(DialogueBoxPages, EachPageIsTypedAndTappedLikeALine) {
  box.push({line(HELP_LINE)});
  const qsizetype rows_per_page = box.page_lines().size();
  box.step_frame(10);
  const int first_end = chars_shown();
  ASSERT_LT(first_end, static_cast<int>(chars(QString::fromStdString(HELP_LINE))));
  tap();  // page 2, nothing of it shown yet
  EXPECT_EQ(box.page(), 1);
  // The ten-second frame was worth 450 characters, far more than the first page holds. The surplus
  // must be dropped, or page 2 would open already typed.
  EXPECT_EQ(chars_shown(), first_end);
  box.step_frame(0.1);  // four characters at 45 a second
  EXPECT_EQ(chars_shown(), first_end + 4);
  tap();  // completes the page; it stays
  EXPECT_EQ(box.page(), 1);
  const QString two_pages = box.text_lines().mid(0, 2 * rows_per_page).join(QString());
  EXPECT_EQ(box.shown_text(), QString::fromStdString(HELP_LINE).left(two_pages.size()));
  // A push while the line shows does not interrupt it.
  box.push({line("또")});
  EXPECT_EQ(box.page(), 1);
  // Each round completes a page and taps past it. The limit of ten makes a box that never advances
  // fail the test instead of hanging it.
  for (int i = 0; i < 10 && box.line_text() != QStringLiteral("또"); ++i) {
    box.step_frame(10);
    tap();
  }
  EXPECT_EQ(box.line_text(), QStringLiteral("또"));
  EXPECT_TRUE(game.dialog_open);
}

TEST_F(DialogueBoxPages, ALineThatFitsIsOnePage) {
  box.push({line("짧은 말")});
  EXPECT_EQ(box.page_count(), 1);
  EXPECT_EQ(box.page_lines(), box.text_lines());
  box.step_frame(10);
  tap();
  EXPECT_FALSE(game.dialog_open);  // one tap after the whole line: the talk is over
}
