#include "runner.h"

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <variant>

#include <fmt/format.h>

#include "autopilot.h"
#include "data.h"
#include "data_dir.h"
#include "game.h"
#include "save_io.h"
#include "script.h"
#include "soundness.h"
#include "stepper.h"
#include "stop_signals.h"
#include "trace.h"

namespace nw::sim {

namespace {

// The path the game itself would start from. The per-user data directory is
// only resolved (and so created) when nothing else names the file.
std::string starting_path(const RunConfig& config) {
  if (config.save_path) return *config.save_path;
  const char* env = std::getenv("BUS_SAVE");
  if (env != nullptr && *env != '\0') return env;
  return platform::default_save_path();
}

const char* signal_name(int signal) {
  switch (signal) {
    case SIGTERM: return "SIGTERM";
    case SIGINT: return "SIGINT";
    case SIGHUP: return "SIGHUP";
    default: return "a signal";
  }
}

}  // namespace

int run(const RunConfig& config, std::ostream& err) {
  // Everything that can be refused is refused before the save file is touched.
  std::optional<Script> script;
  if (config.script_path) {
    std::ifstream in(*config.script_path);
    if (!in) {
      err << fmt::format("nuriwheel-sim: cannot read the script {}\n", *config.script_path);
      return exit_usage;
    }
    auto parsed = parse_script(in);
    if (auto* e = std::get_if<ScriptError>(&parsed)) {
      err << fmt::format("nuriwheel-sim: {} line {}: {}\n", *config.script_path, e->line,
                         e->message);
      return exit_usage;
    }
    script = std::move(std::get<Script>(parsed));
  }
  Game game(starting_path(config));
  if (config.save_path) game.save_path = *config.save_path;
  // One writer per save: the company stays with the window or the run that
  // has it, untouched. A lock that cannot be made at all (no such folder)
  // means the save cannot be written either; the run says so at its end.
  if (game.save_files.lock(game.save_path) == SaveLock::busy) {
    err << fmt::format(
        "nuriwheel-sim: the company in {} is open in the game or in another run; nothing was "
        "touched\n",
        game.save_path);
    return exit_failed;
  }
  if (const std::string what = save_path_refusal(game.save_path); !what.empty()) {
    err << fmt::format("nuriwheel-sim: {} is {}, not a save file; nothing was touched\n",
                       game.save_path, what);
    return exit_failed;
  }
  std::ofstream trace_file;
  if (config.trace_path) {
    trace_file.open(*config.trace_path, std::ios::out | std::ios::trunc);
    if (!trace_file) {
      err << fmt::format("nuriwheel-sim: cannot write the trace {}\n", *config.trace_path);
      return exit_usage;
    }
  }
  if (config.seed) game.rng.seed(*config.seed);
  // Saves go as the game's window writes them while its clock runs: gathered,
  // at most one a gap of wall time, however many days pass meanwhile.
  game.save_pace.mode = SavePace::Mode::batch;
  game.save_pace.gap = config.save_every;
  // From here a stop request ends the run between two minutes, with a save.
  const platform::StopSignals stop;

  // Conversations are taken and dropped at once: nothing opens a dialogue, so
  // `dialog_open` stays false and no minute waits for a reader.
  game.say.connect([](const std::vector<DialogueLine>&) {});
  std::unique_ptr<TraceWriter> trace;
  if (config.trace_path) trace = std::make_unique<TraceWriter>(game, trace_file);

  Stepper stepper(game);
  std::unique_ptr<Autopilot> pilot;
  if (config.autopilot) {
    pilot = std::make_unique<Autopilot>(game);
    stepper.after_each_minute([&pilot] {
      pilot->after_minute();
      return true;
    });
  }
  bool broken = false;
  SoundnessCheck soundness;
  auto check = [&] {
    if (!config.check) return true;
    const auto problem = soundness.game_fault(game);
    if (!problem) return true;
    err << fmt::format("nuriwheel-sim: invariant broken on day {} at {} (minute {}): {}\n",
                       game.day, fmt_time(game.minute), game.minute, *problem);
    broken = true;
    return false;
  };
  stepper.after_each_minute(check);
  const auto go_on = [&stop] { return stop.caught() == 0; };
  stepper.after_each_minute(go_on);
  const auto save_when_due = [&game] {
    game._save_when_due();
    return true;
  };
  // A minute of a small company takes less time than a look at the clock:
  // it is looked at every sixteenth minute, microseconds apart.
  stepper.after_each_minute([&game] {
    if (game.minute % 16 == 0) game._save_when_due();
    return true;
  });

  game.start();
  if (pilot) pilot->decide();
  bool ran = check();
  if (ran) {
    auto mark_refusal = [&trace](const ScriptOp& op, const Outcome& outcome) {
      if (trace) trace->refused(op.text, outcome);
    };
    auto after_op = [&] { return check() && go_on() && save_when_due(); };
    ran = script ? run_script(*script, game, stepper, err, after_op, mark_refusal)
                 : stepper.day_ends(config.days);
  }
  game.out->flush();
  const int stopped_by = stop.caught();
  if (broken) return exit_broken;
  if (!ran && !stopped_by) return exit_failed;

  const bool saved = game.save_game();
  trace.reset();
  if (config.trace_path) {
    trace_file.flush();
    if (!trace_file) {
      err << fmt::format("nuriwheel-sim: the trace {} could not be written in full\n",
                         *config.trace_path);
      return exit_failed;
    }
  }
  if (!saved) {
    err << fmt::format("nuriwheel-sim: the game could not be saved to {}\n", game.save_path);
    return exit_failed;
  }
  if (stopped_by) {
    err << fmt::format("nuriwheel-sim: stopped by {} on day {} at {}; the company is saved\n",
                       signal_name(stopped_by), game.day, fmt_time(game.minute));
  }
  err << fmt::format(
      "nuriwheel-sim: {} day ends settled; day {} {}, money {}, reputation {:.1f}, {} buses, "
      "{} drivers, {} contracts, {} offers\n",
      stepper.settled_day_ends(), game.day, fmt_time(game.minute), game.money, game.reputation,
      game.buses.size(), game.drivers.size(), game.contracts.size(), game.offers.size());
  return stopped_by ? platform::StopSignals::exit_status(stopped_by) : exit_ok;
}

}  // namespace nw::sim
