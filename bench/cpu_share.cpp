// The game's whole process on the screen for ten seconds in one situation,
// its own CPU time over that time written as a share of one core to the file
// OUT. The situations:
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
  const auto secs = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return secs(u.ru_utime) + secs(u.ru_stime);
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
    auto start = std::make_shared<double>();
    QTimer::singleShot(SETTLE_MS, &w, [start] { *start = cpu_seconds(); });
    QTimer::singleShot(SETTLE_MS + MEASURE_MS, &w, [start, out, &w] {
      const double share = (cpu_seconds() - *start) / (MEASURE_MS / 1000.0);
      if (FILE* f = std::fopen(out.c_str(), "w")) {
        std::fprintf(f, "%.6f\n", share);
        std::fclose(f);
      }
      w.close();
    });
  });
}
