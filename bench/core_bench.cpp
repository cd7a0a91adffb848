// The simulation's share of a frame and the cost of the save file, for the
// grown company: 50 buses with drivers, 200 contracts, all districts, 16 offers.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>

#include "big_company.h"
#include "budget.h"

namespace {

namespace fs = std::filesystem;

struct Fixture {
  Fixture() {
    dir = fs::temp_directory_path() / ("nuriwheel-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    game.emplace((dir / "save.json").string());
    game->out = &sink;
    nw::test::grow_company(*game, 2026);
    game->started = true;
  }
  ~Fixture() { fs::remove_all(dir); }
  fs::path dir;
  std::ostringstream sink;
  std::optional<nw::Game> game;
};

Fixture& company() {
  static Fixture f;
  return f;
}

// One frame at the fastest pace: the clock steps its cap of 200 minutes, from
// the morning rush of the grown company's first day.
void BM_ClockFrame200Minutes(benchmark::State& state) {
  const nw::Game& start = *company().game;
  std::optional<nw::Game> g;
  for (auto _ : state) {
    state.PauseTiming();
    g.emplace(start);
    g->_acc = 200.0;
    state.ResumeTiming();
    g->update(0.0);
    benchmark::DoNotOptimize(g->minute);
  }
}
BENCHMARK(BM_ClockFrame200Minutes)->Unit(benchmark::kMillisecond);

// The minute that reaches midnight: the bill, the books closed beside sixty
// kept days, contract ends, new offers and the save, in one frame.
void BM_DayEnd(benchmark::State& state) {
  nw::Game start = *company().game;
  start.minute = 1439;
  for (int d = 0; d < 60; ++d) start.ledger.close(d + 1, start.money);
  std::optional<nw::Game> g;
  for (auto _ : state) {
    state.PauseTiming();
    g.emplace(start);
    state.ResumeTiming();
    g->_step_minute();
    benchmark::DoNotOptimize(g->day);
  }
}
BENCHMARK(BM_DayEnd)->Unit(benchmark::kMillisecond);

void BM_SaveGame(benchmark::State& state) {
  nw::Game& g = *company().game;
  for (auto _ : state) benchmark::DoNotOptimize(g.save_game());
}
BENCHMARK(BM_SaveGame)->Unit(benchmark::kMillisecond);

void BM_LoadGame(benchmark::State& state) {
  nw::Game& g = *company().game;
  g.save_game();
  for (auto _ : state) benchmark::DoNotOptimize(g.load_game());
}
BENCHMARK(BM_LoadGame)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  using nw::bench::FRAME_MS;
  return nw::bench::run_with_goals(
      argc, argv,
      {{"BM_ClockFrame200Minutes", "one frame of the clock stepping 200 minutes", 0.05 * FRAME_MS,
        true},
       {"BM_DayEnd", "the day end of the grown company, 60 days in its books", 0.5 * FRAME_MS,
        true},
       {"BM_SaveGame", "save_game of the grown company", 5.0, false},
       {"BM_LoadGame", "load_game of the grown company", 5.0, false}});
}
