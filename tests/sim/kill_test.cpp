// A phone may kill the game at any moment, also in the middle of a save; a
// desktop asks it to stop with a signal. Kills the runner with the autopilot
// (saving every hundredth of a second, so that kills land in its writes) and
// the game's own window on a virtual display, without warning, again and
// again: the company on disk must always load, never be set aside as
// unreadable, never go back in time, and lag the game by at most about a
// second. Asked to stop instead, each saves the company it has at that
// moment, and says so truthfully when it cannot.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "data.h"
#include "disk_faults.h"
#include "game.h"
#include "scratch.h"

namespace nw {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

std::unique_ptr<test::Running> spawn_runner(const test::ScratchDir& dir, const std::string& save) {
  return std::make_unique<test::Running>(
      NW_SIM_BINARY,
      std::vector<std::string>{"--save", save, "--autopilot", "--days", "100000", "--save-every",
                               "0.01"},
      dir);
}

// The company on disk: its day and minute, or nullopt when it does not load.
// (A kill between a write and its rename leaves the company in the temporary
// file; the load takes it up and says so on standard error.)
std::optional<std::pair<int, int>> saved_moment(const std::string& save) {
  Game g(save);
  std::ostringstream out;
  g.out = &out;
  ::testing::internal::CaptureStderr();
  const bool loaded = g.load_game();
  ::testing::internal::GetCapturedStderr();
  if (!loaded) return std::nullopt;
  return std::pair{g.day, g.minute};
}

bool is_our_temp(const std::string& name) {
  const std::string prefix = save_temp_prefix("save.json");
  return name.size() == prefix.size() + 6 && name.starts_with(prefix);
}

TEST(KillDuringSave, TheSavedCompanyAlwaysLoadsAndNeverGoesBack) {
  test::ScratchDir dir;
  const std::string save = dir.file("save.json");
  // A file of the player's beside the save, shaped as the game's temporary
  // files once were: no start and no clean-up may take it.
  test::write_text(dir.file("save.json.backup"), "the player's own");

  std::mt19937 rng(2026);
  std::uniform_int_distribution<int> delay_ms(0, 100);
  std::pair<int, int> last{0, 0};  // day, minute of the last company seen on disk
  int progressed = 0;
  int torn = 0;  // kills that cut a write short: its temporary file lies beside the save

  for (int kill = 0; kill < 200; ++kill) {
    const auto before = fs::exists(save) ? fs::last_write_time(save) : fs::file_time_type{};
    auto runner = spawn_runner(dir, save);
    // Let the runner get going first: wait for its first save, then kill at
    // a random moment after it.
    test::wait_for_change(save, before);
    std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms(rng)));
    runner->signal(SIGKILL);
    const test::Exited gone = runner->wait();
    ASSERT_EQ(gone.signal, SIGKILL) << "after kill " << kill << ": " << gone.err;
    for (const auto& e : fs::directory_iterator(dir.path())) {
      if (is_our_temp(e.path().filename().string())) {
        ++torn;
        break;
      }
    }
    if (!fs::exists(save)) continue;  // killed before its first save

    ASSERT_FALSE(fs::exists(save + ".broken")) << "after kill " << kill;
    const auto moment = saved_moment(save);
    ASSERT_TRUE(moment) << "after kill " << kill;
    const std::pair<int, int> now = *moment;
    ASSERT_GE(now, last) << "after kill " << kill;
    progressed += now > last;
    last = now;
  }
  EXPECT_GT(progressed, 50);  // the kills fell while the company was running
#ifndef __SANITIZE_ADDRESS__
  // Some in the middle of a write. (Under the sanitizers the rules run so much
  // slower than the writes that few kills land in one.)
  EXPECT_GT(torn, 0);
#endif
  std::cerr << "kills in the middle of a write: " << torn << " of 200\n";
  EXPECT_EQ(test::read_text(dir.file("save.json.backup")), "the player's own");
}

TEST(StopSignal, SavesTheCompanyOfThatMomentAndExitsWithTheSignalsStatus) {
  struct Case {
    int signal;
    const char* name;
    int status;
  };
  for (const Case& k : std::vector<Case>{{SIGTERM, "SIGTERM", 143},
                                         {SIGINT, "SIGINT", 130},
                                         {SIGHUP, "SIGHUP", 129}}) {
    SCOPED_TRACE(k.name);
    test::ScratchDir dir;
    const std::string save = dir.file("save.json");
    auto runner = spawn_runner(dir, save);
    test::wait_for_change(save);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    runner->signal(k.signal);
    const test::Exited o = runner->wait();
    ASSERT_EQ(o.signal, 0) << "it ended by itself";
    EXPECT_EQ(o.status, k.status) << o.err;

    // The save holds the company of the minute it stopped at, as it says.
    Game g(save);
    std::ostringstream out;
    g.out = &out;
    ASSERT_TRUE(g.load_game());
    const std::string said = std::string("stopped by ") + k.name + " on day " +
                             std::to_string(g.day) + " at " + fmt_time(g.minute) +
                             "; the company is saved";
    EXPECT_NE(o.err.find(said), std::string::npos) << said << "\n" << o.err;
    std::set<std::string> left;
    for (const auto& e : fs::directory_iterator(dir.path()))
      left.insert(e.path().filename().string());
    EXPECT_EQ(left, (std::set<std::string>{"save.json", "home"})) << "no lock, no temporary file";
  }
}

// ---- the game's window ----

// An X server of the test's own on a free display, gone with the object; not
// ready where no Xvfb is installed.
class VirtualDisplay {
 public:
  VirtualDisplay() {
    const std::string xvfb = on_path("Xvfb");
    if (xvfb.empty()) return;
    int ready[2];
    if (::pipe(ready) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ready[0]);
      if (::dup2(ready[1], 3) < 0) ::_exit(127);
      std::freopen("/dev/null", "w", stderr);
      ::execl(xvfb.c_str(), "Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-screen", "0",
              "720x1280x24", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(ready[1]);
    // It writes the display's number once it takes connections.
    std::string number;
    pollfd p{ready[0], POLLIN, 0};
    char c = 0;
    while (::poll(&p, 1, 30'000) == 1 && ::read(ready[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(ready[0]);
    if (!number.empty()) display_ = ":" + number;
  }
  ~VirtualDisplay() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  bool ready() const { return !display_.empty(); }
  const std::string& display() const { return display_; }

 private:
  static std::string on_path(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');) {
      const std::string file = dir + "/" + name;
      if (::access(file.c_str(), X_OK) == 0) return file;
    }
    return {};
  }
  pid_t pid_ = -1;
  std::string display_;
};

// The built game on `screen` over the save in `dir`: started as a player
// starts it, its window on that display.
std::unique_ptr<test::Running> start_game(const test::ScratchDir& dir, const std::string& save,
                                          const test::Env& screen) {
  test::Env env = screen;
  env["BUS_SAVE"] = save;
  return std::make_unique<test::Running>(NW_GAME_BINARY, std::vector<std::string>{}, dir, env);
}

// A company with work to run, grown by the runner's autopilot.
void grow(const test::ScratchDir& dir, const std::string& save) {
  const test::Exited o = test::run_program(
      NW_SIM_BINARY, {"--save", save, "--autopilot", "--days", "3", "--seed", "7"}, dir);
  ASSERT_EQ(o.status, 0) << o.err;
}

ino_t inode_of(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

TEST(KillTheGame, ItsSaveKeepsWithinASecondOfPlayOneWriteASecondAndAlwaysLoads) {
  const VirtualDisplay x;
  if (!x.ready()) GTEST_SKIP() << "no Xvfb on this machine";
  const test::Env screen{{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", x.display()}};
  test::ScratchDir dir;
  const std::string save = dir.file("save.json");
  grow(dir, save);
  std::pair<int, int> last = *saved_moment(save);
  std::mt19937 rng(2026);
  std::uniform_int_distribution<int> extra_ms(0, 1000);

  for (int kill = 0; kill < 6; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    const auto before = fs::last_write_time(save);
    auto game = start_game(dir, save, screen);
    // The start writes the loaded company back; its clock then runs at speed 1.
    test::wait_for_change(save, before);
    // Watch the file being replaced until the kill.
    std::vector<Clock::time_point> writes;
    ino_t seen = inode_of(save);
    const Clock::time_point kill_at = Clock::now() + milliseconds(2000 + extra_ms(rng));
    while (Clock::now() < kill_at) {
      std::this_thread::sleep_for(milliseconds(5));
      if (const ino_t now = inode_of(save); now != seen) {
        seen = now;
        writes.push_back(Clock::now());
      }
    }
    game->signal(SIGKILL);
    const test::Exited gone = game->wait();
    ASSERT_EQ(gone.signal, SIGKILL) << gone.err;

    ASSERT_FALSE(fs::exists(save + ".broken"));
    const auto moment = saved_moment(save);
    ASSERT_TRUE(moment);
    EXPECT_GT(*moment, last) << "a write while the company ran, not only the start's";
    last = std::max(last, *moment);
    // At most one write a second (give or take the watch's look every 5 ms),
    // and what the kill lost is about the last second.
    ASSERT_FALSE(writes.empty());
    for (size_t i = 1; i < writes.size(); ++i)
      EXPECT_GE(writes[i] - writes[i - 1], milliseconds(950));
    EXPECT_LE(kill_at - writes.back(), milliseconds(1500));
  }
}

TEST(KillTheGame, AStopWhoseSaveFailsExitsOneAndSaysSo) {
  test::SmallDisk disk;
  if (!disk.ready()) GTEST_SKIP() << disk.why_not();
  test::ScratchDir home;
  const std::string save = disk.file("save.json");
  grow(home, save);
  const auto before = fs::last_write_time(save);
  auto game = start_game(home, save, {{"QT_QPA_PLATFORM", "offscreen"}});
  test::wait_for_change(save, before);
  const std::string kept = test::read_text(save);
  disk.fill();
  game->signal(SIGTERM);
  const test::Exited o = game->wait();
  EXPECT_EQ(o.signal, 0) << o.err;
  EXPECT_EQ(o.status, 1) << "not 143: the company is not saved\n" << o.err;
  EXPECT_NE(o.err.find("No space left on device"), std::string::npos) << o.err;
  EXPECT_NE(o.err.find("could not be saved"), std::string::npos) << o.err;
  EXPECT_EQ(test::read_text(save), kept);
}

}  // namespace
}  // namespace nw
