// Texts of a contract's times that several screens show.
#pragma once

#include <QString>
#include <QStringList>

#include "records.h"

namespace nw::ui {

// Where a bus cannot make it: "day time→time" of the two trips.
QString clash_text(const Clash& clash);
// The clock time of each leg, in the order of the legs.
QStringList leg_times(const Contract& c);

}  // namespace nw::ui
