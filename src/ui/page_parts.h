// Small pieces the list pages share: text conversion and printf-style texts,
// catalogue rows by key, and the keeping of a page's widgets between builds.
//
// Why pages keep their widgets: a list page is rebuilt from the game whenever
// it changed, and a grown company has a hundred cards with a dozen widgets
// each. Creating, laying out and destroying all of them takes many frames;
// most of them show the same thing as before. So a page is still described
// whole on every build, top to bottom, but each item has a key (a card per
// record id) and keeps its widgets: the first build makes them, later builds
// only bring their texts, colours, states and actions up to date. What the
// page shows is always what a fresh build would show.
#pragma once

#include <QColor>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <fmt/printf.h>

#include "data.h"
#include "theme.h"

class QBoxLayout;
class QHBoxLayout;
class QVBoxLayout;
class QWidget;

namespace nw::ui {

class Button;
class Label;
class MainScreen;
class OptionList;
class Panel;
class Portrait;
class ProgressBar;

namespace parts {

QString qs(std::string_view s);

// A text of the game written printf-style, as the game's texts are written.
template <class... Args>
QString text(const char* format, const Args&... args) {
  return qs(fmt::sprintf(format, args...));
}

// "#rrggbb" from the catalogue.
QColor color(std::string_view hex);

// Catalogue rows by key. Every key the company holds is in the catalogue (the
// loader refuses others); an unknown one still gives a plain grey row, never
// a crash.
const ContractType& contract_type(std::string_view key);
const BusModel& bus_model(std::string_view key);

// One item of a drop-down list.
struct Option {
  QString text;
  int id = -1;
  bool enabled = true;
  friend bool operator==(const Option&, const Option&) = default;
};

// The widgets of one item of a page, in the order its build asks for them.
// On the item's first build every call makes its widget (or row, or column)
// and places it in `into`; on later builds the same call, in the same order,
// returns the widget it made then (`into` is not looked at) after bringing
// its text, colour, state, visibility and action up to date. An item's build
// therefore asks for the same widgets every time, and leaves out what it
// does not need with `shown` = false.
class Slots {
 public:
  struct Slot;

  Slots(const MainScreen& screen, std::vector<Slot>& kept, bool fresh);

  QHBoxLayout* row(QBoxLayout* into, double sep = 10, int stretch = 0);
  QVBoxLayout* column(QBoxLayout* into, double sep = 6, int stretch = 0);
  void spacer(QBoxLayout* into);
  Label* label(QBoxLayout* into, const QString& text, double fs = 24, const QColor& color = C_TEXT,
               bool bold = false, int stretch = 0, bool shown = true);
  Label* wrap(QBoxLayout* into, const QString& text, double fs = 22, const QColor& color = C_WRAP,
              int stretch = 0, bool shown = true);
  Label* tag(QBoxLayout* into, const QString& text, const QColor& color, bool shown = true);
  // A button; `across` stretches it over the width of its column.
  Button* button(QBoxLayout* into, const QString& text, std::function<void()> on_press, double fs,
                 const QColor& color = C_ACCENT, bool enabled = true, bool across = false,
                 bool shown = true);
  Portrait* portrait(QBoxLayout* into, const Person& who, double px, const QString& expr);
  // A flat button of px × px holding a portrait that fills it.
  Button* face_button(QBoxLayout* into, const Person& who, double px, const QString& expr,
                      std::function<void()> on_press);
  ProgressBar* progress(QBoxLayout* into, double value, const QColor& fill,
                        const QColor& background);
  // A drop-down list taking the spare width, showing the item with id
  // `selected` (the first when none has it); a pick calls `on_pick` with the
  // item's id.
  OptionList* options(QBoxLayout* into, const std::vector<Option>& items, int selected,
                      std::function<void(int)> on_pick, double fs = 22);

 private:
  Slot* next();
  template <class W>
  W* reuse();

  const MainScreen& s_;
  std::vector<Slot>& slots_;
  bool fresh_;
  size_t at_ = 0;
};

struct Slots::Slot {
  QPointer<QObject> object;
  std::shared_ptr<std::function<void()>> on_press;
  std::shared_ptr<std::function<void(int)>> on_pick;
  std::vector<Option> items;
};

// The items of one list page, kept between builds by key. A build calls
// begin(), then the page's items top to bottom, then end(), which puts them
// in that order and destroys those the build did not ask for.
class PageItems {
 public:
  // The kept items of `list`, one set per list for the life of the screen.
  static PageItems& of(const MainScreen& screen, QVBoxLayout* list);

  void begin();
  // A section title (`_header`) and a line of body text (`_wrap`).
  Label* header(const QString& key, const QString& text);
  Label* note(const QString& key, const QString& text);
  // A card (`_card`) whose contents `build` asks for through `at`, starting
  // with the card's own vertical list.
  Panel* card(const QString& key, const QColor& accent,
              const std::function<void(Slots& at, QVBoxLayout* list)>& build);
  // Loose widgets without a card around them (a row of buttons).
  QWidget* strip(const QString& key,
                 const std::function<void(Slots& at, QVBoxLayout* list)>& build);
  void end();

 private:
  struct Entry {
    QPointer<QWidget> widget;
    QVBoxLayout* inner = nullptr;
    std::vector<Slots::Slot> kept;
    bool used = false;
  };
  PageItems(const MainScreen& screen, QVBoxLayout* list) : s_(screen), list_(list) {}
  Entry* find(const QString& key);
  QWidget* item(const QString& key, const std::function<QWidget*(Entry&)>& make,
                const std::function<void(Slots&, QVBoxLayout*)>& build);

  const MainScreen& s_;
  QVBoxLayout* list_;
  std::unordered_map<std::string, Entry> entries_;
  std::vector<QWidget*> order_;
};

}  // namespace parts
}  // namespace nw::ui
