// The self-painting controls: wrapping, looks per state, taps against drags,
// option lists, and sizes that follow the scale.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QScroller>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <memory>

#include "basic/button.h"
#include "basic/card_panel.h"
#include "basic/fit_row.h"
#include "basic/label.h"
#include "basic/option_list.h"
#include "basic/panel.h"
#include "basic/progress_bar.h"
#include "basic/scroll_indicator.h"
#include "basic/scroll_view.h"
#include "basic/theme.h"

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

// `content` in a scroll view filling `win`, shown at 300 × 400.
QScrollArea* show_scrolled(QWidget& win, QWidget* content) {
  auto* outer = new QVBoxLayout(&win);
  outer->setContentsMargins(0, 0, 0, 0);
  QScrollArea* scroll = vertical_scroll(content);
  outer->addWidget(scroll);
  win.resize(300, 400);
  win.show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(&win));
  return scroll;
}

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

// On a phone a card's lines of text are 4 px apart; a choice over a row of
// buttons gets a thumb's room, and both keep it when the scale changes.
TEST(CardPanel, RowsOfControlsKeepAThumbsRoomAndLinesOfTextTheirGap) {
  Theme theme;
  theme.set_scale(2.0 / 3);
  QWidget win;
  theme.attach(&win);
  auto* outer = new QVBoxLayout(&win);
  auto* card = new CardPanel(theme, Qt::transparent);
  outer->addWidget(card);
  outer->addStretch(1);
  auto row = [&](QWidget* a, QWidget* b = nullptr) {
    auto* r = new QHBoxLayout();
    theme.set_spacing(r, 10);
    r->addWidget(a);
    if (b) r->addWidget(b);
    card->list()->addLayout(r);
  };
  auto* title = new Label(theme, QStringLiteral("1호차"));
  auto* status = new Label(theme, QStringLiteral("대기 중"));
  auto* choice = new OptionList(theme);
  choice->add(QStringLiteral("없음"), -1);
  auto* service = new Button(theme, QStringLiteral("정비"));
  auto* sell = new Button(theme, QStringLiteral("매각"));
  row(title);
  row(status);
  row(choice);
  row(service, sell);
  win.resize(400, 600);
  win.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&win));
  auto below = [](QWidget* upper, QWidget* lower) {
    return lower->mapTo(lower->window(), QPoint(0, 0)).y() -
           (upper->mapTo(upper->window(), QPoint(0, 0)).y() + upper->height());
  };
  for (double s : {2.0 / 3, 1.0}) {
    SCOPED_TRACE(s);
    theme.set_scale(s);
    theme.apply(&win);
    QCoreApplication::processEvents();
    EXPECT_EQ(below(title, status), theme.ipx(6));
    EXPECT_GE(below(choice, service), TOUCH_GAP_PX);
    EXPECT_EQ(below(choice, sell), below(choice, service));
    // Side by side too, though the row asked for 10 layout px (7 on a phone).
    EXPECT_GE(sell->x() - service->geometry().right() - 1, TOUCH_GAP_PX);
  }
}

TEST(Panel, APaintOfSomeOfItsRowsGivesThePixelsOfAWholeOne) {
  // A translucent card with soft corners, its shadow, accent and border over a
  // patterned ground: what shows through a part painted alone (as beneath the
  // moving map), at once or in bands, must be what the whole paint gave.
  Theme theme;
  Look look = box(QColor(255, 252, 245, 245), 14, 10);
  look.border = QColor(0x26, 0x32, 0x38);
  look.border_w = 2;
  Panel card(theme, look);
  card.set_shadow(QColor(0, 0, 0, 64), 5);
  card.set_accent(QColor(0xc6, 0x28, 0x28), 6);
  card.resize(300, 94);
  const auto ground = [&] {
    QImage image(card.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        image.setPixel(x, y, qRgb(x * 7 % 256, y * 13 % 256, 90));
    return image;
  };
  QImage whole = ground();
  card.render(&whole, {}, QRegion(card.rect()), {});
  struct Case {
    const char* what;
    QRegion parts;
  };
  const QRegion corners = QRegion(0, 0, 60, 50) + QRegion(240, 44, 60, 50);
  const Case cases[] = {
      {"a band across", QRegion(0, 30, 300, 37)},
      {"two corners at once", corners},
      {"a few rows", QRegion(20, 40, 100, 6)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The whole picture, with the ground back where the parts go, which are
    // then painted alone.
    QImage fresh = whole;
    QPainter p(&fresh);
    p.setClipRegion(c.parts);
    p.drawImage(0, 0, ground());
    p.end();
    card.render(&fresh, c.parts.boundingRect().topLeft(), c.parts, {});
    EXPECT_EQ(fresh, whole);
  }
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

TEST(OptionList, OpenedItemsUseTheirOwnSizeAndGapAndNeverGetTooLowForAFinger) {
  struct Case {
    double scale;
    int font;
    bool floor;  // the gap alone would leave the row lower than a finger needs
  };
  for (const Case c : {Case{1.0, 28, false}, Case{1.5, 42, false}, Case{2.0 / 3, 19, true}}) {
    Theme theme;
    theme.set_scale(c.scale);
    OptionList list(theme, 28);
    list.add(QStringLiteral("없음"), -1);
    list.showPopup();  // the opened list is made when it first opens
    EXPECT_EQ(list.view()->font().pixelSize(), c.font) << c.scale;
    const QStyleOptionViewItem opt = [&] {
      QStyleOptionViewItem o;
      o.font = list.view()->font();
      return o;
    }();
    const int h = list.itemDelegate()->sizeHint(opt, list.model()->index(0, 0)).height();
    const int gap = QFontMetrics(list.view()->font()).height() + theme.ipx(18);
    EXPECT_EQ(h, c.floor ? 44 : gap) << c.scale;
    EXPECT_EQ(gap < 44, c.floor) << c.scale;
    list.hidePopup();
  }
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
  // Phones and the smallest desktop window get the least scale, at which the
  // game's smallest text is 12 logical px; turning a phone changes nothing.
  for (const Case c :
       {Case{540, 960, 2.0 / 3}, Case{1080, 1920, 1.0}, Case{1280, 720, 720.0 / 1080},
        Case{400, 700, 2.0 / 3}, Case{393, 851, 2.0 / 3}, Case{851, 393, 2.0 / 3},
        Case{320, 568, 2.0 / 3}, Case{810, 1440, 0.75}, Case{3000, 2000, 1.5}}) {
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

// Twenty buttons 80 px high in a scroll view filling a 300 × 400 window.
struct ScrolledButtons {
  Theme theme;
  QWidget win;
  QScrollArea* scroll = nullptr;
  std::vector<Button*> buttons;

  ScrolledButtons() {
    auto* content = new QWidget();
    auto* col = new QVBoxLayout(content);
    for (int i = 0; i < 20; ++i) {
      auto* b = new Button(theme, QString::number(i));
      b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
      theme.set_min_size(b, {0, 80});
      col->addWidget(b);
      buttons.push_back(b);
    }
    scroll = show_scrolled(win, content);
  }
  QPoint on(size_t i) const { return buttons[i]->mapTo(&win, QPoint(50, 40)); }
  QScroller* scroller() const { return QScroller::scroller(scroll->viewport()); }
};

TEST(VerticalScroll, AFingerTapPressesAndAFingerDragScrolls) {
  ScrolledButtons s;
  const std::unique_ptr<QPointingDevice> owned(QTest::createTouchDevice());
  QPointingDevice* finger = owned.get();

  QSignalSpy first(s.buttons[0], &QAbstractButton::clicked);
  QTest::touchEvent(&s.win, finger).press(0, s.on(0), &s.win);
  QTest::touchEvent(&s.win, finger).release(0, s.on(0), &s.win);
  QCoreApplication::processEvents();
  EXPECT_EQ(first.count(), 1);

  QSignalSpy second(s.buttons[2], &QAbstractButton::clicked);
  QPoint at = s.on(2);
  QTest::touchEvent(&s.win, finger).press(0, at, &s.win);
  for (int step = 0; step < 10; ++step) {
    at.ry() -= 20;
    QTest::touchEvent(&s.win, finger).move(0, at, &s.win);
  }
  // The scroller has taken the finger over (it moves the content on its own
  // animation ticks) and the button under the finger stays unpressed.
  EXPECT_EQ(s.scroller()->state(), QScroller::Dragging);
  EXPECT_FALSE(s.buttons[2]->isDown());
  QTest::touchEvent(&s.win, finger).release(0, at, &s.win);
  QCoreApplication::processEvents();
  EXPECT_EQ(second.count(), 0);
  s.scroller()->stop();
}

// On a desktop the same list follows a drag of the mouse: the scroll bars
// are hidden, and without it only the wheel would scroll.
TEST(VerticalScroll, AMouseDragScrollsAsAFingerDoesAndAClickStillPresses) {
  ScrolledButtons s;
  QWindow* window = s.win.windowHandle();
  QSignalSpy first(s.buttons[0], &QAbstractButton::clicked);
  QTest::mouseClick(window, Qt::LeftButton, {}, s.on(0));
  EXPECT_EQ(first.count(), 1);
  EXPECT_EQ(s.scroller()->state(), QScroller::Inactive);

  QSignalSpy second(s.buttons[2], &QAbstractButton::clicked);
  QPoint at = s.on(2);
  QTest::mousePress(window, Qt::LeftButton, {}, at);
  for (int step = 0; step < 10; ++step) {
    at.ry() -= 20;
    QTest::mouseMove(window, at);
  }
  EXPECT_EQ(s.scroller()->state(), QScroller::Dragging);
  EXPECT_FALSE(s.buttons[2]->isDown());
  QTest::mouseRelease(window, Qt::LeftButton, {}, at);
  EXPECT_EQ(second.count(), 0);
  // Let go while moving upward, the list flies on toward its end.
  EXPECT_EQ(s.scroller()->state(), QScroller::Scrolling);
  EXPECT_GT(s.scroller()->finalPosition().y(), 0);
  s.scroller()->stop();

  // A press of another button takes no part; the right button drags nothing.
  QTest::mousePress(window, Qt::RightButton, {}, s.on(1));
  QTest::mouseMove(window, s.on(1) - QPoint(0, 200));
  EXPECT_EQ(s.scroller()->state(), QScroller::Inactive);
  QTest::mouseRelease(window, Qt::RightButton, {}, s.on(1) - QPoint(0, 200));
}

TEST(Button, NeverSmallerThanAFingerAndGivesUpItsPreferredWidthFirst) {
  Theme theme;
  theme.set_scale(2.0 / 3);
  Button tiny(theme, QStringLiteral("?"));
  theme.set_font(&tiny, 20);
  EXPECT_GE(tiny.sizeHint().width(), TOUCH_PX);
  EXPECT_GE(tiny.sizeHint().height(), TOUCH_PX);

  // A preferred width is taken where the row has room and given up, down to
  // the text's own width, where it has not.
  Button wide(theme, QStringLiteral("취소"));
  theme.set_font(&wide, 24);
  wide.set_preferred_width(160);
  EXPECT_EQ(wide.sizeHint().width(), theme.ipx(160));
  EXPECT_LT(wide.minimumSizeHint().width(), theme.ipx(160));
  EXPECT_GE(wide.minimumSizeHint().width(), wide.fontMetrics().horizontalAdvance(wide.text()));
}

TEST(Button, AFlatButtonShowsItsPressAndLosesItToADrag) {
  Theme theme;
  Window win;
  auto* face = new QWidget();
  auto* b = new Button(theme);
  b->set_flat();
  auto* fill = new QVBoxLayout(b);
  fill->setContentsMargins(0, 0, 0, 0);
  fill->addWidget(face);
  face->setAttribute(Qt::WA_TransparentForMouseEvents);
  theme.set_fixed_size(b, {100, 100});
  win.list->addWidget(b);
  win.list->addStretch(1);
  win.show();
  QWindow* window = win.w.windowHandle();
  const QPoint mid = b->mapTo(&win.w, QPoint(50, 50));
  EXPECT_FALSE(b->pressed_shade_shown());
  const QRgb before = pixel(win.w, mid);
  QTest::mousePress(window, Qt::LeftButton, {}, mid);
  EXPECT_TRUE(b->pressed_shade_shown());
  EXPECT_LT(qGray(pixel(win.w, mid)), qGray(before));  // darker while pressed
  QTest::mouseRelease(window, Qt::LeftButton, {}, mid);
  EXPECT_FALSE(b->pressed_shade_shown());

  QTest::mousePress(window, Qt::LeftButton, {}, mid);
  QTest::mouseMove(window, mid + QPoint(0, 40));
  EXPECT_FALSE(b->pressed_shade_shown());  // the finger scrolls: no press any more
  QTest::mouseRelease(window, Qt::LeftButton, {}, mid + QPoint(0, 40));

  // A page takes a fired driver's card away later: the button goes quietly.
  const QPointer<Button> gone(b);
  b->deleteLater();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(gone.isNull());
}

TEST(Label, WrapsWhenNarrowOnlyWhereItMustAndKeepsEveryCharacter) {
  Theme theme;
  Label label(theme, QStringLiteral("1회 1,234,000원  (총 22회 ≈ 27,148,000원)"));
  theme.set_font(&label, 22, true);
  label.set_wrap_when_narrow(true);
  const int natural = label.sizeHint().width();
  // As wide as its text: one line, as a label that does not wrap.
  EXPECT_EQ(label.lines(natural).size(), 1);
  EXPECT_EQ(label.heightForWidth(natural), label.sizeHint().height());
  EXPECT_EQ(label.heightForWidth(natural + 200), label.sizeHint().height());
  // Narrower: more lines, taller, nothing lost.
  const QStringList lines = label.lines(natural / 2);
  EXPECT_GE(lines.size(), 2);
  EXPECT_EQ(lines.join(QString()), label.text());
  EXPECT_GT(label.heightForWidth(natural / 2), label.sizeHint().height());
  EXPECT_LT(label.minimumSizeHint().width(), natural / 2);
  // A label that does not wrap keeps its width as its least width.
  Label plain(theme, label.text());
  theme.set_font(&plain, 22, true);
  EXPECT_EQ(plain.minimumSizeHint().width(), plain.sizeHint().width());
  EXPECT_FALSE(plain.hasHeightForWidth());
}

// Two fixed-size boxes in a FitRow inside a window `width` wide.
struct RowCase {
  FitRow::Align align;
  int width;
  bool stacked;
  QRect first, second;
};

TEST(FitRow, SideBySideWhileTheyFitElseOneUnderTheOther) {
  const RowCase cases[] = {
      // Spread: the first at the left, the second at the right edge.
      {FitRow::spread, 300, false, {0, 10, 100, 40}, {180, 0, 120, 60}},
      {FitRow::spread, 230, false, {0, 10, 100, 40}, {110, 0, 120, 60}},
      // Too narrow: the second under the first, still at the right.
      {FitRow::spread, 229, true, {0, 0, 100, 40}, {109, 50, 120, 60}},
      // Centre: together in the middle, or each across the row.
      {FitRow::centre, 300, false, {35, 10, 100, 40}, {145, 0, 120, 60}},
      {FitRow::centre, 200, true, {0, 0, 200, 40}, {0, 50, 200, 60}},
  };
  for (const RowCase& c : cases) {
    QWidget holder;
    auto* row = new FitRow(c.align, &holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    auto* a = new QWidget();
    auto* b = new QWidget();
    a->setFixedSize(100, 40);
    b->setFixedSize(120, 60);
    a->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    row->addWidget(a);
    row->addWidget(b);
    EXPECT_EQ(row->stacked(c.width), c.stacked) << c.width;
    const int h = row->heightForWidth(c.width);
    EXPECT_EQ(h, c.stacked ? 40 + 10 + 60 : 60) << c.width;
    row->setGeometry(QRect(0, 0, c.width, h));
    if (c.align == FitRow::centre && c.stacked) {
      // Fixed widths cannot stretch; each keeps its own but starts at the left.
      EXPECT_EQ(a->geometry().topLeft(), c.first.topLeft()) << c.width;
      EXPECT_EQ(b->geometry().topLeft(), c.second.topLeft()) << c.width;
    } else {
      EXPECT_EQ(a->geometry(), c.first) << c.width;
      EXPECT_EQ(b->geometry(), c.second) << c.width;
    }
  }
}

// A widget that would take `hint` and can make do with `least`.
struct Giving : QWidget {
  QSize hint, least;
  Giving(QSize h, QSize l) : hint(h), least(l) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  }
  QSize sizeHint() const override { return hint; }
  QSize minimumSizeHint() const override { return least; }
};

TEST(FitRow, ItemsGiveUpTheirOwnWidthBeforeTheyGoOneUnderTheOther) {
  QWidget holder;
  auto* row = new FitRow(FitRow::centre, &holder);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(10);
  auto* cancel = new Giving({160, 40}, {60, 40});
  auto* ok = new Giving({160, 40}, {80, 40});
  row->addWidget(cancel);
  row->addWidget(ok);
  // Room for both at their own width: 160 each, in the middle.
  row->setGeometry(QRect(0, 0, 400, row->heightForWidth(400)));
  EXPECT_EQ(cancel->geometry(), QRect(35, 0, 160, 40));
  EXPECT_EQ(ok->geometry(), QRect(205, 0, 160, 40));
  // Less room: both narrower, side by side, never below their least.
  EXPECT_FALSE(row->stacked(250));
  EXPECT_EQ(row->heightForWidth(250), 40);
  row->setGeometry(QRect(0, 0, 250, 40));
  EXPECT_EQ(cancel->y(), ok->y());
  EXPECT_GE(cancel->width(), 60);
  EXPECT_GE(ok->width(), 80);
  EXPECT_LT(cancel->width(), 160);
  EXPECT_LE(ok->geometry().right(), 249);
  EXPECT_LT(cancel->geometry().right(), ok->x());
  // Their least widths do not fit: one under the other.
  EXPECT_TRUE(row->stacked(149));
  EXPECT_EQ(row->heightForWidth(149), 90);
}

TEST(OptionList, LooksPressedWhileHeldAndWrapsItsChoiceRatherThanCutIt) {
  Theme theme;
  Window win({400, 300});
  auto* list = new OptionList(theme);
  theme.set_font(list, 22);
  list->add(QStringLiteral("미배차"), -1);
  list->add(QStringLiteral("12호차 대형버스 45석 (좌석 부족)"), 2);
  win.list->addWidget(list);
  win.list->addStretch(1);
  win.show();
  QWindow* window = win.w.windowHandle();
  const QPoint mid = list->mapTo(&win.w, QPoint(list->width() / 2, list->height() / 2));
  const QPoint edge = list->mapTo(&win.w, QPoint(8, list->height() / 2));
  const QRgb at_rest = pixel(win.w, edge);
  QTest::mousePress(window, Qt::LeftButton, {}, mid);
  EXPECT_TRUE(list->shows_pressed());
  EXPECT_LT(qGray(pixel(win.w, edge)), qGray(at_rest));
  QTest::mouseMove(window, mid + QPoint(0, 40));  // the finger scrolls instead
  EXPECT_FALSE(list->shows_pressed());
  QTest::mouseRelease(window, Qt::LeftButton, {}, mid + QPoint(0, 40));
  EXPECT_FALSE(list->view()->isVisible());

  list->select_id(2);
  const int one_line = list->heightForWidth(list->sizeHint().width());
  EXPECT_GE(one_line, TOUCH_PX);
  EXPECT_GT(list->heightForWidth(list->sizeHint().width() / 2), one_line);
  EXPECT_LT(list->minimumSizeHint().width(), list->sizeHint().width() / 2);
}

TEST(OptionList, OpensInsideTheWindowWithRowsAFingerCanHit) {
  Theme theme;
  theme.set_scale(2.0 / 3);
  Window win({360, 400});
  theme.attach(&win.w);
  auto* list = new OptionList(theme);
  theme.set_font(list, 22);
  for (int i = 0; i < 40; ++i) list->add(QStringLiteral("%1호차 중형버스 29석").arg(i + 1), i);
  win.list->addStretch(1);
  win.list->addWidget(list);  // at the bottom of the window
  win.show();
  list->showPopup();
  QWidget* opened = list->view()->window();
  ASSERT_TRUE(opened->isVisible());
  const QRect room(win.w.mapToGlobal(QPoint(0, 0)), win.w.size());
  EXPECT_TRUE(room.contains(opened->geometry())) << opened->geometry().y();
  for (int i = 0; i < 3; ++i)
    EXPECT_GE(list->view()->visualRect(list->model()->index(i, 0)).height(), LIST_ROW_PX);
  EXPECT_EQ(list->view()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  list->hidePopup();
}

// A scroll view over a column of `n` rows 50 px high, in a 300 × 400 window.
struct Scrolled {
  Theme theme;
  QWidget win;
  QScrollArea* scroll;
  QWidget* content = new QWidget();
  explicit Scrolled(int n) {
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < n; ++i) {
      auto* row = new QWidget();
      row->setFixedHeight(50);
      col->addWidget(row);
    }
    scroll = show_scrolled(win, content);
  }
  ScrollIndicator* indicator() const { return scroll->findChild<ScrollIndicator*>(); }
};

TEST(VerticalScroll, NoBarNoGutterAndAnIndicatorThatFadesAfterScrolling) {
  // Only advance() moves time here.
  ScrollIndicator::set_clock([] { return qint64{0}; });
  struct RealClockAfter {
    ~RealClockAfter() { ScrollIndicator::set_clock(nullptr); }
  } real_clock_after;
  Scrolled s(40);
  // The content has the view's whole width: nothing sits beside it.
  EXPECT_EQ(s.scroll->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_EQ(s.content->width(), s.scroll->viewport()->width());
  EXPECT_EQ(s.scroll->viewport()->width(), 300);
  ScrollIndicator* ind = s.indicator();
  ASSERT_NE(ind, nullptr);
  EXPECT_FALSE(ind->isVisible());
  EXPECT_TRUE(ind->testAttribute(Qt::WA_TransparentForMouseEvents));

  // The wheel still scrolls, and the indicator shows where the view is.
  const QPoint at(150, 200);
  QWheelEvent wheel(at, s.win.mapToGlobal(at), {}, QPoint(0, -120), Qt::NoButton, {},
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(s.scroll->viewport(), &wheel);
  EXPECT_GT(s.scroll->verticalScrollBar()->value(), 0);
  EXPECT_TRUE(ind->isVisible());
  EXPECT_DOUBLE_EQ(ind->opacity(), 1.0);
  EXPECT_LE(ind->width(), ScrollIndicator::WIDTH_PX);
  EXPECT_EQ(ind->geometry().right(), s.scroll->viewport()->geometry().right() - 2);
  const double top_then = ind->thumb().top();
  s.scroll->verticalScrollBar()->setValue(s.scroll->verticalScrollBar()->maximum());
  EXPECT_GT(ind->thumb().top(), top_then);
  EXPECT_NEAR(ind->thumb().bottom(), ind->height(), 1.0);

  ind->advance(ScrollIndicator::HOLD_SEC);
  EXPECT_DOUBLE_EQ(ind->opacity(), 1.0);
  ind->advance(ScrollIndicator::FADE_SEC / 2);
  EXPECT_NEAR(ind->opacity(), 0.5, 1e-9);
  ind->advance(ScrollIndicator::FADE_SEC);
  EXPECT_FALSE(ind->isVisible());
  // A scroll shows it again at full strength.
  s.scroll->verticalScrollBar()->setValue(0);
  EXPECT_TRUE(ind->isVisible());
  EXPECT_DOUBLE_EQ(ind->opacity(), 1.0);
}

TEST(VerticalScroll, AListThatFitsShowsNoIndicator) {
  Scrolled s(3);
  EXPECT_EQ(s.scroll->verticalScrollBar()->maximum(), 0);
  s.scroll->verticalScrollBar()->setValue(10);
  EXPECT_FALSE(s.indicator()->isVisible());
}
