// One headless run of the game: created as the game itself creates it, started,
// stepped minute by minute for a number of day ends or through a script, then
// saved. The pieces (autopilot, invariant check, trace) are switched on here.
#pragma once

#include <chrono>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

#include "save_pace.h"

namespace nw::sim {

// Exit statuses of the runner.
enum Exit : int {
  exit_ok = 0,
  exit_failed = 1,  // the run itself went wrong: the save or the trace was not written
  exit_usage = 2,   // bad arguments or a bad script line; nothing was run
  exit_broken = 3,  // an invariant of the company was found broken
};

struct RunConfig {
  std::optional<std::string> save_path;  // over BUS_SAVE and the default path
  long days = 1;
  std::optional<uint64_t> seed;
  bool autopilot = false;
  bool check = false;
  std::optional<std::string> script_path;  // replaces the day count
  std::optional<std::string> trace_path;
  // The least wall time between two of the saves the run writes as it goes.
  std::chrono::nanoseconds save_every = SavePace::GAP;
};

// The game's own lines go to standard output; everything the runner has to
// say goes to `err`.
int run(const RunConfig& config, std::ostream& err);

}  // namespace nw::sim
