// Writes every event the game raises, except the per-minute `ticked`, as one
// compact JSON object a line, stamped with the day and minute it was raised at:
//   {"day":1,"minute":360,"event":"toast","text":"돈이 부족해요"}
// `say` and `notify` carry "lines" (speaker name or null, expression, text),
// `toast` "text", `log_added` "line"; `changed` nothing more.
#pragma once

#include <iosfwd>

#include "game.h"

namespace nw::sim {

class TraceWriter {
 public:
  // Listens from now on; events raised before are not written.
  TraceWriter(Game& game, std::ostream& out);
  ~TraceWriter();
  TraceWriter(const TraceWriter&) = delete;
  TraceWriter& operator=(const TraceWriter&) = delete;

 private:
  Game& game_;
  std::ostream& out_;
  int on_changed_, on_say_, on_toast_, on_notify_, on_log_;
};

}  // namespace nw::sim
