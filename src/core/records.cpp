/*
 * Maps bus states and job phases to words and back; reading a word tries the candidates through
 * the writing direction, so the two agree.
 */
#include "records.h"

namespace nw {

std::string_view to_text(BusState s) {
  switch (s) {
    case BusState::idle: return "idle";
    case BusState::move: return "move";
    case BusState::board: return "board";
    case BusState::broken: return "broken";
  }
  return "idle";
}

std::string_view to_text(Phase p) {
  switch (p) {
    case Phase::none: return "";
    case Phase::pickup: return "pickup";
    case Phase::service: return "service";
    case Phase::ret: return "return";
  }
  return "";
}

std::optional<BusState> bus_state_from(std::string_view t) {
  for (BusState s : {BusState::idle, BusState::move, BusState::board, BusState::broken}) {
    if (to_text(s) == t) return s;
  }
  return std::nullopt;
}

std::optional<Phase> phase_from(std::string_view t) {
  // `none` is left out: its word is empty, so empty text gives no phase, just as an unknown word
  // does.
  for (Phase p : {Phase::pickup, Phase::service, Phase::ret}) {
    if (to_text(p) == t) return p;
  }
  return std::nullopt;
}

}  // namespace nw
