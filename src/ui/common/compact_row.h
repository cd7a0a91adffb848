// A record of a long list on one small card: a line with its name and a chip
// of its state, and a line with the one figure that matters and the record's
// main action. What a tap on the card (not on its action) does is the page's:
// it opens the record's full card.
#pragma once

#include <QColor>
#include <QString>

#include "basic/card_panel.h"

class QHBoxLayout;

namespace nw::ui {

class Label;
class Makers;

class CompactRow : public CardPanel {
 protected:
  // The figure in text `fs`, `color`, bold or not.
  CompactRow(const Makers& make, const QColor& accent, double fs, const QColor& color, bool bold);

  // Puts the main action at the end of the second line; one that `fills`
  // takes the line's spare width, else the figure does.
  void add_action(QWidget* action, bool fills);
  void show_line(const QString& title, const QString& state, const QColor& state_color,
                 const QString& figure);

  QHBoxLayout* top_;  // the name and the chip; a row may put more in front
  Label* title_;
  Label* state_;
  Label* figure_;

 private:
  QHBoxLayout* bottom_;
};

}  // namespace nw::ui
