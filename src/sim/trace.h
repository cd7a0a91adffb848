// Writes every event the game raises, except the per-minute `ticked`, as one
// compact JSON object a line, stamped with the day and minute it was raised at:
//   {"day":1,"minute":360,"event":"toast","text":"돈이 부족해요"}
// `say` and `notify` carry "lines" (speaker name or null, expression, text),
// `toast` "text", `log_added` "line"; `changed` nothing more. A script step the
// game refused adds a record of its own after the refusal's events:
//   {"day":1,"minute":425,"event":"refused","step":"sell_bus 999","kind":"no_such","text":"그런
//   버스는 없어요"}
// with "text" empty for a refusal the player is not told of. Each day end adds
// the day's books, every heading in won and the money before and after:
//   {"day":1,"minute":1440,"event":"day_settled","opening":10000000,"income":300000,...,
//    "closing":9871000}
#pragma once

#include <iosfwd>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "game.h"

namespace nw::sim {

class TraceWriter {
 public:
  // Listens from now on; events raised before are not written.
  TraceWriter(Game& game, std::ostream& out);
  TraceWriter(const TraceWriter&) = delete;
  TraceWriter& operator=(const TraceWriter&) = delete;

  // Marks a script step the game refused.
  void refused(std::string_view step, const Outcome& outcome);

 private:
  void write(const char* event, nlohmann::ordered_json extra);

  Game& game_;
  std::ostream& out_;
  std::vector<Connection> listening_;
};

}  // namespace nw::sim
