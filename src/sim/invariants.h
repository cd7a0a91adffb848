// What must hold of a company between any two simulated minutes. The runner
// checks it after every minute; other harnesses (UI monkey runs, soaks) can
// check it after every event they drive. The runner keeps a SoundnessCheck
// for its minutes.
#pragma once

#include <optional>
#include <string>

#include "game.h"

namespace nw::sim {

// The first broken rule, named with the record it was found in, or nothing
// when the company is sound.
std::optional<std::string> check_invariants(const Game& game);

}  // namespace nw::sim
