// A phone may kill the game at any moment, also in the middle of a save. Runs the
// runner with the autopilot (which saves after every change) and kills it
// without warning again and again: the company on disk must always load, never
// be set aside as unreadable, and never go back in time.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <sstream>
#include <thread>

#include "game.h"
#include "scratch.h"

namespace nw {
namespace {

namespace fs = std::filesystem;

pid_t spawn_runner(const std::string& save) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, STDOUT_FILENO);
    ::dup2(null, STDERR_FILENO);
    ::execl(NW_SIM_BINARY, NW_SIM_BINARY, "--save", save.c_str(), "--autopilot", "--days", "100000",
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  return pid;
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
    const pid_t pid = spawn_runner(save);
    ASSERT_GT(pid, 0);
    // However slow the machine (a sanitizer build starts slowly), let the
    // runner get going first: wait for its first save, then kill at a random
    // moment after it.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < give_up) {
      std::error_code ec;
      const auto t = fs::last_write_time(save, ec);
      if (!ec && t != before) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms(rng)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    const std::string prefix = save_temp_prefix("save.json");
    for (const auto& e : fs::directory_iterator(dir.path())) {
      const std::string name = e.path().filename().string();
      if (name.size() == prefix.size() + 6 && name.starts_with(prefix)) {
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

}  // namespace
}  // namespace nw
