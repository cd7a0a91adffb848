// The press that closes a layer (a talk, a dialog, a chooser) is often the
// first of a quick double tap, and the second must not land on what lay
// beneath it: a driver fired, a bus sold, an offer taken by a tap that was
// only meant to hurry a talk along.
//
// A layer that closes calls hold_taps. From then on presses on its window do
// nothing (each press, its moves and its release are dropped before any
// control sees them) until TAP_GUARD_MS have passed since the finger that
// closed the layer was lifted. The guard measures with the input events' own
// times, so a frame that is slow to come cannot shorten it, and counts only
// presses of the device that closed the layer.
#pragma once

class QWidget;

namespace nw::ui {

// Long enough for the second tap of a hurried double tap (people tap about
// 0.2 to 0.4 s apart), short enough that a tap meant for the screen beneath
// is not lost: a player who has read the last line reaches for a control
// later than that.
inline constexpr int TAP_GUARD_MS = 450;

// Starts watching the input, so that the press which later closes a layer is
// known when it comes. Layers call it when they are made; calling it again
// does nothing.
void watch_taps();

// The layer that covered `in_window`'s window has just closed (or is closing
// now, under the press that closed it).
void hold_taps(const QWidget* in_window);

}  // namespace nw::ui
