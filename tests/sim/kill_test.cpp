// A phone may kill the game at any moment, also in the middle of a save; a
// desktop asks it to stop with a signal. Runs the runner with the autopilot
// (which saves after every change) and kills it without warning again and
// again: the company on disk must always load, never be set aside as
// unreadable, and never go back in time. Asked to stop instead, it saves the
// company it has at that moment.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "data.h"
#include "game.h"
#include "scratch.h"

namespace nw {
namespace {

namespace fs = std::filesystem;

std::unique_ptr<test::Running> spawn_runner(const test::ScratchDir& dir, const std::string& save) {
  return std::make_unique<test::Running>(
      NW_SIM_BINARY, std::vector<std::string>{"--save", save, "--autopilot", "--days", "100000"},
      dir);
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
    Game g(save);
    std::ostringstream out;
    g.out = &out;
    ASSERT_TRUE(g.load_game()) << "after kill " << kill;
    const std::pair<int, int> now{g.day, g.minute};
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

}  // namespace
}  // namespace nw
