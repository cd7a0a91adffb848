// Small pieces the list pages share: text conversion and printf-style texts,
// catalogue rows by key, and the rows that more than one page builds alike.
#pragma once

#include <QColor>
#include <QString>
#include <string>
#include <string_view>

#include <fmt/printf.h>

#include "data.h"

class QHBoxLayout;

namespace nw::ui {

class Button;
class MainScreen;
class OptionList;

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

// A caption and a drop-down list taking the rest of the row ("배차", "기사").
QHBoxLayout* option_row(const MainScreen& s, const QString& caption, OptionList* options);

// Stretches a button across the width of its column.
Button* across(Button* button);

}  // namespace parts
}  // namespace nw::ui
