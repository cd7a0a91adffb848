// The preview of how an offer would sit on each bus of the fleet, before the
// player takes it ("계약 전 버스 일정"): the term it would have, its times, and
// for each bus whether it can take the offer and its days beside the offer's.
//
// A fleet of FOLD_FROM buses or more shows one bus's days at a time: the
// chosen bus's card comes first (the first bus that can take the offer, until
// the player taps another) and every bus below it as a folded line with what
// it would make of the offer.
#pragma once

class QWidget;

namespace nw {
class Game;
}

namespace nw::ui {

class Makers;
class OverlayDialog;

inline constexpr int FOLD_FROM = 5;

// Opens it over the window of `host`; nullptr for an offer that is gone.
OverlayDialog* show_offer_preview(QWidget* host, const Makers& make, const Game& game, int oid);

}  // namespace nw::ui
