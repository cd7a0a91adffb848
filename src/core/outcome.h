// What a player's operation did: done, or refused and why. Each operation
// has a const twin (`can_…`) that answers the same from the same rule without
// changing anything, so a screen can enable a button by it.
#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace nw {

enum class Refusal {
  none,           // not refused
  no_such,        // the id or key names no record
  reputation,     // the company is not yet thought well enough of
  lapsed,         // a one-day offer that can no longer be served
  money,          // the money does not reach
  nothing_to_do,  // a bus as good as new needs no service
  on_the_road,    // the bus, or the driver's bus, is under way
  already_open,   // the district's office is open already
};

// The word the runner's trace uses for a kind of refusal.
std::string_view to_text(Refusal r);

// `Outcome{}` is done. A refusal the player is told of carries the toast's
// words; one without words passes in silence (an id that matches nothing,
// a service of a bus that needs none).
struct Outcome {
  Refusal refusal = Refusal::none;
  std::string text;

  static Outcome refused(Refusal why, std::string text = {}) { return {why, std::move(text)}; }
  bool done() const { return refusal == Refusal::none; }
  explicit operator bool() const { return done(); }
  friend bool operator==(const Outcome&, const Outcome&) = default;
};

}  // namespace nw
