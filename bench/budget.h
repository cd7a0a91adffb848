// Prints each benchmark's figure next to its goal: a share of the 16.7 ms frame
// of a 60 Hz phone, or a time of its own.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace nw::bench {

inline constexpr double FRAME_MS = 1000.0 / 60.0;

struct Goal {
  std::string benchmark;  // the benchmark's name
  std::string figure;     // what it measures, in words
  double limit_ms;        // the most it may take
  bool frame_share;       // the limit is given as a share of the frame
  std::string counter{};  // a counter of the benchmark, in ms, instead of its time
};

// Runs every benchmark (with the command line's options) and then prints the
// table of goals. Returns 0; a missed goal is reported, not an error.
inline int run_with_goals(int argc, char** argv, const std::vector<Goal>& goals) {
  benchmark::Initialize(&argc, argv);
  struct Keeper : benchmark::ConsoleReporter {
    // Median, or the only run, in milliseconds; counters as "name/counter".
    std::map<std::string, double> ms;
    void ReportRuns(const std::vector<Run>& runs) override {
      ConsoleReporter::ReportRuns(runs);
      for (const Run& r : runs) {
        const std::string name = r.run_name.function_name;
        const bool median = r.aggregate_name == "median";
        if (r.run_type == Run::RT_Aggregate && !median) continue;
        const double t =
            r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit) * 1e3;
        if (median || !ms.count(name)) {
          ms[name] = t;
          for (const auto& [counter, value] : r.counters) ms[name + "/" + counter] = value;
        }
      }
    }
  } keeper;
  benchmark::RunSpecifiedBenchmarks(&keeper);
  std::printf("\n%-58s %10s %10s %8s\n", "figure", "measured", "goal", "");
  for (const Goal& g : goals) {
    const auto it = keeper.ms.find(g.counter.empty() ? g.benchmark : g.benchmark + "/" + g.counter);
    if (it == keeper.ms.end()) continue;
    const double t = it->second;
    if (g.frame_share) {
      std::printf("%-58s %7.2f ms %7.0f %%  %s  (%.1f %% of a frame)\n", g.figure.c_str(), t,
                  g.limit_ms / FRAME_MS * 100, t <= g.limit_ms ? "met " : "MISSED",
                  t / FRAME_MS * 100);
    } else {
      std::printf("%-58s %7.2f ms %7.1f ms  %s  (%.2fx the goal)\n", g.figure.c_str(), t,
                  g.limit_ms, t <= g.limit_ms ? "met " : "MISSED", t / g.limit_ms);
    }
  }
  benchmark::Shutdown();
  return 0;
}

}  // namespace nw::bench
