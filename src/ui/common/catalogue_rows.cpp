/*
 * Looks catalogue rows up by key and returns them by reference, falling back to shared constant
 * rows, so callers never have to test for null.
 */
#include "common/catalogue_rows.h"

#include "common/ui_text.h"

namespace nw::ui {

namespace {

const ContractType UNKNOWN_TYPE{"", "", "#90a4ae", 1.0, 0};
const BusModel UNKNOWN_MODEL{"", "", 0, 0, 0, "#90a4ae"};

}  // namespace

QColor catalogue_color(std::string_view hex) {
  return QColor(qs(hex));
}

const ContractType& contract_type(std::string_view key) {
  const ContractType* t = find_type(key);
  return t ? *t : UNKNOWN_TYPE;
}

const BusModel& bus_model(std::string_view key) {
  const BusModel* m = find_model(key);
  return m ? *m : UNKNOWN_MODEL;
}

}  // namespace nw::ui
