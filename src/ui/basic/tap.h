#pragma once

namespace nw::ui {

// How far a finger may travel between press and release and still tap, in
// logical px; past it the finger scrolls.
int tap_slop();

}  // namespace nw::ui
