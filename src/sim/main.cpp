// nuriwheel-sim: the game without its screens. Reads the command line and
// hands the run to the runner.
#include <charconv>
#include <chrono>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "runner.h"

namespace {

constexpr std::string_view USAGE =
    "usage: nuriwheel-sim [--save PATH] [--days N] [--seed S] [--autopilot] [--check]\n"
    "                     [--script FILE] [--trace FILE] [--save-every SECONDS]\n";

// Nothing ties this text to the code it describes: a new option, script operation or exit status
// has to be added here by hand.
constexpr std::string_view HELP =
    "Runs the game without its screens: starts it as the game does (loading the save\n"
    "or setting up a new company), steps it minute by minute and saves it at the end.\n"
    "On the way it saves as the game does while its clock runs: every change within\n"
    "a second of wall time, at most one save a second (day ends too), so a run killed\n"
    "loses at most its last second.\n"
    "Standard output carries only the game's own lines (NEW_GAME, DAY_END ...);\n"
    "everything the runner says goes to standard error. Conversations are skipped.\n"
    "\n"
    "  --save PATH    the save file to start from and write; without it BUS_SAVE,\n"
    "                 and without that the game's own save in the user's data folder\n"
    "  --days N       how many day ends to settle (default 1); a bankruptcy's new\n"
    "                 game goes on counting\n"
    "  --seed S       seed the game's random generator (a whole number from 0), so\n"
    "                 the run can be replayed\n"
    "  --autopilot    a built-in manager plays: takes work that fits, services and\n"
    "                 staffs buses, buys buses and opens districts when money allows\n"
    "  --check        check the company's invariants after every minute; stop at\n"
    "                 the first one broken, saying what and where (exit status 3)\n"
    "  --script FILE  instead of --days, run FILE: one operation a line, words split\n"
    "                 by blanks, blank lines and lines starting with # skipped:\n"
    "                   step M, until D HH:MM, day_end,\n"
    "                   accept_offer ID, decline_offer ID, assign_bus CID BID,\n"
    "                   cancel_contract CID, buy_bus MODEL, sell_bus BID, maintain BID,\n"
    "                   assign_driver BID DID, hire ID, fire DID, driver_talk DID,\n"
    "                   unlock_district KEY, advice, help, set_speed N, save_game,\n"
    "                   new_game   (-1 where an id means none)\n"
    "                 the whole file is checked first; a bad line stops everything\n"
    "  --trace FILE   write every event but the per-minute tick to FILE, one JSON\n"
    "                 object a line with the day and minute it was raised at; a\n"
    "                 script step the game refused adds a record after the\n"
    "                 refusal's toast: {\"event\":\"refused\",\"step\":\"sell_bus 999\",\n"
    "                 \"kind\":\"no_such\",\"text\":\"...\"} (text empty when nobody is told)\n"
    "  --save-every SECONDS\n"
    "                 the least wall time between two saves on the way (default 1;\n"
    "                 a fraction such as 0.05 is allowed; 0 saves after every minute)\n"
    "  --help         this text\n"
    "\n"
    "One writer per save: while the game or another run has the company open, under\n"
    "this name, a symbolic link or a hard link to it, the run touches nothing and\n"
    "exits with status 1. SIGTERM, SIGINT (Ctrl+C) and SIGHUP stop the run after the\n"
    "minute under way, save the company and exit with 128 + the signal's number\n"
    "(SIGHUP 129, SIGINT 130, SIGTERM 143); when that save fails the status is 1.\n"
    "The same signal a second time ends the run at once.\n"
    "\n"
    "Exit status: 0 done and saved; 1 the last save or the trace could not be\n"
    "written (also when a signal stopped the run), the company is open elsewhere,\n"
    "or the save path is not a regular file (a folder, a pipe, a device); 2 bad\n"
    "arguments or script; 3 an invariant broken (with --check); 129, 130, 143\n"
    "stopped by a signal, the company saved.\n";

// Returns the status instead of exiting, so main can report and leave in a single return
// statement.
int usage_error(const std::string& message) {
  std::cerr << "nuriwheel-sim: " << message << " (see --help)\n";
  return nw::sim::exit_usage;
}

// Parses the whole of the text as a T, or gives nothing. from_chars skips no blanks and takes no
// leading plus, so " 7" and "+7" are refused, as is a number outside T's range. For an unsigned T
// a minus is refused too, which keeps "--seed -1" from wrapping round to a huge seed.
template <class T>
std::optional<T> whole(std::string_view text) {
  T v{};
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, v);
  // For "12x" from_chars succeeds with 12 and stops at the x; comparing p with end is what rejects
  // the rest.
  if (ec != std::errc{} || p != end || text.empty()) return std::nullopt;
  return v;
}

// A number of seconds from 0, whole or with a fraction, up to a day.
std::optional<std::chrono::nanoseconds> seconds(std::string_view text) {
  const auto v = whole<double>(text);
  // from_chars also reads "nan" and "inf" as doubles. NaN fails every comparison, so the test asks
  // for a value inside the range and negates that; asking whether it lies outside would let NaN
  // through. The upper bound also keeps the cast below in range: 86,400 seconds are 8.64e13
  // nanoseconds, well within 64 bits.
  if (!v || !(*v >= 0.0 && *v <= 86'400.0)) return std::nullopt;
  // The cast cuts off what is left below a nanosecond: 0.25 becomes 250,000,000, and a positive
  // value under one nanosecond becomes 0.
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(*v));
}

}  // namespace

// Walks the arguments once from left to right. The first bad one returns before run is called, so
// a mistyped command line starts no game. An option given twice keeps its last value, and --help
// ends the walk at once, leaving later arguments unread.
int main(int argc, char** argv) {
  nw::sim::RunConfig config;
  // Remembers that --days was given, whatever its value, for the test against --script after the
  // loop.
  bool days_given = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    std::optional<std::string_view> inline_value;
    if (arg.starts_with("--")) {
      // Splits at the first '=', so a value may hold another one: "--save=a=b.json" names the file
      // a=b.json. "--save=" yields an empty value, which is not the same as none.
      if (const size_t eq = arg.find('='); eq != std::string_view::npos) {
        inline_value = arg.substr(eq + 1);
        arg = arg.substr(0, eq);
      }
    }
    // May move i on to the next argument, so call it at most once per option and only for one that
    // takes a value. That argument is taken whatever it looks like: "--save --check" names a file
    // called --check.
    const auto value = [&]() -> std::optional<std::string_view> {
      if (inline_value) return inline_value;
      if (i + 1 < argc) return std::string_view(argv[++i]);
      return std::nullopt;
    };
    // An option with a value needs both an entry here and a branch below. Without the entry it
    // ends as an unknown argument; without the branch its value would land in trace_path.
    const bool takes_value = arg == "--save" || arg == "--days" || arg == "--seed" ||
                             arg == "--script" || arg == "--trace" || arg == "--save-every";
    // Stands ahead of the flags, so "--check=no" is refused instead of switching the check on.
    if (inline_value && !takes_value) return usage_error(std::string(arg) + " takes no value");

    if (arg == "--help" || arg == "-h") {
      std::cerr << USAGE << '\n' << HELP;
      return nw::sim::exit_ok;
    }
    if (arg == "--autopilot") {
      config.autopilot = true;
    } else if (arg == "--check") {
      config.check = true;
    } else if (takes_value) {
      const auto v = value();
      if (!v) return usage_error(std::string(arg) + " needs a value");
      if (arg == "--days") {
        const auto n = whole<long>(*v);
        // A signed T lets a minus through whole, so negative counts are turned away here.
        if (!n || *n < 0)
          return usage_error("--days needs a whole number from 0, not '" + std::string(*v) + "'");
        config.days = *n;
        days_given = true;
      } else if (arg == "--seed") {
        const auto s = whole<uint64_t>(*v);
        if (!s)
          return usage_error("--seed needs a whole number from 0, not '" + std::string(*v) + "'");
        config.seed = *s;
      } else if (arg == "--save-every") {
        const auto secs = seconds(*v);
        if (!secs)
          return usage_error("--save-every needs a number of seconds from 0, not '" +
                             std::string(*v) + "'");
        config.save_every = *secs;
      } else if (v->empty()) {
        // The numeric options were handled above, so only file options get this far.
        return usage_error(std::string(arg) + " needs a file name");
      } else if (arg == "--save") {
        config.save_path = std::string(*v);
      } else if (arg == "--script") {
        config.script_path = std::string(*v);
      } else {
        // Only --trace is left: the other five names in takes_value have their own branches.
        config.trace_path = std::string(*v);
      }
    } else {
      return usage_error("unknown argument '" + std::string(arg) + "'");
    }
  }
  // Waits for the end of the loop because the two options may come in either order.
  if (days_given && config.script_path)
    return usage_error("--days and --script cannot be combined");
  return nw::sim::run(config, std::cerr);
}
