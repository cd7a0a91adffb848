// Whole-process figures: the game's start-up to its first painted frame and
// its peak memory against a bare Qt window, the game's own CPU share over ten
// seconds in four situations, and the headless runner's game days per second
// with the autopilot. Each is run several times; medians.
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

pid_t start(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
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
  return pid;
}

// Waits for a program started by `start`; ends the benchmark when it failed.
rusage finish(pid_t pid, const std::string& name) {
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s did not finish cleanly\n", name.c_str());
    std::exit(1);
  }
  return usage;
}

Run run(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
  const auto t0 = std::chrono::steady_clock::now();
  const rusage usage = finish(start(argv, env), argv[0]);
  const double secs =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  return {secs, static_cast<double>(usage.ru_maxrss) / 1024.0};
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double read_number(const fs::path& file) {
  double x = -1;
  if (FILE* f = std::fopen(file.c_str(), "r")) {
    if (std::fscanf(f, "%lf", &x) != 1) x = -1;
    std::fclose(f);
  }
  return x;
}

struct Situation {
  const char* name;  // as the CPU share program takes it
  const char* figure;
  double goal;  // the most share of a core
};

const Situation SITUATIONS[] = {
    {"paused", "CPU, paused on the map, 10 s", 0.01},
    {"talk", "CPU, the talk waiting for a tap, 10 s", 0.03},
    {"run1", "CPU, running at 1x on the map, 10 s", 0.08},
    {"run4", "CPU, running at 4x on the map, 10 s (the 1x goal)", 0.08},
};

// Each situation's share of a core, medians of five rounds; the four of a
// round run side by side, each in a folder and with a company of its own.
std::vector<double> cpu_shares(const std::string& program, const fs::path& dir) {
  constexpr size_t N = std::size(SITUATIONS);
  std::vector<std::vector<double>> shares(N);
  for (int round = 0; round < 5; ++round) {
    std::vector<pid_t> pids;
    for (size_t i = 0; i < N; ++i) {
      const fs::path home = dir / SITUATIONS[i].name;
      fs::remove_all(home);
      fs::create_directories(home);
      pids.push_back(start({program, SITUATIONS[i].name, (home / "share").string()},
                           {"QT_QPA_PLATFORM=offscreen", "BUS_SAVE=" + (home / "save.json").string(),
                            "XDG_DATA_HOME=" + home.string()}));
    }
    for (size_t i = 0; i < N; ++i) {
      finish(pids[i], program);
      shares[i].push_back(read_number(dir / SITUATIONS[i].name / "share"));
    }
  }
  std::vector<double> out;
  for (const auto& s : shares) out.push_back(median(s));
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s GAME_FIRST_FRAME BARE_FIRST_FRAME NURIWHEEL_SIM CPU_SHARE\n",
                 argv[0]);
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
  const std::vector<double> shares = cpu_shares(argv[4], dir);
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
  for (size_t i = 0; i < shares.size(); ++i) {
    const Situation& k = SITUATIONS[i];
    std::printf("%-58s %7.2f %% %8.0f %%  %s  (%.2fx the goal)\n", k.figure, shares[i] * 100,
                k.goal * 100, shares[i] >= 0 && shares[i] <= k.goal ? "met " : "MISSED",
                shares[i] / k.goal);
  }
  return 0;
}
