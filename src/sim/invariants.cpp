/*
 * Forwards the check to game_fault, sparing callers the soundness.h include.
 */
#include "invariants.h"

#include "soundness.h"

namespace nw::sim {

std::optional<std::string> check_invariants(const Game& game) {
  return game_fault(game);
}

}  // namespace nw::sim
