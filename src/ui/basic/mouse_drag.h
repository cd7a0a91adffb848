#pragma once

namespace nw::ui {

// A mouse has no finger for the kinetic scrollers: with this, a drag with the
// mouse's left button scrolls whatever a finger scrolls under it (every view
// with a QScroller: the lists, the log, dialog bodies, opened option lists),
// with the same feel, flick and indicator. A click still presses the control
// under it, which lets the press go once the pointer travels, as under a
// finger. The wheel is left as it is. Views that scroll call it when they are
// made; calling it again does nothing.
void scroll_with_mouse_drags();

}  // namespace nw::ui
