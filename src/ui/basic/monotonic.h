#pragma once

#include <QtGlobal>

namespace nw::ui {

// Milliseconds of a monotonic clock, for what moves with time on its own (the
// dialogue's hint, the scroll indicators).
qint64 monotonic_ms();

}  // namespace nw::ui
