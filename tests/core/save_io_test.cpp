// The save file as a file, on real files in a scratch folder: the names the
// game makes beside a save and the only ones it removes, kept copies of
// unreadable files, what is not a regular file, symbolic links, the lock,
// failing reads and writes, a full and a read-only disk, and what the player
// hears about it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "company.h"
#include "scratch_dir.h"
#include "disk_faults.h"

namespace nw {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
using test::Company;
using test::FailingCall;

std::set<std::string> names_in(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

// A company worth keeping: its money tells it apart from a new game's.
struct Saved : Company {
  explicit Saved(const std::string& path, int64_t money = 4242) {
    g.save_path = path;
    bus_with_driver();
    g.money = money;
  }
};

// Another process of the game holding the save's lock until it is let go.
class OtherProcess {
 public:
  explicit OtherProcess(const std::string& save_path) {
    int ready[2], hold[2];
    if (::pipe(ready) != 0 || ::pipe(hold) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ready[0]);
      ::close(hold[1]);
      const SaveLock lock = SaveLock::take(save_path);
      const char ok = lock.is_held() ? 'y' : 'n';
      (void)!::write(ready[1], &ok, 1);
      char c;
      (void)!::read(hold[0], &c, 1);  // until the test lets go (or ends)
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(hold[0]);
    hold_ = hold[1];
    char ok = 'n';
    held_ = ::read(ready[0], &ok, 1) == 1 && ok == 'y';
    ::close(ready[0]);
  }
  ~OtherProcess() { let_go(); }
  bool holds() const { return held_; }
  void let_go() {
    if (pid_ <= 0) return;
    ::close(hold_);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  void kill_hard() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    ::close(hold_);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int hold_ = -1;
  bool held_ = false;
};

const std::string KEPT_TOLD = "저장된 회사 기록을 읽을 수 없었어요";

// ---- names ----

TEST(SaveNames, TheGamesOwnNamesBesideASave) {
  EXPECT_EQ(save_lock_name("save.json"), ".save.json.nuriwheel-lock");
  EXPECT_EQ(save_temp_prefix("save.json"), ".save.json.nuriwheel-tmp-");
  EXPECT_EQ(save_kept_name("save.json", 1), "save.json.broken");
  EXPECT_EQ(save_kept_name("save.json", 2), "save.json.broken-2");

  // Names too long for the additions keep their start and differ by a hash.
  const std::string a = std::string(250, 'a') + "1";
  const std::string b = std::string(250, 'a') + "2";
  for (const std::string& n : {a, b}) {
    EXPECT_LE(save_lock_name(n).size(), 255u);
    EXPECT_LE(save_temp_prefix(n).size() + 6, 255u);
    EXPECT_LE(save_kept_name(n, 9999).size(), 255u);
    EXPECT_EQ(save_kept_name(n, 1).substr(0, 200), n.substr(0, 200));
  }
  EXPECT_NE(save_lock_name(a), save_lock_name(b));
  EXPECT_NE(save_temp_prefix(a), save_temp_prefix(b));
  EXPECT_NE(save_kept_name(a, 1), save_kept_name(b, 1));

  // A Korean name is cut between two characters, never inside one.
  std::string korean;
  while (korean.size() + 3 <= 255) korean += "가";
  const std::string kept = save_kept_name(korean, 1);
  const std::string stem = kept.substr(0, kept.find('~'));
  EXPECT_EQ(stem.size() % 3, 0u) << kept;
  EXPECT_EQ(stem, korean.substr(0, stem.size()));
}

TEST(SaveNames, AnyNameAFolderTakesIsSavedLoadedAndKept) {
  std::string korean;
  while (korean.size() + 3 <= 255) korean += "가";
  for (const std::string& name : {std::string("s"), std::string(233, 'b'), std::string(234, 'c'),
                                  std::string(249, 'd'), std::string(255, 'e'), korean}) {
    SCOPED_TRACE(name.size());
    test::ScratchDir dir;
    const std::string path = dir.file(name);
    Saved s(path);
    ASSERT_TRUE(s.g.save_game());
    Company other;
    other.g.save_path = path;
    ASSERT_TRUE(other.g.load_game());
    EXPECT_EQ(other.g.money, 4242);

    test::write_text(path, "not a company");
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(other.g.load_game());
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(test::read_text(dir.file(save_kept_name(name, 1))), "not a company");
    EXPECT_TRUE(other.g.save_game());
    EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{name, save_kept_name(name, 1)}));
  }
}

// ---- clean-up ----

TEST(SaveCleanUp, RemovesOnlyTheGamesOwnTemporaryFiles) {
  test::ScratchDir dir;
  const std::string save = dir.file("save.json");
  ASSERT_TRUE(Saved(save).g.save_game());
  const std::vector<std::string> removed{".save.json.nuriwheel-tmp-a1B2c3",
                                         ".save.json.nuriwheel-tmp-ZZZZZZ"};
  // The player's files, another save's temporary file, what only looks like
  // one of ours, and what was kept.
  const std::vector<std::string> kept{"save.json.backup",
                                      "save.json.day030",
                                      "save.json.a1B2c3",
                                      "save.json.broken",
                                      "save.json.broken-2",
                                      ".other.json.nuriwheel-tmp-a1B2c3",
                                      ".save.json.nuriwheel-tmp-a1B2c",
                                      ".save.json.nuriwheel-tmp-a1B2c3x",
                                      ".save.json.nuriwheel-tmp-a1-2c3",
                                      "notes.txt"};
  for (const std::string& n : removed) test::write_text(dir.file(n), "{\"mon");
  for (const std::string& n : kept) test::write_text(dir.file(n), "the player's");
  // Something of our shape that is not a plain file is not ours either.
  fs::create_directory(dir.file(".save.json.nuriwheel-tmp-qwerty"));
  fs::create_symlink(dir.file("notes.txt"), dir.file(".save.json.nuriwheel-tmp-link00"));

  Company c;
  c.g.save_path = save;
  ASSERT_TRUE(c.g.load_game());
  std::set<std::string> left{"save.json", ".save.json.nuriwheel-tmp-qwerty",
                             ".save.json.nuriwheel-tmp-link00"};
  left.insert(kept.begin(), kept.end());
  EXPECT_EQ(names_in(dir.path()), left);
  for (const std::string& n : kept) EXPECT_EQ(test::read_text(dir.file(n)), "the player's") << n;
}

TEST(SaveCleanUp, NeverWhileAnotherProcessHoldsTheSave) {
  test::ScratchDir dir;
  const std::string save = dir.file("save.json");
  ASSERT_TRUE(Saved(save).g.save_game());
  const std::string temp = dir.file(".save.json.nuriwheel-tmp-a1B2c3");
  test::write_text(temp, "a write going on");

  OtherProcess other(save);
  ASSERT_TRUE(other.holds());
  Company c;
  c.g.save_path = save;
  ASSERT_TRUE(c.g.load_game()) << "reading needs no lock";
  EXPECT_TRUE(fs::exists(temp)) << "its write may still be going on";
  EXPECT_FALSE(c.g.save_game()) << "but writing does";

  other.let_go();
  ASSERT_TRUE(c.g.load_game());
  EXPECT_FALSE(fs::exists(temp));
  EXPECT_TRUE(c.g.save_game());
}

// A write cut short after its last byte, killed before its rename: the
// newest company is in the temporary file.
TEST(SaveCleanUp, ACompanyLeftByASaveCutShortIsTakenUpWhileItMayBeTheNewest) {
  const std::string company_text = [] {
    test::ScratchDir d;
    Saved s(d.file("save.json"), 2);
    EXPECT_TRUE(s.g.save_game());
    return test::read_text(d.file("save.json"));
  }();
  const std::string torn = company_text.substr(0, company_text.size() / 2);
  struct Case {
    const char* what;
    std::optional<std::string> save;  // the save's text (nullopt: none); money 1 when readable
    std::string temp;
    int temp_age;                     // seconds the temporary file is older than the save
    std::optional<int64_t> loaded;    // the money of the company loaded, nullopt: a new game
    std::set<std::string> kept;       // kept names, each holding what stood there
  };
  const std::string old_save = [] {
    test::ScratchDir d;
    Saved s(d.file("save.json"), 1);
    EXPECT_TRUE(s.g.save_game());
    return test::read_text(d.file("save.json"));
  }();
  const std::vector<Case> cases{
      {"newer than the save", old_save, company_text, -10, 2, {}},
      {"beside an unreadable save", std::string("damaged"), company_text, 10, 2,
       {"save.json.broken"}},
      {"with no save", std::nullopt, company_text, 0, 2, {}},
      {"older than the save", old_save, company_text, 10, 1, {}},
      {"cut short", old_save, torn, -10, 1, {}},
      {"cut short beside an unreadable save", std::string("damaged"), torn, -10, std::nullopt,
       {"save.json.broken"}},
      {"whole but no company", old_save, "[1, 2]", -10, 1, {"save.json.broken"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    test::ScratchDir dir;
    const std::string save = dir.file("save.json");
    const std::string temp = dir.file(".save.json.nuriwheel-tmp-k1Ll3d");
    if (k.save) test::write_text(save, *k.save);
    test::write_text(temp, k.temp);
    if (k.save) {
      fs::last_write_time(temp, fs::last_write_time(save) - std::chrono::seconds(k.temp_age));
    }
    Company c;
    c.g.started = false;
    c.g.save_path = save;
    ::testing::internal::CaptureStderr();
    c.g.start();
    ::testing::internal::GetCapturedStderr();
    if (k.loaded) {
      EXPECT_EQ(c.g.money, *k.loaded);
      EXPECT_EQ(c.out(), "");
    } else {
      EXPECT_EQ(c.out(), "NEW_GAME\n");
    }
    for (const std::string& name : k.kept) {
      EXPECT_EQ(test::read_text(dir.file(name)), name == "save.json.broken" && k.save &&
                                                        *k.save == "damaged"
                                                    ? "damaged"
                                                    : k.temp);
    }
    // The start wrote the company it took up; only then the temporary file went.
    std::set<std::string> left{"save.json"};
    left.insert(k.kept.begin(), k.kept.end());
    EXPECT_EQ(names_in(dir.path()), left);
    EXPECT_EQ(json::parse(test::read_text(save))["money"], c.g.money);
    const bool taken_up = k.loaded == 2;
    const bool told = std::any_of(c.notices.begin(), c.notices.end(), [](const DialogueLine& l) {
      return l.text.find("저장을 마치기 직전에 게임이 멈췄어요") != std::string::npos;
    });
    EXPECT_EQ(told, taken_up);
    if (taken_up && k.save == std::optional<std::string>("damaged")) {
      EXPECT_NE(c.notices.back().text.find("따로 보관해 두었어요: save.json.broken"),
                std::string::npos);
    }
  }
}

TEST(SaveCleanUp, ATakenUpCompanyStaysUntilAWriteHasPutItInPlace) {
  test::ScratchDir dir;
  const std::string save = dir.file("save.json");
  Saved s(save, 2);
  ASSERT_TRUE(s.g.save_game());
  const std::string temp = dir.file(".save.json.nuriwheel-tmp-k1Ll3d");
  fs::rename(save, temp);
  test::write_text(save, "damaged");
  fs::last_write_time(temp, fs::last_write_time(save) + std::chrono::seconds(1));
  // Read only, or read while the write cannot go: the file stays, and the
  // next start takes it up again.
  for (int round = 0; round < 2; ++round) {
    Company c;
    c.g.save_path = save;
    ASSERT_TRUE(c.g.load_game());
    EXPECT_EQ(c.g.money, 2);
    EXPECT_TRUE(fs::exists(temp));
    const FailingCall full(FailingCall::write, ENOSPC);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(c.g.save_game());
    ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(fs::exists(temp));
  }
  EXPECT_EQ(test::read_text(save + ".broken"), "damaged");
}

// ---- the lock ----

TEST(SaveLock, OneHolderAtATime) {
  test::ScratchDir dir;
  const std::string save = dir.file("save.json");
  fs::create_directory(dir.file("elsewhere"));
  fs::create_symlink(save, dir.file("elsewhere/link.json"));

  SaveLock first = SaveLock::take(save);
  ASSERT_EQ(first.state(), SaveLock::held);
  EXPECT_TRUE(fs::exists(dir.file(".save.json.nuriwheel-lock")));
  EXPECT_EQ(SaveLock::take(save).state(), SaveLock::busy);
  // Through a link it is the same save, and the same lock.
  EXPECT_EQ(SaveLock::take(dir.file("elsewhere/link.json")).state(), SaveLock::busy);
  // Another save in the same folder has its own.
  EXPECT_EQ(SaveLock::take(dir.file("other.json")).state(), SaveLock::held);
  first.release();
  EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{"elsewhere"})) << "no lock file stays";
  EXPECT_EQ(SaveLock::take(dir.file("elsewhere/link.json")).state(), SaveLock::held);

  // Another process; then that process killed without a word: the system
  // lets its lock go, and the file it leaves locks nothing.
  OtherProcess other(save);
  ASSERT_TRUE(other.holds());
  EXPECT_EQ(SaveLock::take(save).state(), SaveLock::busy);
  other.kill_hard();
  EXPECT_TRUE(fs::exists(dir.file(".save.json.nuriwheel-lock")));
  EXPECT_EQ(SaveLock::take(save).state(), SaveLock::held);

  // No folder to put it in: unavailable, with the reason.
  const SaveLock nowhere = SaveLock::take(dir.file("missing/save.json"));
  EXPECT_EQ(nowhere.state(), SaveLock::unavailable);
  EXPECT_NE(nowhere.why().find("No such file"), std::string::npos) << nowhere.why();
}

TEST(SaveLock, AGameHoldingItIsTheOnlyWriter) {
  test::ScratchDir dir;
  const std::string save = dir.file("save.json");
  Saved holder(save, 1);
  ASSERT_EQ(holder.g.save_files.lock(save), SaveLock::held);
  Saved second(save, 2);
  EXPECT_EQ(second.g.save_files.lock(save), SaveLock::busy);
  EXPECT_TRUE(holder.g.save_game());
  EXPECT_FALSE(second.g.save_game());
  EXPECT_EQ(json::parse(test::read_text(save))["money"], 1);
  ASSERT_EQ(second.notices.size(), 1u);
  EXPECT_NE(second.notices[0].text.find("다른 창에서 이 회사를 열고 있어요"), std::string::npos);

  // A game whose lock could not be made at the start (its folder was not
  // there yet) holds it from its first save that can take it.
  const std::string later = dir.file("later/save.json");
  Saved third(later, 3);
  EXPECT_EQ(third.g.save_files.lock(later), SaveLock::unavailable);
  fs::create_directory(dir.file("later"));
  EXPECT_TRUE(third.g.save_game());
  EXPECT_TRUE(third.g.save_files.holds(later));
  EXPECT_EQ(SaveLock::take(later).state(), SaveLock::busy);
}

TEST(SaveLock, AHardLinkIsTheSameCompanyWhileAGameHasIt) {
  test::ScratchDir dir;
  const std::string save = dir.file("save.json");
  ASSERT_TRUE(Saved(save, 7).g.save_game());
  fs::create_directory(dir.file("elsewhere"));
  const std::string link = dir.file("elsewhere/link.json");
  fs::create_hard_link(save, link);

  std::optional<Saved> holder(std::in_place, save, 1);
  ASSERT_EQ(holder->g.save_files.lock(save), SaveLock::held);
  EXPECT_EQ(SaveLock::take(link).state(), SaveLock::busy);
  Saved other(link, 2);
  EXPECT_EQ(other.g.save_files.lock(link), SaveLock::busy);
  EXPECT_FALSE(other.g.save_game());
  // The game's save replaces the file: the other name keeps the company as it
  // was, and stays taken while the game runs.
  EXPECT_TRUE(holder->g.save_game());
  EXPECT_EQ(json::parse(test::read_text(save))["money"], 1);
  EXPECT_EQ(json::parse(test::read_text(link))["money"], 7);
  EXPECT_EQ(SaveLock::take(link).state(), SaveLock::busy);
  holder.reset();
  EXPECT_EQ(SaveLock::take(link).state(), SaveLock::held);
}

// ---- kept copies ----

TEST(SaveKept, EveryUnreadableFileIsKeptAndNoneReplaced) {
  test::ScratchDir dir;
  const std::string save = dir.file("save.json");
  // A name already taken, by a link to a file of the player's.
  test::write_text(dir.file("mine.txt"), "mine");
  fs::create_symlink(dir.file("mine.txt"), dir.file("save.json.broken-3"));
  Company c;
  c.g.save_path = save;
  const std::vector<std::string> expected{"save.json.broken", "save.json.broken-2",
                                          "save.json.broken-4"};
  for (size_t round = 0; round < expected.size(); ++round) {
    const std::string text = "damaged " + std::to_string(round);
    test::write_text(save, text);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(c.g.load_game());
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(c.g.save_files.last_kept, dir.file(expected[round]));
  }
  for (size_t round = 0; round < expected.size(); ++round)
    EXPECT_EQ(test::read_text(dir.file(expected[round])), "damaged " + std::to_string(round));
  EXPECT_TRUE(fs::is_symlink(dir.file("save.json.broken-3")));
  EXPECT_EQ(test::read_text(dir.file("mine.txt")), "mine");
}

TEST(SaveKept, ThePlayerIsToldWhereTheCompanyWent) {
  test::ScratchDir dir;
  Company c;
  c.g.started = false;
  c.g.save_path = dir.file("save.json");
  test::write_text(dir.file("save.json.broken"), "older");
  test::write_text(c.g.save_path, "{\"buses\": 7}");
  ::testing::internal::CaptureStderr();
  c.g.start();
  ::testing::internal::GetCapturedStderr();
  ASSERT_GE(c.said.size(), 2u) << "the news, then the opening talk";
  const DialogueLine& told = c.said[0][0];
  EXPECT_EQ(told.who->name, c.g.manager.name);
  EXPECT_NE(told.text.find(KEPT_TOLD), std::string::npos) << told.text;
  EXPECT_NE(told.text.find("save.json.broken-2"), std::string::npos) << told.text;
  EXPECT_EQ(c.g.logs.back(), "[1일 06:00] 읽지 못한 저장 파일을 보관했어요: save.json.broken-2");
  EXPECT_EQ(json::parse(test::read_text(c.g.save_path))["logs"].back(), c.g.logs.back());
}

// ---- what is not a regular file ----

TEST(SavePath, WhatIsNotARegularFileIsLeftAloneAtOnce) {
  struct Case {
    const char* what;
    std::function<bool(const std::string&)> make;  // false: cannot be made here
    mode_t type;
  };
  const std::vector<Case> cases{
      {"a folder",
       [](const std::string& p) {
         fs::create_directory(p);
         test::write_text(p + "/inside", "x");
         return true;
       },
       S_IFDIR},
      {"a pipe", [](const std::string& p) { return ::mkfifo(p.c_str(), 0600) == 0; },
       S_IFIFO},
      {"a socket",
       [](const std::string& p) {
         const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un addr{};
         addr.sun_family = AF_UNIX;
         if (p.size() >= sizeof addr.sun_path) return false;
         std::copy(p.begin(), p.end(), addr.sun_path);
         const bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
         ::close(fd);
         return ok;
       },
       S_IFSOCK},
      // The system's null device, made again inside the scratch folder.
      {"a device",
       [](const std::string& p) { return ::mknod(p.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0; },
       S_IFCHR},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    test::ScratchDir dir;
    const std::string save = dir.file("save.json");
    if (!k.make(save)) {
      std::cerr << "skipped " << k.what << ": cannot be made here\n";
      continue;
    }
    Company c;
    c.g.started = false;
    c.g.save_path = save;
    // A pipe that blocked the start would end the test here.
    ::alarm(60);
    ::testing::internal::CaptureStderr();
    c.g.start();
    EXPECT_FALSE(c.g.save_game());
    const std::string err = ::testing::internal::GetCapturedStderr();
    ::alarm(0);
    EXPECT_EQ(c.out(), "NEW_GAME\n");
    EXPECT_NE(err.find(k.what), std::string::npos) << err;
    struct stat st {};
    ASSERT_EQ(::lstat(save.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & S_IFMT, k.type);
    std::set<std::string> left{"save.json"};
    EXPECT_EQ(names_in(dir.path()), left) << "nothing kept, nothing beside it";
    if (k.type == S_IFDIR) {
      EXPECT_EQ(test::read_text(save + "/inside"), "x");
    }
    ASSERT_EQ(c.notices.size(), 1u) << "told once, however many saves failed";
    EXPECT_NE(c.notices[0].text.find("파일이 아닌 것이 있어요"), std::string::npos);
  }
}

// ---- symbolic links ----

TEST(SavePath, ASymlinkedSaveIsWrittenThroughToItsTarget) {
  struct Case {
    const char* what;
    std::function<void(const test::ScratchDir&)> make;  // makes save.json lead to real/save.json
  };
  const std::vector<Case> cases{
      {"relative", [](const test::ScratchDir& d) {
         fs::create_symlink("real/save.json", d.file("save.json"));
       }},
      {"absolute", [](const test::ScratchDir& d) {
         fs::create_symlink(d.file("real/save.json"), d.file("save.json"));
       }},
      {"a chain", [](const test::ScratchDir& d) {
         fs::create_symlink("save.json", d.file("real/hop.json"));
         fs::create_symlink("real/hop.json", d.file("save.json"));
       }},
  };
  for (const Case& k : cases) {
    for (const bool dangling : {false, true}) {
      SCOPED_TRACE(std::string(k.what) + (dangling ? ", leading nowhere yet" : ""));
      test::ScratchDir dir;
      fs::create_directory(dir.file("real"));
      k.make(dir);
      const std::string link_text = fs::read_symlink(dir.file("save.json")).string();
      if (!dangling) {
        ASSERT_TRUE(Saved(dir.file("real/save.json"), 1).g.save_game());
      }

      Saved s(dir.file("save.json"));
      if (!dangling) {
        ASSERT_TRUE(s.g.load_game());
      }
      s.g.money = 4242;
      ASSERT_TRUE(s.g.save_game());
      EXPECT_TRUE(fs::is_symlink(dir.file("save.json")));
      EXPECT_EQ(fs::read_symlink(dir.file("save.json")).string(), link_text);
      EXPECT_EQ(json::parse(test::read_text(dir.file("real/save.json")))["money"], 4242);

      // An unreadable target is kept beside itself; the link stays.
      test::write_text(dir.file("real/save.json"), "damaged");
      ::testing::internal::CaptureStderr();
      EXPECT_FALSE(s.g.load_game());
      ::testing::internal::GetCapturedStderr();
      EXPECT_EQ(test::read_text(dir.file("real/save.json.broken")), "damaged");
      EXPECT_TRUE(fs::is_symlink(dir.file("save.json")));
      EXPECT_TRUE(s.g.save_game());
      EXPECT_EQ(json::parse(test::read_text(dir.file("real/save.json")))["money"], 4242);
    }
  }
}

TEST(SavePath, LinksInACircleAreRefusedWithoutACrash) {
  test::ScratchDir dir;
  fs::create_symlink("b.json", dir.file("a.json"));
  fs::create_symlink("a.json", dir.file("b.json"));
  Company c;
  c.g.save_path = dir.file("a.json");
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(c.g.load_game());
  EXPECT_FALSE(c.g.save_game());
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{"a.json", "b.json"}));
  EXPECT_TRUE(fs::is_symlink(dir.file("a.json")));
  EXPECT_EQ(SaveLock::take(dir.file("a.json")).state(), SaveLock::unavailable);
}

// ---- failing reads and writes ----

TEST(SaveRead, AFailingReadIsAnOutcomeAndTheFileIsKept) {
  test::ScratchDir dir;
  const std::string save = dir.file("save.json");
  ASSERT_TRUE(Saved(save).g.save_game());
  const std::string text = test::read_text(save);
  // A company a save cut short left: unreadable now, it may yet be the newest.
  const std::string temp = dir.file(".save.json.nuriwheel-tmp-k1Ll3d");
  test::write_text(temp, text);
  Company c;
  c.g.started = false;
  c.g.save_path = save;
  {
    const FailingCall broken_disk(FailingCall::read, EIO);
    ::testing::internal::CaptureStderr();
    c.g.start();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Input/output error"), std::string::npos) << err;
  }
  EXPECT_EQ(c.out(), "NEW_GAME\n");
  EXPECT_EQ(test::read_text(save + ".broken"), text) << "every byte kept";
  EXPECT_EQ(test::read_text(temp), text);
  ASSERT_FALSE(c.said.empty());
  EXPECT_NE(c.said[0][0].text.find("save.json.broken"), std::string::npos);
  EXPECT_EQ(json::parse(test::read_text(save))["day"], 1);
}

TEST(SaveWrite, AFailingWriteKeepsTheOldSaveAndNamesTheCause) {
  struct Case {
    int error;
    const char* told;  // the cause in the manager's words; "" for none
  };
  for (const Case& k : std::vector<Case>{{ENOSPC, "저장 공간이 가득 찼어요. "},
                                         {EDQUOT, "저장 공간이 가득 찼어요. "},
                                         {EFBIG, "저장 공간이 가득 찼어요. "},
                                         {EROFS, "저장 폴더에 쓸 수 없어요. "},
                                         {EIO, ""}}) {
    SCOPED_TRACE(std::strerror(k.error));
    test::ScratchDir dir;
    const std::string save = dir.file("save.json");
    Saved s(save);
    ASSERT_TRUE(s.g.save_game());
    const std::string old = test::read_text(save);
    s.g.money = 1;
    {
      const FailingCall broken_disk(FailingCall::write, k.error);
      ::testing::internal::CaptureStderr();
      EXPECT_FALSE(s.g.save_game());
      const std::string err = ::testing::internal::GetCapturedStderr();
      EXPECT_NE(err.find(std::strerror(k.error)), std::string::npos) << err;
    }
    EXPECT_EQ(test::read_text(save), old);
    EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{"save.json"}));
    ASSERT_EQ(s.notices.size(), 1u);
    EXPECT_EQ(s.notices[0].expr, "surprised");
    EXPECT_EQ(s.notices[0].text, std::string("사장님, 회사 기록이 저장되지 않아요! ") + k.told +
                                     "저장할 때마다 다시 해 볼게요.");
  }
}

TEST(SavePoints, ThePlayerHearsOnceWhenSavingStopsAndOnceWhenItWorksAgain) {
  test::ScratchDir dir;
  Company c;
  c.g.started = false;
  c.g.save_path = dir.file("save.json");
  c.g.start();
  ASSERT_TRUE(c.notices.empty());
  ::testing::internal::CaptureStderr();
  {
    const FailingCall full(FailingCall::write, ENOSPC);
    for (int change = 0; change < 3; ++change) c.g.changed.emit();
    EXPECT_FALSE(c.g.save_game());
  }
  ASSERT_EQ(c.notices.size(), 1u);
  EXPECT_EQ(c.notices[0].who->name, c.g.manager.name);

  // Saving was never switched off: the next change saves, and says so once.
  c.g.money = 777;
  c.g.changed.emit();
  c.g.changed.emit();
  EXPECT_EQ(json::parse(test::read_text(c.g.save_path))["money"], 777);
  ASSERT_EQ(c.notices.size(), 2u);
  EXPECT_EQ(c.notices[1].expr, "happy");
  EXPECT_EQ(c.notices[1].text, "사장님, 이제 다시 저장돼요. 회사 기록은 안전해요!");

  // A new failure is news again.
  {
    const FailingCall full(FailingCall::write, ENOSPC);
    c.g.changed.emit();
  }
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(c.notices.size(), 3u);
  // Standard error, too, hears of each failure once, not of every save.
  size_t failures = 0;
  for (size_t at = err.find("No space left"); at != std::string::npos;
       at = err.find("No space left", at + 1))
    ++failures;
  EXPECT_EQ(failures, 2u) << err;
  EXPECT_TRUE(c.toasts.empty());
}

// ---- a real disk that fails ----

// A company saved on a small disk of its own.
class SaveDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!disk.ready()) GTEST_SKIP() << disk.why_not();
    s.emplace(save);
    ASSERT_TRUE(s->g.save_game());
    old = test::read_text(save);
  }
  test::SmallDisk disk;
  const std::string save = disk.file("save.json");
  std::optional<Saved> s;
  std::string old;
};

TEST_F(SaveDisk, AFullDiskFailsTheSaveAndTheNextSaveWithRoomWorks) {
  disk.fill();
  s->g.money = 1;
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(s->g.save_game());
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("No space left"), std::string::npos) << err;
  EXPECT_EQ(s->g.save_files.last_error, SaveError::no_space);
  EXPECT_EQ(test::read_text(save), old);
  EXPECT_EQ(names_in(disk.path()), (std::set<std::string>{"save.json", ".filler"}));

  disk.free_space();
  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(s->g.save_game());
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(json::parse(test::read_text(save))["money"], 1);
}

TEST_F(SaveDisk, AReadOnlyDiskLeavesTheOldSaveAndAnUnreadableFileWhereItIs) {
  ASSERT_TRUE(disk.set_read_only(true));
  s->g.money = 1;
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(s->g.save_game());
  const std::string err = ::testing::internal::GetCapturedStderr();
  // The lock file cannot be made: the disk's refusal is the cause, not the
  // lock file's absence that the next try then finds.
  EXPECT_NE(err.find("cannot make the lock"), std::string::npos) << err;
  EXPECT_NE(err.find(std::strerror(EROFS)), std::string::npos) << err;
  EXPECT_EQ(err.find(std::strerror(ENOENT)), std::string::npos) << err;
  EXPECT_EQ(SaveLock::take(save).error(), EROFS);
  EXPECT_EQ(s->g.save_files.last_error, SaveError::not_allowed);
  EXPECT_EQ(test::read_text(save), old);

  // An unreadable file that cannot be moved aside stays, and nothing writes
  // over it; once the disk takes writes again, the next save moves it first.
  ASSERT_TRUE(disk.set_read_only(false));
  test::write_text(save, "damaged");
  ASSERT_TRUE(disk.set_read_only(true));
  Company c;
  c.g.started = false;
  c.g.save_path = save;
  ::testing::internal::CaptureStderr();
  c.g.start();
  ::testing::internal::GetCapturedStderr();
  ASSERT_FALSE(c.said.empty());
  EXPECT_NE(c.said[0][0].text.find("그대로 둘게요"), std::string::npos) << c.said[0][0].text;
  EXPECT_EQ(test::read_text(save), "damaged");
  ASSERT_TRUE(disk.set_read_only(false));
  EXPECT_EQ(test::read_text(save), "damaged");
  ::testing::internal::CaptureStderr();
  c.g.changed.emit();
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(test::read_text(save + ".broken"), "damaged");
  EXPECT_EQ(json::parse(test::read_text(save))["day"], 1);
  ASSERT_EQ(c.notices.size(), 3u) << "failing, kept, saving again";
  EXPECT_NE(c.notices[1].text.find("보관해 두었어요: save.json.broken"), std::string::npos);
  EXPECT_EQ(c.notices[2].expr, "happy");
}

}  // namespace
}  // namespace nw
