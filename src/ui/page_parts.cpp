#include "page_parts.h"

#include <QHBoxLayout>

#include "main_screen.h"
#include "widgets.h"

namespace nw::ui::parts {

namespace {

const ContractType UNKNOWN_TYPE{"", "", "#90a4ae", 1.0, 0};
const BusModel UNKNOWN_MODEL{"", "", 0, 0, 0, "#90a4ae"};

}  // namespace

QString qs(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

QColor color(std::string_view hex) {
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

QHBoxLayout* option_row(const MainScreen& s, const QString& caption, OptionList* options) {
  QHBoxLayout* row = s._row(10);
  row->addWidget(s._label(caption, 22));
  row->addWidget(options, 1);
  return row;
}

Button* across(Button* button) {
  button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  return button;
}

}  // namespace nw::ui::parts
