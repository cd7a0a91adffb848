/*
 * Maps each kind of refusal to a fixed literal, so the returned view stays valid for the whole
 * run.
 */
#include "outcome.h"

namespace nw {

std::string_view to_text(Refusal r) {
  switch (r) {
    case Refusal::none: return "none";
    case Refusal::no_such: return "no_such";
    case Refusal::reputation: return "reputation";
    case Refusal::lapsed: return "lapsed";
    case Refusal::money: return "money";
    case Refusal::nothing_to_do: return "nothing_to_do";
    case Refusal::on_the_road: return "on_the_road";
    case Refusal::already_open: return "already_open";
  }
  // Reached only by a value outside the enumerators.
  return "none";
}

}  // namespace nw
