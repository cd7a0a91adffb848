// The drawing pass of the city map, apart from the camera and the gestures so
// that it can be painted and timed on its own.
#pragma once

#include <QStringList>

class QPainter;

namespace nw {
class Game;
struct District;
}  // namespace nw

namespace nw::ui {

class MapView;

// Paints the whole city through the view's camera, in layout pixels: the
// painter must already map layout pixels onto its device (the view scales it).
// Draws nothing on a view less than 50 px wide or high.
void paint_map(QPainter& p, const Game& game, const MapView& view);

// The three lines written on a locked district: its name, what opening it
// takes, and how to open it.
QStringList locked_district_lines(const District& d);

}  // namespace nw::ui
