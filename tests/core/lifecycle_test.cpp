/*
 * Follows a game from its opening to its saves: a new company, a start with or without a usable
 * file, and the pace at which changes reach the disk. A start loads the file at the save path or
 * else opens a new company, moving an unreadable file to another name first. After the start,
 * changes lead to saves: gathered to about one a second while the game clock runs, written at once
 * while it stands. The pacing tests supply their own time source, so they need not wait for real
 * seconds.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "company.h"
#include "data.h"
#include "scratch_dir.h"

namespace nw {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
using test::Company;

// A game as the main screen finds it: created, listened to, not yet started.
struct Fresh : Company {
  // Speed 1 and money 0 differ from what a new game sets (0 and 10,000,000), so a test can tell
  // that they were set. The save path is replaced before anything can be written.
  explicit Fresh(const test::ScratchDir& dir, uint64_t seed = 1) : Company(seed) {
    g.started = false;
    g.speed = 1;
    g.money = 0;
    g.save_path = dir.file("save.json");
  }
};

TEST(NewGame, OpensTheCompanyAndItsFirstDay) {
  test::ScratchDir dir;
  Fresh c(dir);
  // Records the order of the signals: listeners hear of the changed state before the opening talk
  // begins.
  std::vector<std::string> order;
  c.g.changed.connect([&] { order.push_back("changed"); });
  c.g.say.connect([&](const std::vector<DialogueLine>&) { order.push_back("say"); });
  c.g.new_game();

  EXPECT_EQ(c.g.money, 10'000'000);
  EXPECT_EQ(c.g.reputation, 50.0);
  EXPECT_EQ(c.g.day, 1);
  EXPECT_EQ(c.g.minute, 360);
  EXPECT_EQ(c.g.speed, 0);
  EXPECT_EQ(c.g.today_income, 0);
  EXPECT_EQ(c.g.unlocked, std::vector<std::string>{"d1"});
  EXPECT_TRUE(c.g.contracts.empty());
  EXPECT_EQ(c.g.candidates.size(), 3u);
  EXPECT_EQ(c.g.logs, std::vector<std::string>{"[1일 06:00] 누리바퀴 개업!"});
  EXPECT_EQ(c.out(), "NEW_GAME\n");
  EXPECT_EQ(order, (std::vector<std::string>{"changed", "say"}));

  ASSERT_EQ(c.g.buses.size(), 1u);
  ASSERT_EQ(c.g.drivers.size(), 1u);
  const Bus& bus = c.g.buses[0];
  const Driver& zod = c.g.drivers[0];
  // Buses, drivers, offers and candidates draw their ids from one counter: the first bus gets 2,
  // its driver 3, and the offers follow from 4.
  EXPECT_EQ(bus.id, 2);
  EXPECT_EQ(bus.num, 1);
  EXPECT_EQ(bus.model, "mid");
  EXPECT_EQ(bus.loc, "depot");
  EXPECT_EQ(bus.driver_id, 3);
  EXPECT_EQ(zod.id, 3);
  EXPECT_EQ(zod.name, "zod");
  EXPECT_EQ(zod.skill, 3);
  EXPECT_EQ(zod.salary, 119'000);
  Face face;
  face.female = false;
  face.role = "driver";
  face.skin = "#eec5a0";
  face.hair = "#1e1a18";
  face.hair_style = 0;
  face.glasses = false;
  face.mustache = true;
  face.shirt = "#455a64";
  EXPECT_EQ(zod.face, face);

  // The file on disk is this company.
  Company loaded(9);
  // This company has another seed, so equal offers and candidates must have come from the file and
  // not from the same random draws.
  loaded.g.save_path = c.g.save_path;
  ASSERT_TRUE(loaded.g.load_game());
  EXPECT_EQ(loaded.g.buses, c.g.buses);
  EXPECT_EQ(loaded.g.offers, c.g.offers);
  EXPECT_EQ(loaded.g.candidates, c.g.candidates);
  EXPECT_EQ(loaded.g.next_id, c.g.next_id);
}

TEST(NewGame, OpeningOffersAreSmallAndNumberedInOrder) {
  // Counts offers whose number shows a skipped id, so the test fails if the 300 seeds never reach
  // a redraw.
  int redrawn = 0;
  for (uint64_t seed = 1; seed <= 300; ++seed) {
    Company c(seed);
    c.g.new_game();
    SCOPED_TRACE(seed);
    const auto& o = c.g.offers;
    ASSERT_EQ(o.size(), 3u);
    EXPECT_EQ(o[0].type, "commute");
    EXPECT_EQ(o[1].type, "academy");
    EXPECT_EQ(o[2].type, "commute");
    for (const Contract& k : o) EXPECT_LE(k.pax, 25);
    // Numbers run on from the driver's; a discarded commute offer skips one,
    // the academy offer (never above 15) is never drawn twice.
    EXPECT_GE(o[0].id, 4);
    EXPECT_EQ(o[1].id, o[0].id + 1);
    EXPECT_GT(o[2].id, o[1].id);
    const auto& k = c.g.candidates;
    ASSERT_EQ(k.size(), 3u);
    EXPECT_EQ(k[0].id, o[2].id + 1);
    EXPECT_EQ(k[1].id, o[2].id + 2);
    EXPECT_EQ(k[2].id, o[2].id + 3);
    // The counter holds the last id given out, not the next one to give.
    EXPECT_EQ(c.g.next_id, k[2].id);
    // A first offer numbered 5, for example, means that one numbered 4 was drawn and discarded.
    redrawn += (o[0].id > 4) + (o[2].id > o[1].id + 1);
  }
  EXPECT_GT(redrawn, 0);
}

TEST(NewGame, TheOpeningTalk) {
  Company c;
  c.g.new_game();
  ASSERT_EQ(c.said.size(), 1u);
  const std::vector<DialogueLine>& talk = c.said[0];
  ASSERT_EQ(talk.size(), 8u);
  const std::vector<std::string> expr{"happy",  "normal", "happy",  "normal",
                                      "normal", "happy",  "normal", "happy"};
  for (size_t i = 0; i < talk.size(); ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(talk[i].expr, expr[i]);
    ASSERT_TRUE(talk[i].who.has_value());
    EXPECT_EQ(talk[i].who->name, i == 2 ? "zod" : "zir 실장");
    EXPECT_FALSE(talk[i].text.empty());
  }
  // Takes the line number counted from 1, as the trace prints it, and looks for a fragment, so the
  // rest of the wording may change.
  auto has = [&](size_t line, const char* part) {
    return talk[line - 1].text.find(part) != std::string::npos;
  };
  EXPECT_TRUE(has(1, "누리바퀴"));
  EXPECT_TRUE(has(1, "zir 실장"));
  EXPECT_TRUE(has(3, "zod"));
  EXPECT_TRUE(has(4, "[계약]"));
  EXPECT_TRUE(has(7, "[계약]"));
  EXPECT_TRUE(has(7, "[계약하기]"));
  EXPECT_TRUE(has(7, "①"));
  EXPECT_TRUE(has(7, "②"));
  EXPECT_TRUE(has(8, "③"));
  EXPECT_TRUE(has(8, "[1배]"));
  EXPECT_TRUE(has(8, "[?]"));
}

TEST(NewGame, ReplacesARunningCompanyButNotTheRun) {
  test::ScratchDir dir;
  Company c;
  c.g.save_path = dir.file("save.json");
  c.bus_with_driver("large", "co1");
  c.contract({{"apt1", "co2", 450}}, c.g.buses[0].id);
  c.g.day = 12;
  c.g.minute = 700;
  c.g.reputation = 80;
  c.g.today_income = 5000;
  c.g.unlocked = {"d1", "d2"};
  c.g.logs = {"old"};
  // A new game starts the counter over, so the bus below has id 2 again and not 501.
  c.g.next_id = 500;
  // This and the next two belong to the run and not to the company: a new game leaves them as they
  // are, like the save path.
  c.g._acc = 0.5;
  c.g.frac = 0.5;
  c.g.dialog_open = true;
  c.g.new_game();

  EXPECT_EQ(c.g.day, 1);
  EXPECT_EQ(c.g.minute, 360);
  EXPECT_EQ(c.g.reputation, 50.0);
  EXPECT_EQ(c.g.today_income, 0);
  EXPECT_EQ(c.g.unlocked, std::vector<std::string>{"d1"});
  EXPECT_TRUE(c.g.contracts.empty());
  EXPECT_EQ(c.g.buses.size(), 1u);
  EXPECT_EQ(c.g.buses[0].id, 2);
  EXPECT_EQ(c.g.logs.size(), 1u);
  EXPECT_EQ(c.g._acc, 0.5);
  EXPECT_EQ(c.g.frac, 0.5);
  EXPECT_TRUE(c.g.dialog_open);
  EXPECT_TRUE(c.g.started);
  EXPECT_EQ(c.g.save_path, dir.file("save.json"));
}

TEST(Start, WithoutAFileSetsUpANewGameAndSavesEveryChange) {
  test::ScratchDir dir;
  Fresh c(dir);
  c.g.start();
  EXPECT_TRUE(c.g.started);
  EXPECT_EQ(c.g.speed, 0);
  EXPECT_EQ(c.said.size(), 1u);
  EXPECT_EQ(c.changes, 2);  // the new game's, then the start's
  EXPECT_EQ(c.out(), "NEW_GAME\n");
  ASSERT_TRUE(fs::exists(c.g.save_path));
  EXPECT_FALSE(fs::exists(c.g.save_path + ".broken"));

  // The clock stands at speed 0 after a new game, so the change is on disk as soon as the signal
  // returns.
  c.g.money = 4321;
  c.g.changed.emit();
  EXPECT_EQ(json::parse(test::read_text(c.g.save_path))["money"], 4321);
}

TEST(Start, WithASavedGameGoesOnAtSpeedOne) {
  test::ScratchDir dir;
  {
    Company old;
    old.g.save_path = dir.file("save.json");
    old.g.new_game();
    old.g.day = 4;
    old.g.minute = 615;
    old.g.money = 55;
    ASSERT_TRUE(old.g.save_game());
  }
  Fresh c(dir, 2);
  // Set to 0 so that the speed of 1 below is the start's doing; a new game would have left 0.
  c.g.speed = 0;
  c.g.start();
  EXPECT_EQ(c.g.speed, 1);
  EXPECT_EQ(c.g.day, 4);
  EXPECT_EQ(c.g.money, 55);
  EXPECT_EQ(c.g.logs.back(), "[4일 10:15] 저장된 게임을 불러왔습니다.");
  EXPECT_TRUE(c.said.empty());
  EXPECT_EQ(c.out(), "");
  EXPECT_EQ(c.changes, 1);
  // The start's change already wrote the loaded company back.
  EXPECT_EQ(json::parse(test::read_text(c.g.save_path))["logs"].back(),
            "[4일 10:15] 저장된 게임을 불러왔습니다.");
}

TEST(Start, AnUnreadableFileIsKeptBesideTheNewGame) {
  // Each text is valid JSON but not a company, so parsing alone would not turn it down.
  for (const std::string text : {"[1, 2, 3]", "{\"money\": 5, \"day\": 3}", "{\"buses\": []}"}) {
    SCOPED_TRACE(text);
    test::ScratchDir dir;
    Fresh c(dir);
    test::write_text(c.g.save_path + ".broken", "older");
    test::write_text(c.g.save_path, text);
    ::testing::internal::CaptureStderr();
    c.g.start();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("save.json.broken"), std::string::npos) << err;
    EXPECT_EQ(c.out(), "NEW_GAME\n");
    EXPECT_EQ(c.g.speed, 0);
    // The one kept before stays; this one takes the next name.
    EXPECT_EQ(test::read_text(c.g.save_path + ".broken"), "older");
    EXPECT_EQ(test::read_text(c.g.save_path + ".broken-2"), text);
    EXPECT_EQ(json::parse(test::read_text(c.g.save_path))["day"], 1);
  }
}

TEST(Start, AFileThatCannotBeKeptAsideIsNeverOverwritten) {
  test::ScratchDir dir;
  Fresh c(dir);
  // Something that is not a file already holds the .broken name, and another
  // process of the game holds the save, so it cannot be moved aside now.
  fs::create_directories(c.g.save_path + ".broken/inside");
  test::write_text(c.g.save_path, "{\"buses\": 1}");
  // While this lock is held the old file can neither be moved aside nor written over, and the new
  // company plays on in memory.
  SaveLock other = SaveLock::take(c.g.save_path);
  ASSERT_TRUE(other.is_held());
  ::testing::internal::CaptureStderr();
  c.g.start();
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(c.out(), "NEW_GAME\n");
  EXPECT_EQ(c.g.buses.size(), 1u);
  // The refusal keeps the old file: a save now would replace the one copy of what could not be
  // loaded.
  EXPECT_FALSE(c.g.save_game());
  EXPECT_EQ(test::read_text(dir.file("save.json")), "{\"buses\": 1}");

  // Once the other lets go, the next save moves it to the next free name
  // first, and saving goes on.
  other.release();
  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(c.g.save_game());
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(test::read_text(dir.file("save.json.broken-2")), "{\"buses\": 1}");
  EXPECT_TRUE(fs::is_directory(dir.file("save.json.broken/inside")));
  EXPECT_EQ(json::parse(test::read_text(dir.file("save.json")))["day"], 1);
}

// ---- the pace of saving ----

using Clock = SavePace::Clock;

// A company with one bus on a morning contract, saved, then started from its
// file as the game starts (running at speed 1), on a monotonic clock the test
// moves. Its conversations open the dialogue as the dialogue box would.
struct FromSave {
  // The first company is saved and destroyed in the inner block. Mode and time source are set
  // before the start, because the start already saves. Two callbacks capture this, so the object
  // must stay where it was built.
  explicit FromSave(const test::ScratchDir& dir, SavePace::Mode mode = SavePace::Mode::window) {
    const std::string path = dir.file("save.json");
    {
      Company first;
      first.g.save_path = path;
      const int bid = first.bus_with_driver().id;
      first.contract({{"apt1", "co2", 420}}, bid);
      EXPECT_TRUE(first.g.save_game());
    }
    c.g.started = false;
    c.g.save_path = path;
    c.g.save_pace.mode = mode;
    c.g.save_pace.now = [this] { return now; };
    c.g.say.connect([this](const std::vector<DialogueLine>&) { c.g.dialog_open = true; });
    c.g.start();
    EXPECT_EQ(c.g.save_files.writes, 1) << "the start writes the loaded company back";
  }
  json saved() const { return json::parse(test::read_text(c.g.save_path)); }
  long writes() const { return c.g.save_files.writes; }
  // One frame of 1/60 s on the test's clock.
  void frame() {
    // Time moves first, so the update sees the end of its frame when it decides whether a save is
    // due.
    now += FRAME;
    c.g.update(std::chrono::duration<double>(FRAME).count());
  }

  // Sixty frames make 1,000,020 microseconds, just past a second, and 59 fall short, so a gathered
  // write lands on the sixtieth frame after the previous write.
  static constexpr Clock::duration FRAME = std::chrono::microseconds(16'667);
  Company c;
  Clock::time_point now{std::chrono::hours(1)};
};

TEST(SavePace, WhileTheClockRunsEveryChangeIsOnDiskWithinASecondAndWritesComeOneASecond) {
  test::ScratchDir dir;
  FromSave s(dir);
  s.c.g.set_speed(4);
  const int64_t money_before = s.c.g.money;
  Clock::time_point last = s.now;
  int64_t money_written = 0;
  int gathered = 0;
  int day_ends = 0;
  // Twenty seconds at the fastest pace: settled legs, day ends, the minutes between.
  for (int f = 0; f < 20 * 60 && !s.c.g.dialog_open; ++f) {
    const long before = s.writes();
    const int day = s.c.g.day;
    s.frame();
    if (s.writes() == before) continue;
    ASSERT_EQ(s.writes(), before + 1) << "one write a frame at most";
    const bool day_end = s.c.g.day != day;
    // Nothing waits longer than a second and the frame that reaches it; only
    // a day end goes before its second is up.
    EXPECT_LE(s.now - last, std::chrono::seconds(1) + FromSave::FRAME);
    if (!day_end) {
      EXPECT_GE(s.now - last, std::chrono::seconds(1));
    }
    day_ends += day_end;
    gathered += !day_end;
    last = s.now;
    // Noted at each write, because money may change again after the last one, and the file then
    // lags behind the game until the next.
    money_written = s.c.g.money;
  }
  // 1,200 frames have room for 20 such writes; a day end writes early and restarts the second, so
  // fewer are gathered.
  EXPECT_GE(gathered, 17);
  EXPECT_GE(day_ends, 1);
  EXPECT_GT(s.c.g.day, 1);
  EXPECT_NE(money_written, money_before) << "the settled leg and the day's bills went to disk";
  EXPECT_EQ(s.saved()["money"], money_written);
}

// Each act runs with changes gathered but not yet written, and nothing may be left waiting if the
// clock then stands. The check compares the file with the game in memory.
TEST(SavePace, WhereTheClockStandsWhatChangedIsWrittenAtOnce) {
  struct Case {
    const char* what;
    std::function<void(FromSave&)> act;
    std::function<void(const FromSave&)> check;
  };
  const std::vector<Case> cases{
      {"a pause", [](FromSave& s) { s.c.g.set_speed(0); },
       [](const FromSave& s) { EXPECT_EQ(s.saved()["minute"], s.c.g.minute); }},
      {"a change while paused",
       [](FromSave& s) {
         s.c.g.set_speed(0);
         s.c.g.buy_bus("mini");
       },
       [](const FromSave& s) { EXPECT_EQ(s.saved()["buses"].size(), 2u); }},
      {"a dialogue opened inside a minute: after that minute",
       [](FromSave& s) {
         // A contract on its last strike that nobody serves: missed, it ends.
         s.c.contract({{"apt1", "co2", s.c.g.minute}}).strikes = 2;
         s.c.g.set_speed(4);
         // Sampled before each frame, so after the loop it is the count before the frame that
         // opened the dialogue; earlier frames may have written too.
         long before = s.writes();
         // The contract is due at the current minute, is missed 46 minutes later, takes its third
         // strike and ends with a conversation, which sets dialog_open.
         while (!s.c.g.dialog_open) {
           before = s.writes();
           s.frame();
         }
         EXPECT_EQ(s.writes(), before + 1) << "once, with the whole minute";
       },
       [](const FromSave& s) {
         EXPECT_EQ(s.saved()["contracts"].size(), 1u);
         EXPECT_EQ(s.saved()["minute"], s.c.g.minute);
       }},
      {"a day end",
       [](FromSave& s) {
         // The last minute of a day of 1,440. The test's time does not move here, so the write
         // comes from the day end and not from a second being up.
         s.c.g.minute = 1439;
         s.c.g.update(0.2);
       },
       [](const FromSave& s) { EXPECT_EQ(s.saved()["day"], 2); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    test::ScratchDir dir;
    FromSave s(dir);
    // Running a moment: the changes are gathered, their second not up.
    for (int f = 0; f < 20; ++f) s.frame();
    // Twenty frames are a third of a second, so the start's write is still the latest, while the
    // minute in the file is already out of date.
    ASSERT_EQ(s.writes(), 1);
    ASSERT_NE(s.saved()["minute"], s.c.g.minute);
    k.act(s);
    EXPECT_GE(s.writes(), 2);
    EXPECT_FALSE(s.c.g.save_pace.pending() && !s.c.g.clock_runs())
        << "nothing waits while the clock stands: the frames may sleep";
    k.check(s);
  }
}

TEST(SavePace, TheRunnerGathersItsDayEndsWithEveryOtherChange) {
  test::ScratchDir dir;
  // In batch mode neither speed 0 nor a day end forces a write; the changes wait for the second to
  // be up.
  FromSave s(dir, SavePace::Mode::batch);
  s.c.g.set_speed(0);  // a runner's new game stands at speed 0; its minutes still pass
  s.c.g.buy_bus("mini");
  // Three days played from day 1 end on day 4. The test's time stands still throughout, so no
  // second passes.
  for (int m = 0; m < 3 * 1440; ++m) {
    s.c.g._step_minute();
    s.c.g._save_when_due();
  }
  EXPECT_EQ(s.c.g.day, 4);
  EXPECT_EQ(s.writes(), 1) << "no write while the second is not up, day ends included";
  s.now += std::chrono::seconds(1);
  s.c.g._step_minute();
  s.c.g._save_when_due();
  EXPECT_EQ(s.writes(), 2);
  EXPECT_EQ(s.saved()["day"], 4);
  EXPECT_EQ(s.saved()["buses"].size(), 2u);
}

TEST(SavePace, NothingIsGatheredBeforeTheStart) {
  test::ScratchDir dir;
  Fresh c(dir);
  // These four calls could each lead to a save, but before the start none may leave a change
  // waiting or create a file.
  c.g._autosave();
  c.g.changed.emit();
  c.g._step_minute();
  c.g.update(1.0);
  EXPECT_FALSE(c.g.save_pace.pending());
  EXPECT_FALSE(fs::exists(c.g.save_path));
  c.g.start();
  EXPECT_TRUE(fs::exists(c.g.save_path));
}

TEST(SavePath, BusSaveOverridesTheDefaultUnlessEmpty) {
  const char* was = std::getenv("BUS_SAVE");
  // Copied, since the text getenv points to may not survive the setenv calls below; afterwards the
  // pointer is tested only for null.
  const std::string saved = was ? was : "";
  ::setenv("BUS_SAVE", "", 1);
  EXPECT_EQ(Game("default/save.json").save_path, "default/save.json");
  ::setenv("BUS_SAVE", "elsewhere/company.json", 1);
  EXPECT_EQ(Game("default/save.json").save_path, "elsewhere/company.json");
  ::unsetenv("BUS_SAVE");
  EXPECT_EQ(Game("default/save.json").save_path, "default/save.json");
  // The environment belongs to the whole process, so the earlier value is put back for later
  // tests, even an empty one. If there was none, the variable is already unset.
  if (was) ::setenv("BUS_SAVE", saved.c_str(), 1);
}

}  // namespace
}  // namespace nw
