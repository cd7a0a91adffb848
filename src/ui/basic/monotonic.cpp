/*
 * Counts milliseconds from the first call, which starts the shared timer.
 */
#include "basic/monotonic.h"

#include <QElapsedTimer>

namespace nw::ui {

qint64 monotonic_ms() {
  static const QElapsedTimer since = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  return since.elapsed();
}

}  // namespace nw::ui
