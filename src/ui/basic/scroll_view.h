#pragma once

class QScrollArea;
class QWidget;

namespace nw::ui {

// A vertical scroll view around `content`: no sideways scrolling, no frame, no
// background of its own, kinetic scrolling by dragging a finger or the mouse
// (a tap or a click still reaches the button under it) and, instead of a
// scroll bar, a ScrollIndicator.
QScrollArea* vertical_scroll(QWidget* content, QWidget* parent = nullptr);

}  // namespace nw::ui
