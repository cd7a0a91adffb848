// What saving costs: one whole save_game and its write alone for the grown
// company of 50 buses and one of 400 (4 contracts a bus), and a whole game day
// of each with its saves, as the runner steps it (the wall clock paces the
// saves) and as the window plays it at 4x (frames of 1/60 s on a clock of the
// benchmark's own). Before saving was paced, such a day wrote the company 31
// times in 93 ms at 50 buses and 283 times in 3.1 s at 400: those are the
// goals of the days.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>

#include "big_company.h"
#include "budget.h"
#include "save_file.h"

namespace {

namespace fs = std::filesystem;
using Clock = nw::SavePace::Clock;

constexpr std::chrono::microseconds FRAME{16'667};

// The grown company of `buses` buses, saved once in a folder of the run's own.
struct Saved {
  explicit Saved(int buses) {
    dir = fs::temp_directory_path() /
          ("nuriwheel-bench-saving-" + std::to_string(::getpid()) + "-" + std::to_string(buses));
    fs::create_directories(dir);
    path = (dir / "save.json").string();
    if (!nw::test::save_company(path, [buses](nw::Game& g) {
          nw::test::grow_company(g, 2026, {buses, 4 * buses, 16});
        })) {
      std::fprintf(stderr, "the company of %d buses could not be saved in %s\n", buses,
                   dir.c_str());
      std::exit(1);
    }
  }
  ~Saved() { fs::remove_all(dir); }
  fs::path dir;
  std::string path;
};

Saved& company(int buses) {
  static std::map<int, std::unique_ptr<Saved>> made;
  auto& c = made[buses];
  if (!c) c = std::make_unique<Saved>(buses);
  return *c;
}

// The saved company started as the game starts it (speed 1, its autosave
// on) from a copy of its save, holding that file's lock, in `mode`, on `now`
// when one is given.
struct Started {
  Started(int buses, nw::SavePace::Mode mode, std::function<Clock::time_point()> now = {})
      : g(played(buses)) {
    g.save_path = played(buses);
    g.out = &sink;
    g.save_pace.mode = mode;
    if (now) g.save_pace.now = std::move(now);
    g.save_files.lock(g.save_path);
    g.start();
  }
  // A fresh copy of the company's save, for a run that writes its own.
  static std::string played(int buses) {
    const Saved& c = company(buses);
    const fs::path copy = c.dir / "played.json";
    fs::copy_file(c.path, copy, fs::copy_options::overwrite_existing);
    return copy.string();
  }
  bool day_done() const { return g.day > 1 && g.minute >= 360; }
  std::ostringstream sink;
  nw::Game g;
};

void save_game(benchmark::State& state, int buses) {
  Started s(buses, nw::SavePace::Mode::window);
  for (auto _ : state) benchmark::DoNotOptimize(s.g.save_game());
}

// The write path alone, given the text: the temporary file, its flush, the rename.
void write_text(benchmark::State& state, int buses) {
  Started s(buses, nw::SavePace::Mode::window);
  const std::string text = nw::company_text(s.g);
  for (auto _ : state) benchmark::DoNotOptimize(s.g.save_files.write(s.g.save_path, text).ok());
}

// One game day from 06:00 as the runner steps it: minute after minute, a
// save whenever a second of wall time has passed.
void day_in_the_runner(benchmark::State& state, int buses) {
  long writes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Started s(buses, nw::SavePace::Mode::batch);
    const long before = s.g.save_files.writes;
    state.ResumeTiming();
    while (!s.day_done()) {
      s.g._step_minute();
      s.g._save_when_due();
    }
    writes += s.g.save_files.writes - before;
  }
  state.counters["writes"] =
      benchmark::Counter(static_cast<double>(writes), benchmark::Counter::kAvgIterations);
}

// One game day from 06:00 in the window at 4x, frame after frame of 1/60 s:
// the time its frames take and the writes they make, one a second of the
// day's play and the day end's.
void day_in_the_window_at_4x(benchmark::State& state, int buses) {
  long writes = 0;
  double seconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto now = std::make_shared<Clock::time_point>(std::chrono::hours(1));
    Started s(buses, nw::SavePace::Mode::window, [now] { return *now; });
    s.g.set_speed(4);
    const long before = s.g.save_files.writes;
    state.ResumeTiming();
    long frames = 0;
    while (!s.day_done()) {
      *now += FRAME;
      s.g.update(std::chrono::duration<double>(FRAME).count());
      ++frames;
    }
    writes += s.g.save_files.writes - before;
    seconds += static_cast<double>(frames) * std::chrono::duration<double>(FRAME).count();
  }
  state.counters["writes"] =
      benchmark::Counter(static_cast<double>(writes), benchmark::Counter::kAvgIterations);
  state.counters["played_s"] = benchmark::Counter(seconds, benchmark::Counter::kAvgIterations);
}

}  // namespace

int main(int argc, char** argv) {
  using nw::bench::FRAME_MS;
  // One name for each size, so that each figure meets its own goal.
  for (const int buses : {50, 400}) {
    const std::string n = "/" + std::to_string(buses);
    using Bench = void (*)(benchmark::State&, int);
    for (const auto& [name, bench] :
         {std::pair<std::string, Bench>{"BM_SaveGame", save_game}, {"BM_WriteText", write_text},
          {"BM_DayInTheRunner", day_in_the_runner},
          {"BM_DayInTheWindowAt4x", day_in_the_window_at_4x}}) {
      benchmark::RegisterBenchmark((name + n).c_str(), bench, buses)
          ->Unit(benchmark::kMillisecond);
    }
  }
  return nw::bench::run_with_goals(
      argc, argv,
      {{"BM_SaveGame/50", "save_game, 50 buses", 0.3 * FRAME_MS, true},
       {"BM_SaveGame/400", "save_game, 400 buses", FRAME_MS, true},
       {"BM_WriteText/50", "the write of a given text, 50 buses", 0.1 * FRAME_MS, true},
       {"BM_WriteText/400", "the write of a given text, 400 buses", 0.3 * FRAME_MS, true},
       {"BM_DayInTheRunner/50", "a game day in the runner, 50 buses, with its saves", 93.0,
        false},
       {"BM_DayInTheRunner/400", "a game day in the runner, 400 buses, with its saves", 3100.0,
        false},
       {"BM_DayInTheWindowAt4x/50", "a game day in the window at 4x, 50 buses: frames, saves", 93.0,
        false},
       {"BM_DayInTheWindowAt4x/400", "a game day in the window at 4x, 400 buses: frames, saves", 3100.0,
        false}});
}
