/*
 * Compares visibility relative to the parent, so a hidden ancestor does not make a shown widget
 * look hidden.
 */
#include "basic/shown.h"

#include <QWidget>

namespace nw::ui {

void set_shown(QWidget* w, bool shown) {
  if (w->isVisibleTo(w->parentWidget()) != shown) w->setVisible(shown);
}

}  // namespace nw::ui
