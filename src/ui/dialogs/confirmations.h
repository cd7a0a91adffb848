// The questions a page asks before what cannot be undone, in the game's own
// dialog: each says what it costs and what follows, and its confirm button
// runs `act` on the game as it is when pressed.
#pragma once

#include <functional>

class QWidget;

namespace nw {
class Game;
}

namespace nw::ui {

class OverlayDialog;

// Selling a bus: its price and the contracts and the driver it leaves behind.
OverlayDialog* ask_sell(QWidget* host, const Game& game, int bus_id, std::function<void()> act);
// Dismissing a driver: who leaves, and the bus left without a driver.
OverlayDialog* ask_fire(QWidget* host, const Game& game, int driver_id, std::function<void()> act);
// Taking an offer no bus of the fleet can seat: it would start without a bus.
OverlayDialog* ask_accept_unseated(QWidget* host, const Game& game, int offer_id,
                                   std::function<void()> act);

}  // namespace nw::ui
