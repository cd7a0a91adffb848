// Starting the game: the application, the fonts, the company, its one window
// and the frame loop. The game's main() and the start-up benchmark share it.
#pragma once

#include <functional>
#include <memory>

class QWidget;

namespace nw {
class Game;
}

namespace nw::app {

// Runs the game until its window closes; returns the exit status: 0, or 1
// when the company was open elsewhere or its last save failed, or 128 + the
// number of the signal (SIGTERM, SIGINT, SIGHUP) that stopped it after a
// save. `shown` is called once the window is up, before the event loop starts.
int run_game(int argc, char** argv, const std::function<void(QWidget&)>& shown = {});

// The window for `game`: its main screen, which loads or sets up the company,
// once the game holds the save's lock; when another process of the game has
// it, the OpenElsewhere notice, and nothing of the company is touched.
std::unique_ptr<QWidget> open_company(Game& game);

}  // namespace nw::app
