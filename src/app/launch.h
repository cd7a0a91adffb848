// Starting the game: the application, the fonts, the company, its one screen
// and the frame loop. The game's main() and the start-up benchmark share it.
#pragma once

#include <functional>

class QWidget;

namespace nw::app {

// Runs the game until its window closes; returns the exit status. `shown` is
// called once the screen is up, before the event loop starts.
int run_game(int argc, char** argv, const std::function<void(QWidget&)>& shown = {});

}  // namespace nw::app
