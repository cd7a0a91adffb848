#include "basic/tap.h"

#include <QApplication>
#include <algorithm>

namespace nw::ui {

int tap_slop() {
  return std::max(QApplication::startDragDistance(), 12);
}

}  // namespace nw::ui
