#pragma once

#include <QColor>
#include <QPoint>

#include "basic/panel.h"

class QVBoxLayout;

namespace nw::ui {

// A card: a white panel with a soft shadow and, unless
// its accent is transparent, a 10 px left border in the accent. Presses on
// the card itself pass to the page beneath (so a finger on a card scrolls);
// while a finger rests on it the card shows itself pressed, a little darker,
// and a finger that moves on (it scrolls) lifts that again; a finger lifted
// where it rested taps the card. It holds a vertical list with gap 6. A
// page's cards derive from it.
//
// Two of its rows one under the other that both hold controls (a choice over
// a row of buttons) keep a thumb's room between them, TOUCH_GAP_PX, whatever
// gap the list has between its lines of text.
class CardPanel : public Panel {
  Q_OBJECT
 public:
  CardPanel(const Theme& theme, const QColor& accent);

  QVBoxLayout* list() const { return list_; }
  // The accent of a card whose record decides it.
  void set_card_accent(const QColor& accent);
  bool shows_pressed() const { return pressed_; }

 signals:
  // A press and its release on the card itself, not on a control inside it,
  // with no scroll between them.
  void tapped();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void set_pressed(bool pressed);
  void keep_controls_apart(QLayout* layout);

  QVBoxLayout* list_;
  bool pressed_ = false;
  QPoint press_at_;
};

}  // namespace nw::ui
