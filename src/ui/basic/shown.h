#pragma once

class QWidget;

namespace nw::ui {

// Shows or hides a widget inside its parent, touching it only when that
// changes: a kept card shows or hides some of its parts on every rebuild.
void set_shown(QWidget* w, bool shown);

}  // namespace nw::ui
