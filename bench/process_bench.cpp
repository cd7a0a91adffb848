// Whole-process figures: the game's start-up to its first painted frame, in
// CPU time and peak memory against a bare Qt window, on the offscreen platform
// and on an X server; the game's own CPU share and wake-ups over ten seconds
// in four situations, on an X server when there is one (offscreen otherwise);
// and the headless runner's game days per second with the autopilot. Each is
// run several times; medians, and for the start-up the median of the ratios
// of runs made in turn with the bare window's.
//
// The X server is the one DISPLAY names, or else an Xvfb started here for the
// run when one is installed.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

using Env = std::vector<std::string>;  // NAME=value entries

// Where a program's window goes: the offscreen platform or an X server.
struct Platform {
  std::string name;
  Env env;
};

// The environment of this process without the display settings, which each
// platform sets for itself, and with `set` added.
std::vector<std::string> child_environment(const Env& set) {
  std::vector<std::string> out;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    if (entry.rfind("QT_QPA_PLATFORM=", 0) == 0 || entry.rfind("DISPLAY=", 0) == 0) continue;
    const std::string name = entry.substr(0, entry.find('='));
    const bool replaced = std::any_of(set.begin(), set.end(), [&](const std::string& s) {
      return s.rfind(name + "=", 0) == 0;
    });
    if (!replaced) out.push_back(entry);
  }
  out.insert(out.end(), set.begin(), set.end());
  return out;
}

std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (std::string& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

// Starts `argv` with its output thrown away, the environment given, and
// `keep_fd` (when not −1) left open for it.
pid_t start(std::vector<std::string> argv, const Env& env, int keep_fd = -1) {
  std::vector<std::string> envp = child_environment(env);
  const pid_t pid = ::fork();
  if (pid == 0) {
    std::freopen("/dev/null", "r", stdin);
    std::freopen("/dev/null", "w", stdout);
    std::freopen("/dev/null", "w", stderr);
    for (int fd = 3; fd < 256; ++fd) {
      if (fd != keep_fd) ::close(fd);
    }
    ::execve(argv[0].c_str(), pointers(argv).data(), pointers(envp).data());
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

double seconds(const timeval& t) {
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

struct Run {
  double cpu_ms;
  double peak_mb;
};

Run run(const std::vector<std::string>& argv, const Env& env) {
  const rusage u = finish(start(argv, env), argv[0]);
  return {(seconds(u.ru_utime) + seconds(u.ru_stime)) * 1e3,
          static_cast<double>(u.ru_maxrss) / 1024.0};
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

Env operator+(Env a, const Env& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::optional<std::string> on_path(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  for (size_t at = 0; at <= dirs.size();) {
    const size_t end = std::min(dirs.find(':', at), dirs.size());
    const fs::path candidate = fs::path(dirs.substr(at, end - at)) / program;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
    at = end + 1;
  }
  return std::nullopt;
}

// The X server the figures are taken on: DISPLAY's, or an Xvfb of our own for
// as long as this object lives. None when neither is there.
class XServer {
 public:
  XServer() {
    if (const char* display = std::getenv("DISPLAY"); display && *display) {
      display_ = display;
      return;
    }
    const std::optional<std::string> xvfb = on_path("Xvfb");
    if (!xvfb) return;
    int fds[2];
    if (::pipe(fds) != 0) return;
    // Xvfb picks a free display and writes its number once it takes clients.
    pid_ = start({*xvfb, "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x2048x24",
                  "-nolisten", "tcp"},
                 {}, fds[1]);
    ::close(fds[1]);
    std::string number;
    char c;
    while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(fds[0]);
    if (!number.empty()) display_ = ":" + number;
  }
  ~XServer() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  std::optional<Platform> platform() const {
    if (display_.empty()) return std::nullopt;
    return Platform{"X server", {"DISPLAY=" + display_}};
  }

 private:
  std::string display_;
  pid_t pid_ = -1;
};

struct FirstFrames {
  double game_ms, bare_ms, cpu_ratio;
  double game_mb, bare_mb, memory_ratio;
};

// The game's start with a new company against the bare window's, in turn, so
// both meet the same machine; the ratios are taken pair by pair.
FirstFrames first_frames(const Platform& on, const std::string& game, const std::string& bare,
                         const fs::path& dir) {
  const fs::path save = dir / "save.json";
  const Env env = on.env + Env{"BUS_SAVE=" + save.string(), "XDG_DATA_HOME=" + dir.string()};
  std::vector<double> game_ms, bare_ms, cpu_ratio, game_mb, bare_mb, memory_ratio;
  for (int i = 0; i < 11; ++i) {
    fs::remove(save);
    const Run g = run({game}, env);
    const Run b = run({bare}, env);
    game_ms.push_back(g.cpu_ms);
    bare_ms.push_back(b.cpu_ms);
    cpu_ratio.push_back(g.cpu_ms / b.cpu_ms);
    game_mb.push_back(g.peak_mb);
    bare_mb.push_back(b.peak_mb);
    memory_ratio.push_back(g.peak_mb / b.peak_mb);
  }
  return {median(game_ms), median(bare_ms), median(cpu_ratio),
          median(game_mb), median(bare_mb), median(memory_ratio)};
}

struct Situation {
  const char* name;  // as the CPU share program takes it
  const char* figure;
  double goal;          // the most share of a core
  double wakeups_goal;  // the most wake-ups a second; 0 for none
};

const Situation SITUATIONS[] = {
    {"paused", "paused on the map", 0.01, 0},
    {"talk", "the talk waiting for a tap", 0.03, 30},
    {"run1", "running at 1x on the map", 0.08, 0},
    {"run4", "running at 4x on the map (the 1x goal)", 0.08, 0},
};
constexpr size_t SITUATION_COUNT = std::size(SITUATIONS);

struct Share {
  double cpu;
  double wakeups;  // a second
};

// −1 for a figure the file does not hold.
Share read_share(const fs::path& file) {
  Share s{-1, -1};
  if (FILE* f = std::fopen(file.c_str(), "r")) {
    const int read = std::fscanf(f, "%lf %lf", &s.cpu, &s.wakeups);
    if (read < 1) s.cpu = -1;
    if (read < 2) s.wakeups = -1;
    std::fclose(f);
  }
  return s;
}

// Each situation's share of a core and wake-ups, medians of five rounds; the
// four of a round run side by side, each in a folder and with a company of
// its own.
std::vector<Share> cpu_shares(const Platform& on, const std::string& program,
                              const fs::path& dir) {
  std::vector<std::vector<double>> cpu(SITUATION_COUNT), wakeups(SITUATION_COUNT);
  for (int round = 0; round < 5; ++round) {
    std::vector<pid_t> pids;
    for (const Situation& k : SITUATIONS) {
      const fs::path home = dir / k.name;
      fs::remove_all(home);
      fs::create_directories(home);
      pids.push_back(start({program, k.name, (home / "share").string()},
                           on.env + Env{"BUS_SAVE=" + (home / "save.json").string(),
                                        "XDG_DATA_HOME=" + home.string()}));
    }
    for (size_t i = 0; i < SITUATION_COUNT; ++i) {
      finish(pids[i], program);
      const Share s = read_share(dir / SITUATIONS[i].name / "share");
      cpu[i].push_back(s.cpu);
      wakeups[i].push_back(s.wakeups);
    }
  }
  std::vector<Share> out;
  for (size_t i = 0; i < SITUATION_COUNT; ++i) out.push_back({median(cpu[i]), median(wakeups[i])});
  return out;
}

const char* verdict(bool met) {
  return met ? "met   " : "MISSED";
}

void print_first_frames(const Platform& on, const FirstFrames& f) {
  constexpr double CPU_GOAL = 1.5, MEMORY_GOAL = 1.4;
  const std::string at = ", " + on.name;
  std::printf("%-62s %8.1f ms\n", ("bare Qt window, CPU to its first painted frame" + at).c_str(),
              f.bare_ms);
  std::printf("%-62s %8.1f ms %6.2fx  %s (%.2fx the bare window: %.2fx the goal)\n",
              ("the game, CPU to its first painted frame" + at).c_str(), f.game_ms, CPU_GOAL,
              verdict(f.cpu_ratio <= CPU_GOAL), f.cpu_ratio, f.cpu_ratio / CPU_GOAL);
  std::printf("%-62s %8.1f MB\n", ("bare Qt window, peak memory" + at).c_str(), f.bare_mb);
  std::printf("%-62s %8.1f MB %6.2fx  %s (%.2fx the bare window: %.2fx the goal)\n",
              ("the game, peak memory at its first frame" + at).c_str(), f.game_mb, MEMORY_GOAL,
              verdict(f.memory_ratio <= MEMORY_GOAL), f.memory_ratio,
              f.memory_ratio / MEMORY_GOAL);
}

void print_shares(const Platform& on, const std::vector<Share>& shares) {
  for (size_t i = 0; i < SITUATION_COUNT; ++i) {
    const Situation& k = SITUATIONS[i];
    const Share& s = shares[i];
    const std::string what = std::string(k.figure) + ", " + on.name;
    std::printf("%-62s %8.2f %% %5.0f %%  %s (%.2fx the goal)\n", ("CPU, " + what).c_str(),
                s.cpu * 100, k.goal * 100, verdict(s.cpu >= 0 && s.cpu <= k.goal), s.cpu / k.goal);
    if (s.wakeups < 0) {
      std::printf("%-62s %11s\n", ("wake-ups, " + what).c_str(), "not taken");
    } else if (k.wakeups_goal > 0) {
      std::printf("%-62s %8.0f /s %4.0f/s  %s (%.2fx the goal)\n", ("wake-ups, " + what).c_str(),
                  s.wakeups, k.wakeups_goal, verdict(s.wakeups >= 0 && s.wakeups <= k.wakeups_goal),
                  s.wakeups / k.wakeups_goal);
    } else {
      std::printf("%-62s %8.0f /s\n", ("wake-ups, " + what).c_str(), s.wakeups);
    }
  }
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
  fs::create_directories(dir / "runtime");
  fs::permissions(dir / "runtime", fs::perms::owner_all);
  // Qt wants a folder of its own for the session; the user's is not touched.
  ::setenv("XDG_RUNTIME_DIR", (dir / "runtime").c_str(), 1);

  const Platform offscreen{"offscreen", {"QT_QPA_PLATFORM=offscreen"}};
  const XServer x;
  const std::optional<Platform> on_x = x.platform();

  const FirstFrames off_frames = first_frames(offscreen, argv[1], argv[2], dir);
  std::optional<FirstFrames> x_frames;
  if (on_x) x_frames = first_frames(*on_x, argv[1], argv[2], dir);

  std::vector<double> days_per_s;
  const int days = 300;
  const fs::path save = dir / "save.json";
  for (int i = 0; i < 3; ++i) {
    fs::remove(save);
    const auto t0 = std::chrono::steady_clock::now();
    finish(start({argv[3], "--autopilot", "--days", std::to_string(days), "--seed", "1", "--save",
                  save.string()},
                 offscreen.env),
           argv[3]);
    const double secs =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    days_per_s.push_back(days / secs);
  }
  const Platform& shares_on = on_x ? *on_x : offscreen;
  const std::vector<Share> shares = cpu_shares(shares_on, argv[4], dir);
  fs::remove_all(dir);

  std::printf("%-62s %11s %8s\n", "figure", "measured", "goal");
  print_first_frames(offscreen, off_frames);
  if (x_frames) {
    print_first_frames(*on_x, *x_frames);
  } else {
    std::printf("no X server (DISPLAY unset, no Xvfb): the start-up on one is not measured\n");
  }
  const double d = median(days_per_s);
  std::printf("%-62s %8.0f /s %5.0f/s  %s (%.3fx the goal)\n",
              "nuriwheel-sim --autopilot, game days per second (300 days)", d, 1000.0,
              verdict(d >= 1000), d / 1000.0);
  print_shares(shares_on, shares);
  return 0;
}
