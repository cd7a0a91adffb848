// The self-painting controls: wrapping, looks per state, taps against drags,
// option lists, and sizes that follow the scale.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QScroller>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <memory>

#include "theme.h"
#include "widgets.h"

using namespace nw::ui;

namespace {

// The colour painted at a point, as 8-bit RGBA (what the screen shows).
QRgb pixel(QWidget& w, QPoint at) {
  return w.grab().toImage().pixel(at);
}
QRgb rgb(const QColor& c) {
  return c.rgba();
}

// A window with a vertical layout, shown, so events travel as they do in the game.
struct Window {
  QWidget w;
  QVBoxLayout* list = new QVBoxLayout(&w);
  explicit Window(QSize size = {400, 300}) {
    list->setContentsMargins(0, 0, 0, 0);
    w.resize(size);
  }
  void show() {
    w.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
  }
};

}  // namespace

TEST(Label, KoreanWrapsAtSpacesAndInsideAWordOnlyWhenItMust) {
  Theme theme;
  Label label(theme, QStringLiteral("버스 배차가 필요해요"));
  label.setFont(theme.font(20));
  label.set_wrap(true);
  const QFontMetricsF fm(label.font());
  // Room for "버스 배차가" but not for the whole text: the break comes at a space.
  const int wide = static_cast<int>(fm.horizontalAdvance(QStringLiteral("버스 배차가 필")));
  EXPECT_EQ(label.lines(wide),
            (QStringList{QStringLiteral("버스 배차가 "), QStringLiteral("필요해요")}));

  // A word wider than the line is cut inside, and nothing is lost.
  const QString word = QStringLiteral("하늘공항터미널셔틀버스정류장");
  label.setText(word);
  const int narrow = static_cast<int>(fm.horizontalAdvance(QStringLiteral("하늘공항터")));
  const QStringList lines = label.lines(narrow);
  ASSERT_GT(lines.size(), 2);
  EXPECT_EQ(lines.join(QString()), word);
  for (const QString& line : lines) EXPECT_LE(fm.horizontalAdvance(line), narrow + 0.5);
}

TEST(Label, HeightForWidthIsWhatTheLayoutGives) {
  Theme theme;
  Window win({200, 400});
  auto* label = new Label(theme, QStringLiteral("가나다라마바사아자차카타파하 가나다라마바사"));
  label->setFont(theme.font(20));
  label->set_wrap(true);
  win.list->addWidget(label);
  win.list->addStretch(1);
  win.show();
  EXPECT_EQ(label->height(), label->heightForWidth(200));
  const int lines_at_200 = static_cast<int>(label->lines(200).size());
  EXPECT_GE(lines_at_200, 2);
  EXPECT_GT(label->heightForWidth(100), label->heightForWidth(200));
  // A narrow window never pushes the label wider than itself.
  EXPECT_LE(label->minimumSizeHint().width(), 60);
}

TEST(Label, LineBreaksAndEmptyLinesAreKept) {
  Theme theme;
  Label label(theme, QStringLiteral("첫 줄\n\n셋째 줄"));
  EXPECT_EQ(label.lines(1000).size(), 3);
  const QFontMetricsF fm(label.font());
  EXPECT_GE(label.sizeHint().height(), static_cast<int>(3 * fm.height()) - 1);
}

TEST(Label, BackgroundPadBecomesTheMargin) {
  Theme theme;
  theme.set_scale(0.5);
  Label tag(theme, QStringLiteral("출퇴근"));
  tag.set_background(box(Qt::red, 8, 6));
  EXPECT_EQ(tag.contentsMargins(), QMargins(3, 3, 3, 3));
  tag.resize(tag.sizeHint());
  EXPECT_EQ(pixel(tag, {tag.width() / 2, 1}), qRgb(255, 0, 0));
}

TEST(Button, EachStatePaintsItsLook) {
  Theme theme;
  Window win;
  auto* b = new Button(theme);
  theme.set_min_size(b, {120, 60});
  win.list->addWidget(b);
  win.list->addStretch(1);
  win.show();
  const QPoint mid(b->width() / 2, b->height() / 2);
  QTest::mouseMove(win.w.windowHandle(), QPoint(300, 250));
  EXPECT_EQ(b->shown_state(), Button::normal);
  EXPECT_EQ(pixel(*b, mid), rgb(C_ACCENT));

  QTest::mouseMove(win.w.windowHandle(), b->mapTo(&win.w, mid));
  EXPECT_EQ(b->shown_state(), Button::hover);
  EXPECT_EQ(pixel(*b, mid), rgb(mix(C_ACCENT, Qt::white, 0.1)));

  QTest::mousePress(win.w.windowHandle(), Qt::LeftButton, {}, b->mapTo(&win.w, mid));
  EXPECT_EQ(b->shown_state(), Button::pressed);
  EXPECT_EQ(pixel(*b, mid), rgb(darkened(C_ACCENT, 0.2)));
  QTest::mouseRelease(win.w.windowHandle(), Qt::LeftButton, {}, b->mapTo(&win.w, mid));

  b->setEnabled(false);
  EXPECT_EQ(pixel(*b, mid), rgb(C_DISABLED));
  EXPECT_EQ(b->text_color(b->shown_state()), C_PALE);

  set_button_color(b, QColor(0x90, 0xa4, 0xae));
  b->setEnabled(true);
  QTest::mouseMove(win.w.windowHandle(), QPoint(300, 250));
  EXPECT_EQ(pixel(*b, mid), rgb(QColor(0x90, 0xa4, 0xae)));
  EXPECT_EQ(b->look(Button::pressed).fill, darkened(QColor(0x90, 0xa4, 0xae), 0.2));
  EXPECT_EQ(b->look(Button::disabled).fill, C_DISABLED);  // stays the theme's
}

TEST(Button, TheThemeLooksAreTheTable) {
  Theme theme;
  Button b(theme, QStringLiteral("확인"));
  EXPECT_EQ(b.look(Button::normal), box(C_ACCENT, 12, 12).with_sides(18));
  EXPECT_EQ(b.look(Button::hover).fill, mix(C_ACCENT, Qt::white, 0.1));
  EXPECT_EQ(b.text_color(Button::normal), QColor(Qt::white));
  EXPECT_EQ(b.focusPolicy(), Qt::NoFocus);
}

TEST(Button, ATapClicksAndADragDoesNot) {
  struct Case {
    int travel;
    int clicks;
  };
  for (const Case c : {Case{0, 1}, Case{6, 1}, Case{40, 0}}) {
    Theme theme;
    Window win;
    auto* b = new Button(theme, QStringLiteral("계약하기"));
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    theme.set_min_size(b, {0, 120});
    win.list->addWidget(b);
    win.list->addStretch(1);
    win.show();
    QSignalSpy clicked(b, &QAbstractButton::clicked);
    const QPoint from(100, 30);
    QTest::mousePress(win.w.windowHandle(), Qt::LeftButton, {}, from);
    QTest::mouseMove(win.w.windowHandle(), from + QPoint(0, c.travel / 2));
    QTest::mouseMove(win.w.windowHandle(), from + QPoint(0, c.travel));
    QTest::mouseRelease(win.w.windowHandle(), Qt::LeftButton, {}, from + QPoint(0, c.travel));
    EXPECT_EQ(clicked.count(), c.clicks) << "travel " << c.travel;
  }
}

TEST(Panel, PaintsFillAccentAndShadowInsideItself) {
  Theme theme;
  Panel card(theme, box(Qt::white, 16, 16));
  card.set_shadow(QColor(0, 0, 0, 20), 4);
  card.set_accent(QColor(0xfb, 0x8c, 0x00), 10);
  card.resize(200, 100);
  // The shadow takes room: the content starts past it.
  EXPECT_EQ(card.contentsMargins(), QMargins(20, 20, 20, 20));
  EXPECT_EQ(pixel(card, {8, 50}), qRgb(0xfb, 0x8c, 0x00));  // accent strip
  EXPECT_EQ(pixel(card, {100, 50}), qRgb(255, 255, 255));   // body
  // The shadow darkens the background toward the box, a little at the edge.
  EXPECT_LT(qGray(pixel(card, {1, 50})), qGray(card.palette().window().color().rgb()));
  EXPECT_LT(qGray(pixel(card, {3, 50})), qGray(pixel(card, {1, 50})));
}

TEST(OptionList, OpensOnReleaseAndNeverPicksADisabledItem) {
  Theme theme;
  Window win;
  auto* list = new OptionList(theme);
  list->add(QStringLiteral("미배차"), -1);
  list->add(QStringLiteral("1호차 중형버스 29석"), 2);
  list->add(QStringLiteral("2호차 미니버스 15석 (좌석 부족)"), 5, false);
  win.list->addWidget(list);
  win.list->addStretch(1);
  win.show();
  list->select_id(2);
  EXPECT_EQ(list->current_id(), 2);
  QSignalSpy picked(list, &OptionList::picked);

  const QPoint mid(list->width() / 2, list->height() / 2);
  QTest::mousePress(list, Qt::LeftButton, {}, mid);
  EXPECT_FALSE(list->view()->isVisible());
  QTest::mouseRelease(list, Qt::LeftButton, {}, mid);
  EXPECT_TRUE(list->view()->isVisible());
  list->hidePopup();

  list->pick(2);  // the disabled item
  EXPECT_EQ(list->current_id(), 2);
  EXPECT_EQ(picked.count(), 0);
  list->pick(0);
  EXPECT_EQ(list->current_id(), -1);
  ASSERT_EQ(picked.count(), 1);
  EXPECT_EQ(picked.at(0).at(0).toInt(), -1);

  // An id that no item has shows the first item.
  list->select_id(99);
  EXPECT_EQ(list->currentIndex(), 0);
  EXPECT_EQ(picked.count(), 1);
}

TEST(OptionList, TheWheelIsLeftToThePage) {
  // A wheel turned over a list while scrolling the page must not reassign a
  // bus: the list leaves the event unaccepted, so Qt hands it to the scroll view.
  Theme theme;
  OptionList list(theme);
  list.add(QStringLiteral("없음"), -1);
  list.add(QStringLiteral("김민수 ★★★☆☆"), 3);
  list.resize(300, 50);
  QSignalSpy picked(&list, &OptionList::picked);
  const QPoint at(150, 25);
  QWheelEvent wheel(at, at, {}, QPoint(0, -120), Qt::NoButton, {}, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&list, &wheel);
  EXPECT_FALSE(wheel.isAccepted());
  EXPECT_EQ(list.currentIndex(), 0);
  EXPECT_EQ(picked.count(), 0);
}

TEST(OptionList, OpenedItemsUseTheirOwnSizeAndGap) {
  Theme theme;
  theme.set_scale(0.5);
  OptionList list(theme, 28);
  list.add(QStringLiteral("없음"), -1);
  list.showPopup();  // the opened list is made when it first opens
  EXPECT_EQ(list.view()->font().pixelSize(), 14);
  const QStyleOptionViewItem opt = [&] {
    QStyleOptionViewItem o;
    o.font = list.view()->font();
    return o;
  }();
  const int h = list.itemDelegate()->sizeHint(opt, list.model()->index(0, 0)).height();
  EXPECT_EQ(h, QFontMetrics(list.view()->font()).height() + 9);
  list.hidePopup();
}

TEST(ProgressBar, FillCoversTheValuesShare) {
  Theme theme;
  ProgressBar bar(theme);
  bar.set_fill(box(QColor(0x43, 0xa0, 0x47), 0, 0));
  bar.set_background(box(QColor(0xec, 0xef, 0xf1), 0, 0));
  bar.set_value(59.9);
  bar.resize(1000, 14);
  EXPECT_EQ(pixel(bar, {590, 7}), qRgb(0x43, 0xa0, 0x47));
  EXPECT_EQ(pixel(bar, {605, 7}), qRgb(0xec, 0xef, 0xf1));
  bar.set_value(250);  // beyond the range: full, never past it
  EXPECT_DOUBLE_EQ(bar.fraction(), 1.0);
  EXPECT_TRUE(bar.testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST(Theme, SizesFollowTheScale) {
  Theme theme;
  QWidget root;
  auto* list = new QVBoxLayout(&root);
  auto* label = new Label(theme, QStringLiteral("평판 50"), &root);
  list->addWidget(label);
  theme.set_font(label, 24, true);
  theme.set_margins(list, QMarginsF(14, 18, 14, 12));
  theme.set_spacing(list, 12);
  theme.set_min_size(label, {72, 48});
  auto* card = new Panel(theme, box(Qt::white, 16, 16), &root);
  list->addWidget(card);

  struct Case {
    double s;
    int font, left, top, gap, min_w, min_h, pad;
  };
  for (const Case c : {Case{0.5, 12, 7, 9, 6, 36, 24, 8}, Case{1.5, 36, 21, 27, 18, 108, 72, 24},
                       Case{1.0, 24, 14, 18, 12, 72, 48, 16}}) {
    theme.set_scale(c.s);
    theme.apply(&root);
    EXPECT_EQ(label->font().pixelSize(), c.font) << c.s;
    EXPECT_TRUE(label->font().bold());
    EXPECT_EQ(list->contentsMargins().left(), c.left) << c.s;
    EXPECT_EQ(list->contentsMargins().top(), c.top) << c.s;
    EXPECT_EQ(list->spacing(), c.gap) << c.s;
    EXPECT_EQ(label->minimumSize(), QSize(c.min_w, c.min_h)) << c.s;
    EXPECT_EQ(card->contentsMargins().left(), c.pad) << c.s;
  }
}

TEST(Theme, ScaleComesFromTheShorterSide) {
  struct Case {
    double w, h, s;
  };
  for (const Case c : {Case{540, 960, 0.5}, Case{1080, 1920, 1.0}, Case{1280, 720, 720.0 / 1080},
                       Case{400, 700, 0.5}, Case{3000, 2000, 1.5}}) {
    EXPECT_DOUBLE_EQ(scale_for(c.w, c.h), c.s) << c.w << "x" << c.h;
  }
}

TEST(Theme, AControlOnItsOwnHasScaleOne) {
  QWidget lone;
  EXPECT_DOUBLE_EQ(Theme::of(&lone).scale(), 1.0);
  Theme theme;
  theme.set_scale(0.5);
  QWidget owner;
  theme.attach(&owner);
  QWidget child(&owner);
  EXPECT_EQ(&Theme::of(&child), &theme);
}

TEST(VerticalScroll, AFingerTapPressesAndAFingerDragScrolls) {
  Theme theme;
  auto* content = new QWidget();
  auto* col = new QVBoxLayout(content);
  std::vector<Button*> buttons;
  for (int i = 0; i < 20; ++i) {
    auto* b = new Button(theme, QString::number(i));
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    theme.set_min_size(b, {0, 80});
    col->addWidget(b);
    buttons.push_back(b);
  }
  QWidget win;
  auto* outer = new QVBoxLayout(&win);
  outer->setContentsMargins(0, 0, 0, 0);
  QScrollArea* scroll = vertical_scroll(content);
  outer->addWidget(scroll);
  win.resize(300, 400);
  win.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&win));
  const std::unique_ptr<QPointingDevice> owned(QTest::createTouchDevice());
  QPointingDevice* finger = owned.get();

  QSignalSpy first(buttons[0], &QAbstractButton::clicked);
  const QPoint tap = buttons[0]->mapTo(&win, QPoint(50, 40));
  QTest::touchEvent(&win, finger).press(0, tap, &win);
  QTest::touchEvent(&win, finger).release(0, tap, &win);
  QCoreApplication::processEvents();
  EXPECT_EQ(first.count(), 1);

  QSignalSpy second(buttons[2], &QAbstractButton::clicked);
  QPoint at = buttons[2]->mapTo(&win, QPoint(50, 40));
  QTest::touchEvent(&win, finger).press(0, at, &win);
  for (int step = 0; step < 10; ++step) {
    at.ry() -= 20;
    QTest::touchEvent(&win, finger).move(0, at, &win);
  }
  // The scroller has taken the finger over (it moves the content on its own
  // animation ticks) and the button under the finger stays unpressed.
  QScroller* scroller = QScroller::scroller(scroll->viewport());
  EXPECT_EQ(scroller->state(), QScroller::Dragging);
  EXPECT_FALSE(buttons[2]->isDown());
  QTest::touchEvent(&win, finger).release(0, at, &win);
  QCoreApplication::processEvents();
  EXPECT_EQ(second.count(), 0);
  scroller->stop();
}
