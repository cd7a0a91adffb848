// The widget makers every page and dialog of the screens builds with: one
// object over the theme, so a page or a dialog needs the makers and not the
// screen that holds them. Sizes are layout px (see theme.h).
#pragma once

#include <QColor>
#include <QString>
#include <functional>
#include <optional>

#include "basic/button.h"
#include "basic/card_panel.h"
#include "basic/label.h"
#include "basic/option_list.h"
#include "basic/progress_bar.h"
#include "basic/theme.h"
#include "records.h"

class QBoxLayout;
class QHBoxLayout;
class QLayout;
class QScrollArea;
class QVBoxLayout;

namespace nw::ui {

class Portrait;

// What `card` returns: the panel and the list inside it.
struct Card {
  CardPanel* panel = nullptr;
  QVBoxLayout* list = nullptr;
};

// What `scroll_list` returns: the scroll view and the list it holds.
struct ScrollList {
  QScrollArea* scroll = nullptr;
  QVBoxLayout* list = nullptr;
};

class Makers {
 public:
  explicit Makers(const Theme& of) : theme(of) {}

  const Theme& theme;

  // A flat look: fill, rounded corners, the same content margin on all sides.
  Look box(const QColor& color, double radius = 14, double pad = 14) const;
  // A one-line (or "\n"-broken) label.
  Label* label(const QString& text, double fs = 24, const QColor& color = C_TEXT,
               bool bold = false) const;
  // A label that wraps at word boundaries (inside a word only when the word
  // alone is wider than the line) and takes the spare width.
  Label* wrap(const QString& text, double fs = 22, const QColor& color = C_WRAP) const;
  // A button calling `cb` when pressed; a colour other than C_ACCENT gives
  // it that fill (pressed 20 % darker; disabled stays the theme's grey).
  // It keeps its text's width; give it QSizePolicy::Expanding to fill a row.
  Button* button(const QString& text, std::function<void()> cb, double fs = 22,
                 const QColor& color = C_ACCENT) const;
  // A flat button with no look in any state holding `content`, which fills it.
  Button* flat_button(QWidget* content, std::function<void()> cb) const;
  // An empty widget taking all spare width of its row.
  QWidget* spacer() const;
  // A section title: bold 28, #37474f.
  Label* header(const QString& text) const;
  // A card (see CardPanel).
  Card card(const QColor& accent = Qt::transparent) const;
  // White bold 20 text on a small coloured box.
  Label* tag(const QString& text, const QColor& color) const;
  // A horizontal row with gap `sep`.
  QHBoxLayout* row(double sep = 10) const;
  // A vertical list with gap `sep` (for columns inside cards and rows).
  QVBoxLayout* column(double sep = 6) const;
  // A face at least px × px; an absent person gives an empty face.
  Portrait* portrait(const Person& who, double px = 96,
                     const QString& expr = QStringLiteral("normal")) const;
  Portrait* portrait(const std::optional<Person>& who, double px = 96,
                     const QString& expr = QStringLiteral("normal")) const;
  // n "★" then 5 - n "☆".
  static QString stars(int n);
  // Removes and destroys every item of a list (widgets and nested layouts).
  static void clear(QLayout* list);
  // The danger style of destructive confirm buttons: red, pressed darker red.
  static void danger(Button* button);
  // A drop-down option list with text `fs` (items with ids; see OptionList).
  OptionList* options(double fs = 22) const;
  // A progress bar from 0 to 100 at least 14 tall.
  ProgressBar* progress(double value, const Look& fill, const Look& background) const;
  // A row (gap `sep`) added to `into`: `face` at its top left and beside it
  // a column (gap 6) taking the spare width, which it returns.
  QVBoxLayout* face_row(QBoxLayout* into, QWidget* face, double sep) const;
  // A row (gap 10) added to `into`: `caption` (`label`, 22) and a drop-down
  // list (`options`) taking the spare width, whose picks go to `on_pick`
  // with the item's id. Returns the list.
  OptionList* picker_row(QBoxLayout* into, const QString& caption,
                         std::function<void(int)> on_pick) const;
  // A vertical scroll view (kinetic, no sideways scrolling) holding a
  // full-width list with gap `sep`; for dialog contents.
  ScrollList scroll_list(double sep = 12) const;
};

// Shows a person on a portrait made by `portrait`.
void show_person(Portrait* portrait, const Person& who, const QString& expr);
// Shows a text and a colour on a tag made by `tag`.
void show_tag(Label* tag, const QString& text, const QColor& color);

}  // namespace nw::ui
