#pragma once

#include <functional>

class QWidget;

namespace nw::ui {

// How far a finger may travel between press and release and still tap, in
// logical px; past it the finger scrolls.
int tap_slop();

// Runs `act` when a press and its release both land on `target` or on the
// finger-sized area (TOUCH_PX square at least) centred on it, as `host`, which
// holds it, sees them: a card that picks what it shows. A screen reader reads
// such a target as a button and presses it with press_tap.
void on_tap(QWidget* host, QWidget* target, std::function<void()> act);

// Does what a tap on `target` does, when on_tap made it one; false when not.
bool press_tap(QWidget* target);
// Whether on_tap made `target` one.
bool is_tap_target(const QWidget* target);

}  // namespace nw::ui
