// The ledger (장부), as a tap on the money opens it: the books as they stand
// when it opens (the screen opens it anew when a day settles under it).
#pragma once

class QWidget;

namespace nw {
class Game;
}

namespace nw::ui {

class Makers;
class OverlayDialog;

// Opens the ledger over the window of `host`.
OverlayDialog* show_ledger(QWidget* host, const Game& game, const Makers& make);

}  // namespace nw::ui
