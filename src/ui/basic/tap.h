#pragma once

#include <functional>

class QWidget;

namespace nw::ui {

// How far a finger may travel between press and release and still tap, in
// logical px; past it the finger scrolls.
int tap_slop();

// Runs `act` when a press and its release both land on `target` or on the
// finger-sized area (TOUCH_PX square at least) centred on it, as `host`, which
// holds it, sees them: a text that opens something without looking a button.
void on_tap(QWidget* host, QWidget* target, std::function<void()> act);

}  // namespace nw::ui
