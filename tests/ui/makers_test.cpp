// The widget makers on their own, over a theme of scale 1: the texts and
// looks they give, a card's pressed state and the clearing of a list.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "basic/button.h"
#include "basic/label.h"
#include "basic/theme.h"
#include "common/makers.h"

using namespace nw::ui;

TEST(Makers, StarsAndTheDangerLook) {
  EXPECT_EQ(Makers::stars(3), QStringLiteral("★★★☆☆"));
  EXPECT_EQ(Makers::stars(5), QStringLiteral("★★★★★"));
  EXPECT_EQ(Makers::stars(1), QStringLiteral("★☆☆☆☆"));
  Theme theme;
  const Makers make(theme);
  Button* b = make.button(QStringLiteral("해지"), nullptr);
  Makers::danger(b);
  EXPECT_EQ(b->look(Button::normal), box(QColor(0xe5, 0x39, 0x35), 12, 12).with_sides(18));
  EXPECT_EQ(b->look(Button::pressed).fill, QColor(0xb7, 0x1c, 0x1c));
  delete b;
}

TEST(Makers, ClearDestroysItemsAndNestedRows) {
  Theme theme;
  const Makers make(theme);
  QWidget page;
  auto* list = new QVBoxLayout(&page);
  QPointer<Label> head = make.header(QStringLiteral("새 계약 제안"));
  list->addWidget(head);
  QHBoxLayout* row = make.row();
  QPointer<Button> inner = make.button(QStringLiteral("거절"), nullptr);
  row->addWidget(inner);
  list->addLayout(row);
  Makers::clear(list);
  EXPECT_EQ(list->count(), 0);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(head);
  EXPECT_FALSE(inner);
}

TEST(Makers, ACardHoldsItsListAndTakesItsAccent) {
  Theme theme;
  const Makers make(theme);
  Card plain = make.card();
  EXPECT_EQ(plain.list, plain.panel->list());
  EXPECT_EQ(plain.panel->accent_width(), 0.0);
  EXPECT_EQ(plain.panel->look(), box(Qt::white, 16, 16));
  EXPECT_EQ(plain.panel->shadow_size(), 4.0);
  // A record whose state decides the accent: on, changed, and off again.
  struct Case {
    QColor accent;
    double width;
  };
  for (const Case c : {Case{QColor(0x43, 0xa0, 0x47), 10}, Case{QColor(0x90, 0xa4, 0xae), 10},
                       Case{Qt::transparent, 0}}) {
    plain.panel->set_card_accent(c.accent);
    EXPECT_EQ(plain.panel->accent(), c.accent);
    EXPECT_EQ(plain.panel->accent_width(), c.width);
  }
  delete plain.panel;
}

TEST(Makers, ACardShowsAFingerOnItAndPassesThePressOn) {
  // A card in a page that counts the presses reaching it.
  struct Page : QWidget {
    int presses = 0;
    void mousePressEvent(QMouseEvent* e) override {
      ++presses;
      e->accept();
    }
  };
  Theme theme;
  const Makers make(theme);
  Page page;
  auto* list = new QVBoxLayout(&page);
  Card card = make.card();
  card.list->addWidget(make.label(QStringLiteral("꿈나무학원가 송원장")));
  Button* inside = make.button(QStringLiteral("거절"), nullptr);
  card.list->addWidget(inside);
  list->addWidget(card.panel);
  list->addStretch(1);
  page.resize(400, 400);
  page.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
  QWindow* window = page.windowHandle();
  // The card's own white, away from its texts and its button.
  const QPoint on_card = card.panel->mapTo(&page, QPoint(card.panel->width() - 30, 26));
  const QRgb white = page.grab().toImage().pixel(on_card);
  QTest::mousePress(window, Qt::LeftButton, {}, on_card);
  EXPECT_TRUE(card.panel->shows_pressed());
  EXPECT_LT(qGray(page.grab().toImage().pixel(on_card)), qGray(white));
  EXPECT_EQ(page.presses, 1);  // the page beneath still has it, to scroll
  QSignalSpy tapped(card.panel, &CardPanel::tapped);
  QTest::mouseRelease(window, Qt::LeftButton, {}, on_card);
  EXPECT_FALSE(card.panel->shows_pressed());
  EXPECT_EQ(page.grab().toImage().pixel(on_card), white);
  EXPECT_EQ(tapped.count(), 1);  // lifted where it rested: a tap on the card

  // A finger that moves on scrolls: the card is no longer pressed.
  QTest::mousePress(window, Qt::LeftButton, {}, on_card);
  QTest::mouseMove(window, on_card + QPoint(0, 30));
  EXPECT_FALSE(card.panel->shows_pressed());
  QTest::mouseRelease(window, Qt::LeftButton, {}, on_card + QPoint(0, 30));
  // A press on a button inside is the button's, not the card's.
  QTest::mousePress(window, Qt::LeftButton, {}, inside->mapTo(&page, inside->rect().center()));
  EXPECT_FALSE(card.panel->shows_pressed());
  EXPECT_TRUE(inside->isDown());
  QTest::mouseRelease(window, Qt::LeftButton, {}, inside->mapTo(&page, inside->rect().center()));
  EXPECT_EQ(tapped.count(), 1);  // neither the scroll nor the button tapped it
}
