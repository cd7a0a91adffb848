// The game's whole process on the screen for ten seconds in one situation:
// its own CPU time over that time as a share of one core, and how often its
// threads went to sleep and were woken (their voluntary context switches) per
// second, written to the file OUT as "share wakeups". The situations:
//   paused  the grown company on the map, the clock stopped, no input
//   talk    a new company, its first line of talk typed and waiting for a tap
//   run1    the grown company on the map at 1x
//   run4    the same at 4x
// BUS_SAVE names the company's file: written here first, but for `talk`.
//   nuriwheel-cpu-share SITUATION OUT
#include "game.h"

#include <sys/resource.h>

#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "big_company.h"
#include "launch.h"
#include "shell/main_screen.h"
#include "shell/status_bar.h"

namespace {

constexpr int SETTLE_MS = 2000;  // the start-up and the talk's typing are over by then
constexpr int MEASURE_MS = 10000;

double cpu_seconds() {
  rusage u{};
  ::getrusage(RUSAGE_SELF, &u);
  const auto secs = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  return secs(u.ru_utime) + secs(u.ru_stime);
}

// Each thread's voluntary context switches so far: the times it waited and
// was woken again.
std::map<std::string, long> switches_by_thread() {
  std::map<std::string, long> out;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream status(task.path() / "status");
    for (std::string line; std::getline(status, line);) {
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0) {
        out[task.path().filename().string()] = std::stol(line.substr(line.find(':') + 1));
      }
    }
  }
  return out;
}

// The wake-ups between two counts: threads that ended in between are left
// out, threads that began count from nothing.
long wakeups_between(const std::map<std::string, long>& before,
                     const std::map<std::string, long>& after) {
  long n = 0;
  for (const auto& [thread, count] : after) {
    const auto was = before.find(thread);
    n += count - (was == before.end() ? 0 : was->second);
  }
  return n;
}

void save_grown_company(const char* path) {
  std::ostringstream sink;
  nw::Game g(path);
  g.save_path = path;
  g.out = &sink;
  nw::test::grow_company(g, 2026);
  g.started = true;
  if (!g.save_game()) {
    std::fprintf(stderr, "the company could not be saved to %s\n", path);
    std::exit(1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s paused|talk|run1|run4 OUT\n", argv[0]);
    return 2;
  }
  const std::string situation = argv[1];
  const char* save = std::getenv("BUS_SAVE");
  if (!save) {
    std::fprintf(stderr, "BUS_SAVE must name the company's file\n");
    return 2;
  }
  // The speed button each situation presses; the talk comes with a new company.
  int button = 1;
  if (situation == "paused") {
    button = 0;
  } else if (situation == "run4") {
    button = 3;
  } else if (situation != "run1" && situation != "talk") {
    std::fprintf(stderr, "unknown situation %s\n", situation.c_str());
    return 2;
  }
  if (situation != "talk") save_grown_company(save);
  const std::string out = argv[2];
  int app_argc = 1;
  return nw::app::run_game(app_argc, argv, [out, button](QWidget& w) {
    w.resize(1080, 1920);
    if (auto* screen = dynamic_cast<nw::ui::MainScreen*>(&w)) screen->status_bar->pick_speed(button);
    struct Start {
      double cpu = 0;
      std::map<std::string, long> switches;
    };
    auto start = std::make_shared<Start>();
    QTimer::singleShot(SETTLE_MS, &w, [start] { *start = {cpu_seconds(), switches_by_thread()}; });
    QTimer::singleShot(SETTLE_MS + MEASURE_MS, &w, [start, out, &w] {
      const double seconds = MEASURE_MS / 1000.0;
      const double share = (cpu_seconds() - start->cpu) / seconds;
      const double wakeups =
          static_cast<double>(wakeups_between(start->switches, switches_by_thread())) / seconds;
      if (FILE* f = std::fopen(out.c_str(), "w")) {
        std::fprintf(f, "%.6f %.1f\n", share, wakeups);
        std::fclose(f);
      }
      w.close();
    });
  });
}
