// The district dialog: the offer to open a branch office in a district, or
// why it cannot open yet. A district card of the staff page and a tap on a
// locked district of the map both open it.
#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace nw {
class Game;
}

namespace nw::ui {

class OverlayDialog;

// Opens it over the window of `host` for the district with this key; nullptr
// when the key names no district. An office opened is told through `toast`
// (see Teller).
OverlayDialog* ask_unlock(QWidget* host, Game& game, const QString& district,
                          std::function<void(const QString&)> toast);

}  // namespace nw::ui
