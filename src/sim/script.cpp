/*
 * Turns script text into checked operations, then plays them against a game. One table ties each
 * operation's name to its argument kinds, its usage text and the function that performs it.
 * parse_script checks and converts every line by that table, and run_script later finds the same
 * row by name and calls its function. Those functions index nums and read key without checks of
 * their own, so they rely on operations shaped as parse_script leaves them. A bad line gives an
 * error and no script, so a mistake on the last line is found before the first one has run.
 */
#include "script.h"

#include <array>
#include <charconv>
#include <istream>
#include <limits>
#include <optional>
#include <ostream>
#include <sstream>
#include <string_view>

#include <fmt/format.h>

#include "data.h"

namespace nw::sim {

namespace {

// The kind decides both the accepted range and where the value lands: model and district fill
// ScriptOp::key, the others append to ScriptOp::nums in argument order.
enum class Arg { id, count, day, clock, model, district, speed };

// What one operation did: whether the run goes on, and the game's answer.
struct Done {
  // Goes false only when a stepper hook has stopped the run. A refusal by the game leaves it true,
  // so the script carries on after one.
  bool go_on = true;
  Outcome outcome = {};
};

using Run = Done (*)(Game&, Stepper&, const ScriptOp&, std::ostream&);

// The size of args is the exact number of words wanted after the name; there are no optional
// arguments. The functions index nums by this order, so a change to args needs the matching change
// in run.
struct OpShape {
  std::string_view name;
  std::vector<Arg> args;
  std::string_view usage;
  Run run;
};

// The cast loses nothing, because read_arg held ids to -1 up to the top of int.
int id_arg(const ScriptOp& op, size_t i) {
  return static_cast<int>(op.nums[i]);
}

// Every operation the script knows, with how its arguments are read.
const std::vector<OpShape>& specs() {
  // Built on the first call and kept for the whole program, so the pointers shape_of hands out
  // stay valid.
  static const std::vector<OpShape> table{
      {"step",
       {Arg::count},
       "step M",
       [](Game&, Stepper& s, const ScriptOp& op, std::ostream&) {
         return Done{s.steps(static_cast<long>(op.nums[0]))};
       }},
      {"until",
       {Arg::day, Arg::clock},
       "until D HH:MM",
       [](Game& g, Stepper& s, const ScriptOp& op, std::ostream& err) {
         // "until 2 07:30" arrives here as nums {2, 450}: the day first, then the clock time as a
         // minute of the day.
         const int day = static_cast<int>(op.nums[0]);
         const int minute = static_cast<int>(op.nums[1]);
         // A hook stopped the run, which is no fault of the script, so it ends without a remark.
         if (!s.until(day, minute)) return Done{false};
         // Stepper::until also returns true when it gave up or had nothing to step, so only the
         // clock tells whether the moment was met. At day 2 08:00, "until 2 07:30" steps nothing
         // and gets this remark; the script then goes on.
         if (g.day != day || g.minute != minute) {
           err << fmt::format(
               "script line {}: until {} {} ended at day {} {}, where a new game began "
               "or the moment had already passed\n",
               op.line, day, fmt_time(minute), g.day, fmt_time(g.minute));
         }
         return Done{};
       }},
      {"day_end",
       {},
       "day_end",
       [](Game&, Stepper& s, const ScriptOp&, std::ostream&) { return Done{s.day_ends(1)}; }},
      {"accept_offer",
       {Arg::id},
       "accept_offer ID",
       [](Game& g, Stepper&, const ScriptOp& op, std::ostream&) {
         return Done{true, g.accept_offer(id_arg(op, 0))};
       }},
      {"decline_offer",
       {Arg::id},
       "decline_offer ID",
       [](Game& g, Stepper&, const ScriptOp& op, std::ostream&) {
         return Done{true, g.decline_offer(id_arg(op, 0))};
       }},
      {"assign_bus",
       {Arg::id, Arg::id},
       "assign_bus CID BID",
       [](Game& g, Stepper&, const ScriptOp& op, std::ostream&) {
         return Done{true, g.assign_bus(id_arg(op, 0), id_arg(op, 1))};
       }},
      {"cancel_contract",
       {Arg::id},
       "cancel_contract CID",
       [](Game& g, Stepper&, const ScriptOp& op, std::ostream&) {
         return Done{true, g.cancel_contract(id_arg(op, 0))};
       }},
      {"buy_bus",
       {Arg::model},
       "buy_bus MODEL",
       [](Game& g, Stepper&, const ScriptOp& op, std::ostream&) {
         return Done{true, g.buy_bus(op.key)};
       }},
      {"sell_bus",
       {Arg::id},
       "sell_bus BID",
       [](Game& g, Stepper&, const ScriptOp& op, std::ostream&) {
         return Done{true, g.sell_bus(id_arg(op, 0))};
       }},
      {"maintain",
       {Arg::id},
       "maintain BID",
       [](Game& g, Stepper&, const ScriptOp& op, std::ostream&) {
         return Done{true, g.maintain(id_arg(op, 0))};
       }},
      {"assign_driver",
       {Arg::id, Arg::id},
       "assign_driver BID DID",
       [](Game& g, Stepper&, const ScriptOp& op, std::ostream&) {
         return Done{true, g.assign_driver(id_arg(op, 0), id_arg(op, 1))};
       }},
      {"hire",
       {Arg::id},
       "hire ID",
       [](Game& g, Stepper&, const ScriptOp& op, std::ostream&) {
         return Done{true, g.hire(id_arg(op, 0))};
       }},
      {"fire",
       {Arg::id},
       "fire DID",
       [](Game& g, Stepper&, const ScriptOp& op, std::ostream&) {
         return Done{true, g.fire(id_arg(op, 0))};
       }},
      {"driver_talk",
       {Arg::id},
       "driver_talk DID",
       [](Game& g, Stepper&, const ScriptOp& op, std::ostream&) {
         return Done{true, g.driver_talk(id_arg(op, 0))};
       }},
      {"unlock_district",
       {Arg::district},
       "unlock_district KEY",
       [](Game& g, Stepper&, const ScriptOp& op, std::ostream&) {
         return Done{true, g.unlock_district(op.key)};
       }},
      {"advice",
       {},
       "advice",
       [](Game& g, Stepper&, const ScriptOp&, std::ostream&) {
         g.advice();
         return Done{};
       }},
      {"help",
       {},
       "help",
       [](Game& g, Stepper&, const ScriptOp&, std::ostream&) {
         g.help();
         return Done{};
       }},
      {"set_speed",
       {Arg::speed},
       "set_speed N",
       [](Game& g, Stepper&, const ScriptOp& op, std::ostream&) {
         // Later steps are not held up by speed 0: the stepper never asks for the speed.
         g.set_speed(static_cast<int>(op.nums[0]));
         return Done{};
       }},
      {"save_game",
       {},
       "save_game",
       [](Game& g, Stepper&, const ScriptOp& op, std::ostream& err) {
         // A failed save is a remark only: it is not passed on as a refusal and does not end the
         // run.
         if (!g.save_game())
           err << fmt::format("script line {}: save_game did not save\n", op.line);
         return Done{};
       }},
      {"new_game",
       {},
       "new_game",
       [](Game& g, Stepper&, const ScriptOp&, std::ostream&) {
         // The stepper's own count of settled day ends lies outside the game and runs on through
         // this.
         g.new_game();
         return Done{};
       }},
  };
  return table;
}

// Names must match exactly, case included; null for an unknown one.
const OpShape* shape_of(std::string_view name) {
  for (const OpShape& s : specs()) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

// The entire word must be a number. "12x" leaves p short of the end, while "+5" and a number too
// big for long long fail in from_chars.
std::optional<long long> whole(std::string_view w) {
  long long v = 0;
  const char* end = w.data() + w.size();
  auto [p, ec] = std::from_chars(w.data(), end, v);
  if (ec != std::errc{} || p != end) return std::nullopt;
  return v;
}

// "HH:MM" as a minute of the day.
std::optional<long long> clock_time(std::string_view w) {
  // Both halves need two digits: "7:30" is four characters long and is refused, "07:30" is read.
  if (w.size() != 5 || w[2] != ':') return std::nullopt;
  const auto h = whole(w.substr(0, 2));
  const auto m = whole(w.substr(3, 2));
  // whole() accepts a minus sign, so the lower bounds are needed too: "-5:10" has the right length
  // and its colon in place.
  if (!h || !m || *h < 0 || *h > 23 || *m < 0 || *m > 59) return std::nullopt;
  // 07:30 gives 7 * 60 + 30 = 450; the largest result is 1439.
  return *h * 60 + *m;
}

std::string join_keys(auto const& table) {
  std::string out;
  for (const auto& row : table) out += (out.empty() ? "" : ", ") + std::string(row.key);
  return out;
}

// Reads one argument into `op`; the error text when it does not read.
std::optional<std::string> read_arg(Arg kind, std::string_view w, ScriptOp& op) {
  // Ids and days are narrowed to int when the operation runs, so they are held to that range here.
  constexpr long long INT_TOP = std::numeric_limits<int>::max();
  switch (kind) {
    case Arg::id: {
      const auto v = whole(w);
      // Only the range is checked. Whether such an id exists is for the game to answer at the time
      // the operation runs.
      if (!v || *v < -1 || *v > INT_TOP)
        return fmt::format("'{}' is not an id (a whole number, -1 for none)", w);
      op.nums.push_back(*v);
      return std::nullopt;
    }
    case Arg::count: {
      const auto v = whole(w);
      // The upper bound matters where long is narrower than long long, since the step count is
      // cast to long.
      if (!v || *v < 0 || *v > std::numeric_limits<long>::max()) {
        return fmt::format("'{}' is not a number of minutes (a whole number from 0)", w);
      }
      op.nums.push_back(*v);
      return std::nullopt;
    }
    case Arg::day: {
      const auto v = whole(w);
      if (!v || *v < 1 || *v > INT_TOP)
        return fmt::format("'{}' is not a day (a whole number from 1)", w);
      op.nums.push_back(*v);
      return std::nullopt;
    }
    case Arg::clock: {
      const auto v = clock_time(w);
      if (!v) return fmt::format("'{}' is not a clock time (HH:MM, 00:00 to 23:59)", w);
      op.nums.push_back(*v);
      return std::nullopt;
    }
    case Arg::model:
      // Looking the key up now turns a misspelt model into a parse error that lists the valid
      // keys.
      if (!find_model(w))
        return fmt::format("'{}' is not a bus model ({})", w, join_keys(BUS_MODELS));
      op.key = std::string(w);
      return std::nullopt;
    case Arg::district:
      if (!find_district(w))
        return fmt::format("'{}' is not a district ({})", w, join_keys(DISTRICTS));
      op.key = std::string(w);
      return std::nullopt;
    case Arg::speed: {
      const auto v = whole(w);
      if (!v || (*v != 0 && *v != 1 && *v != 2 && *v != 4)) {
        return fmt::format("'{}' is not a speed (0, 1, 2 or 4)", w);
      }
      op.nums.push_back(*v);
      return std::nullopt;
    }
  }
  // Every kind returns from its own case, so this is reached only by a value outside the enum.
  return std::string("unreadable argument");
}

// The words are views into the line and last only as long as its text is unchanged. The carriage
// return counts as a blank, so files with Windows line ends read the same.
std::vector<std::string_view> words_of(std::string_view line) {
  std::vector<std::string_view> words;
  constexpr std::string_view blanks = " \t\r\v\f";
  size_t i = 0;
  while (true) {
    i = line.find_first_not_of(blanks, i);
    if (i == std::string_view::npos) break;
    size_t j = line.find_first_of(blanks, i);
    if (j == std::string_view::npos) j = line.size();
    words.push_back(line.substr(i, j - i));
    i = j;
  }
  return words;
}

}  // namespace

std::variant<Script, ScriptError> parse_script(std::istream& in) {
  Script script;
  std::string text;
  int number = 0;
  while (std::getline(in, text)) {
    // Blank and comment lines count too, so the number matches what an editor shows.
    ++number;
    const auto words = words_of(text);
    // A comment needs a line to itself. In "step 5 # wait" the extra words count as arguments, and
    // the line is refused with 3 given where 1 is taken.
    if (words.empty() || words.front().front() == '#') continue;

    const OpShape* shape = shape_of(words.front());
    if (!shape) return ScriptError{number, fmt::format("unknown operation '{}'", words.front())};
    const size_t given = words.size() - 1;
    if (given != shape->args.size()) {
      return ScriptError{number, fmt::format("{} takes {} argument{} ({}), got {}", shape->name,
                                             shape->args.size(), shape->args.size() == 1 ? "" : "s",
                                             shape->usage, given)};
    }
    ScriptOp op;
    op.line = number;
    op.name = std::string(shape->name);
    // Copied out of the views, because the next getline overwrites the text they point into.
    for (const std::string_view w : words) op.text += (op.text.empty() ? "" : " ") + std::string(w);
    for (size_t i = 0; i < given; ++i) {
      if (auto problem = read_arg(shape->args[i], words[i + 1], op)) {
        return ScriptError{number, fmt::format("{}: {}", shape->name, *problem)};
      }
    }
    script.ops.push_back(std::move(op));
  }
  // getline ends the loop on a read error just as at the end of the file. Without this check the
  // lines read so far would pass for a complete script.
  if (in.bad()) return ScriptError{number, "the file could not be read to its end"};
  return script;
}

bool run_script(const Script& script, Game& game, Stepper& stepper, std::ostream& err,
                const std::function<bool()>& after_op, const RefusalHook& on_refused) {
  for (const ScriptOp& op : script.ops) {
    const OpShape* shape = shape_of(op.name);
    // Cannot happen to a script from parse_script, which stores only names found in the table; it
    // guards one put together by hand.
    if (!shape) return false;
    const Done done = shape->run(game, stepper, op, err);
    // The refusal is reported before after_op runs, so that hook comes after everything the
    // operation caused.
    if (!done.outcome && on_refused) on_refused(op, done.outcome);
    // When a stepper hook ended the run, after_op is not called for the operation that was cut
    // short.
    if (!done.go_on) return false;
    if (after_op && !after_op()) return false;
  }
  return true;
}

}  // namespace nw::sim
