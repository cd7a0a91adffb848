// Scripts: a company's history written down, one operation a line, so any rule
// can be replayed from a save file (bug reports, balance checks).
//
//   # comment
//   step 30                 thirty one-minute steps
//   until 2 07:30           step until day 2, 07:30
//   day_end                 step until the next day end has been settled
//   accept_offer 12         the player's operations by name, ids as numbers
//   assign_bus 12 -1        (-1 where an id means none)
//
// The whole file is read and checked before anything runs.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <variant>
#include <vector>

#include "game.h"
#include "stepper.h"

namespace nw::sim {

struct ScriptOp {
  int line = 0;      // in the file, from 1
  std::string text;  // the operation and its arguments as written, one blank apart
  std::string name;
  std::vector<long long> nums;  // whole-number arguments, in order
  std::string key;              // a bus model or district key
};

struct Script {
  std::vector<ScriptOp> ops;
};

struct ScriptError {
  int line = 0;
  std::string message;
};

std::variant<Script, ScriptError> parse_script(std::istream& in);

// Runs the operations in order; remarks (a save that failed, an `until` cut
// short by a new game) go to `err`. `on_refused`, when given, hears of every
// operation the game refused, after the refusal's own events; `after_op` runs
// after each operation. False when it or a stepper hook stopped the run; the
// operations after that one do not run.
using RefusalHook = std::function<void(const ScriptOp&, const Outcome&)>;
bool run_script(const Script& script, Game& game, Stepper& stepper, std::ostream& err,
                const std::function<bool()>& after_op = {}, const RefusalHook& on_refused = {});

}  // namespace nw::sim
