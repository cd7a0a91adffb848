// The question a tap on a mark of several buses asks: which of them.
#pragma once

#include <QWidget>
#include <functional>
#include <vector>

namespace nw {
class Game;
}

namespace nw::ui {

class OverlayDialog;

// A small dialog over the window of `host` listing the buses `ids`, each as
// the game words it (number, driver, what it is doing) with its model; a tap
// on one gives its id to `on_pick` and closes the dialog. The list shows the
// buses as they were when it opened.
OverlayDialog* choose_bus(QWidget* host, const Game& game, const std::vector<int>& ids,
                          std::function<void(int)> on_pick);

}  // namespace nw::ui
