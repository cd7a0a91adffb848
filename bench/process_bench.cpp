// Whole-process figures: the game's start-up to its first painted frame and
// its peak memory against a bare Qt window, and the headless runner's game
// days per second with the autopilot. Each is run several times; medians.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Run {
  double seconds;
  double peak_mb;
};

Run run(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    for (const std::string& e : env) ::putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::freopen("/dev/null", "w", stdout);
    std::freopen("/dev/null", "w", stderr);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  const double secs =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s did not finish cleanly\n", argv[0].c_str());
    std::exit(1);
  }
  return {secs, static_cast<double>(usage.ru_maxrss) / 1024.0};
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s GAME_FIRST_FRAME BARE_FIRST_FRAME NURIWHEEL_SIM\n", argv[0]);
    return 2;
  }
  const fs::path dir =
      fs::temp_directory_path() / ("nuriwheel-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string save = (dir / "save.json").string();
  const std::vector<std::string> env{"QT_QPA_PLATFORM=offscreen", "BUS_SAVE=" + save,
                                     "XDG_DATA_HOME=" + dir.string()};

  std::vector<double> game_s, bare_s, game_mb, bare_mb;
  for (int i = 0; i < 11; ++i) {  // alternated, so both meet the same machine
    fs::remove(save);
    const Run g = run({argv[1]}, env);
    const Run b = run({argv[2]}, env);
    game_s.push_back(g.seconds);
    game_mb.push_back(g.peak_mb);
    bare_s.push_back(b.seconds);
    bare_mb.push_back(b.peak_mb);
  }
  std::vector<double> days_per_s;
  const int days = 300;
  for (int i = 0; i < 3; ++i) {
    fs::remove(save);
    const Run r =
        run({argv[3], "--autopilot", "--days", std::to_string(days), "--seed", "1", "--save", save},
            env);
    days_per_s.push_back(days / r.seconds);
  }
  fs::remove_all(dir);

  const double gs = median(game_s) * 1e3, bs = median(bare_s) * 1e3;
  const double gm = median(game_mb), bm = median(bare_mb);
  std::printf("%-58s %10s %10s\n", "figure", "measured", "goal");
  std::printf("%-58s %7.0f ms\n", "bare Qt window, start to first painted frame", bs);
  std::printf("%-58s %7.0f ms %8.2fx  %s  (%.2fx the bare window)\n",
              "the game, start to first painted frame", gs, 1.5, gs <= 1.5 * bs ? "met " : "MISSED",
              gs / bs);
  std::printf("%-58s %7.1f MB\n", "bare Qt window, peak memory", bm);
  std::printf("%-58s %7.1f MB %8.2fx  %s  (%.2fx the bare window)\n",
              "the game, peak memory at its first frame", gm, 1.5,
              gm <= 1.5 * bm ? "met " : "MISSED", gm / bm);
  const double d = median(days_per_s);
  std::printf("%-58s %7.0f /s %8.0f/s  %s  (%.3fx the goal)\n",
              "nuriwheel-sim --autopilot, game days per second (300 days)", d, 1000.0,
              d >= 1000 ? "met " : "MISSED", d / 1000.0);
  return 0;
}
