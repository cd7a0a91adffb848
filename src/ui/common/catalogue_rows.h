// Rows of the world catalogue as the screens look them up.
#pragma once

#include <QColor>
#include <string_view>

#include "data.h"

namespace nw::ui {

// "#rrggbb" from the catalogue.
QColor catalogue_color(std::string_view hex);

// Catalogue rows by key. Every key the company holds is in the catalogue (the
// loader refuses others); an unknown one still gives a plain grey row, never
// a crash.
const ContractType& contract_type(std::string_view key);
const BusModel& bus_model(std::string_view key);

}  // namespace nw::ui
