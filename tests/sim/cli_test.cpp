// The built runner, run as a shell would run it.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>

#include <nlohmann/json.hpp>

#include "company.h"
#include "disk_faults.h"
#include "scratch.h"

namespace nw::test {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Runs the built binary to its end and returns its exit status and both output streams. Calls that
// share one dir see the files earlier runs left there, which is how the tests below chain one run
// onto the save of another.
Exited sim(const ScratchDir& dir, const std::vector<std::string>& args,
           const std::map<std::string, std::optional<std::string>>& env = {}) {
  return run_program(NW_SIM_BINARY, args, dir, env);
}

// Parsing throws on text that is not whole JSON, so a save cut short ends the test with an
// exception instead of passing as an empty value.
json load(const std::string& path) {
  return json::parse(read_text(path));
}

// A company built by hand and written as the game writes its save.
std::string hand_made_save(const ScratchDir& dir, const std::function<void(Company&)>& build) {
  // The company lives just for this call. Whatever a test needs from it later, such as an id or a
  // name, has to be copied out inside build.
  Company c;
  build(c);
  // The path is set after build has run, so nothing build does to the company can send the save
  // elsewhere.
  c.g.save_path = dir.file("save.json");
  // EXPECT and not ASSERT: gtest's ASSERT macros return without a value, which does not compile in
  // a function that returns a string.
  EXPECT_TRUE(c.g.save_game());
  return c.g.save_path;
}

// Picks the day-end lines and parses what follows the prefix. "DAY_END " is 8 characters long, so
// substr(8) starts at the JSON itself. Other lines, such as NEW_GAME, are passed over, so a test
// that must rule out stray output also has to count the raw lines.
std::vector<json> day_ends(const std::vector<std::string>& lines) {
  std::vector<json> out;
  for (const std::string& l : lines) {
    if (l.starts_with("DAY_END ")) out.push_back(json::parse(l.substr(8)));
  }
  return out;
}

TEST(Runner, FreshSavePrintsNewGameThenOneLinePerDayEnd) {
  ScratchDir dir;
  const std::string save = dir.file("save.json");
  const Exited o = sim(dir, {"--save", save, "--days", "3", "--seed", "7"});
  ASSERT_EQ(o.status, 0) << o.err;
  const auto lines = lines_of(o.out);
  // One NEW_GAME and three day ends. The count is asserted before any line is indexed.
  ASSERT_EQ(lines.size(), 4u) << o.out;
  EXPECT_EQ(lines[0], "NEW_GAME");
  const auto ends = day_ends(lines);
  ASSERT_EQ(ends.size(), 3u) << o.out;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(ends[i]["day"], i + 1);
  // The save stands one day past the last that ended: days 1 to 3 are over, so it holds day 4.
  EXPECT_EQ(load(save)["day"], 4);

  // The next run takes the company over from its save.
  const Exited again = sim(dir, {"--save", save, "--days", "2"});
  ASSERT_EQ(again.status, 0) << again.err;
  const auto more = lines_of(again.out);
  // No NEW_GAME this time: both lines are day ends, and they go on from the saved day 4.
  ASSERT_EQ(more.size(), 2u) << again.out;
  EXPECT_EQ(day_ends(more)[0]["day"], 4);
  EXPECT_EQ(day_ends(more)[1]["day"], 5);
}

TEST(Runner, DaysZeroStartsAndSavesOnly) {
  ScratchDir dir;
  const Exited o = sim(dir, {"--save", dir.file("s.json"), "--days", "0"});
  ASSERT_EQ(o.status, 0) << o.err;
  // The whole output is compared, so a day end printed by a run of no days would show.
  EXPECT_EQ(o.out, "NEW_GAME\n");
  // Minutes count from midnight: 360 is 06:00, where a new company's day starts.
  EXPECT_EQ(load(dir.file("s.json"))["minute"], 360);
}

TEST(Runner, FindsItsSaveAsTheGameDoes) {
  struct Case {
    const char* what;
    std::optional<std::string> bus_save;  // relative to the scratch folder
    // A --save value, also relative to the scratch folder; without one the flag is left off the
    // command line.
    std::optional<std::string> flag;
    const char* written;  // "" for the default path under the scratch home
  };
  const std::vector<Case> cases{
      {"BUS_SAVE", "env.json", std::nullopt, "env.json"},
      {"--save over BUS_SAVE", "env.json", "flag.json", "flag.json"},
      {"an empty BUS_SAVE", "", std::nullopt, ""},
      {"neither", std::nullopt, std::nullopt, ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // A new folder for each case, so the count of saves below cannot pick up a file from the case
    // before.
    ScratchDir dir;
    std::map<std::string, std::optional<std::string>> env;
    // An empty value is handed over as it is. Joined to the scratch folder it would become a real
    // path, and the case would no longer test an empty variable.
    if (k.bus_save) env["BUS_SAVE"] = k.bus_save->empty() ? "" : dir.file(*k.bus_save);
    std::vector<std::string> args{"--days", "0"};
    if (k.flag) args.insert(args.end(), {"--save", dir.file(*k.flag)});
    const Exited o = sim(dir, args, env);
    ASSERT_EQ(o.status, 0) << o.err;

    std::vector<fs::path> saves;
    // The whole tree is searched, not just the expected place, so a second save written somewhere
    // else fails the count of one.
    for (const auto& e : fs::recursive_directory_iterator(dir.path())) {
      if (e.path().extension() == ".json") saves.push_back(e.path());
    }
    ASSERT_EQ(saves.size(), 1u);
    if (*k.written) {
      EXPECT_EQ(saves[0], dir.path() / k.written);
    } else {
      EXPECT_EQ(saves[0].filename(), "save.json");
      // rfind with position 0 can match at the very start or not at all, which makes this a prefix
      // test. The folders between share and save.json are left open.
      EXPECT_EQ(saves[0].string().rfind((dir.path() / "home" / ".local" / "share").string(), 0), 0u)
          << saves[0];
    }
  }
}

TEST(Runner, RefusesBadArgumentsBeforeTouchingAnything) {
  ScratchDir dir;
  const std::string save = dir.file("save.json");
  // This script is valid, so the case that joins it with --days is refused for the combination and
  // not for a bad script.
  const std::string script = dir.write("ok.txt", "step 1\n");
  const std::vector<std::vector<std::string>> cases{
      {"--days"},
      {"--days", "x"},
      {"--days", "-1"},
      {"--days", "2.5"},
      {"--seed", "-3"},
      {"--seed", "abc"},
      {"--save"},
      {"--save", ""},
      {"--autopilot=yes"},
      {"--bogus"},
      {"days"},
      {"--days", "2", "--script", script},
      {"--script", dir.file("missing.txt")},
      {"--trace", dir.file("no/such/folder/t.jsonl")},
      {"--save-every"},
      {"--save-every", "-1"},
      {"--save-every", "soon"},
      {"--save-every", "1e9"},
  };
  for (const auto& args : cases) {
    // A usable --save goes first. It gives the last check a path to look for, and leaves the
    // case's own arguments as what is wrong.
    std::vector<std::string> full{"--save", save};
    full.insert(full.end(), args.begin(), args.end());
    const Exited o = sim(dir, full);
    const std::string shown = args.empty() ? "" : args[0] + (args.size() > 1 ? " " + args[1] : "");
    // Status 2 stands for arguments or scripts that cannot be used; a save that fails or is
    // already taken gives 1 in the tests below.
    EXPECT_EQ(o.status, 2) << shown;
    EXPECT_EQ(o.out, "") << shown;
    EXPECT_EQ(lines_of(o.err).size(), 1u) << shown << ": " << o.err;
    EXPECT_FALSE(fs::exists(save)) << shown;
  }
}

TEST(Runner, HelpNamesEveryOption) {
  ScratchDir dir;
  const Exited o = sim(dir, {"--help"});
  EXPECT_EQ(o.status, 0);
  // The help text goes to standard error, so standard output carries nothing but the game's lines
  // even here.
  EXPECT_EQ(o.out, "");
  // The numbers are the exit statuses after a signal, 128 plus the signal's number: 143 for
  // SIGTERM (15), 130 for SIGINT (2) and 129 for SIGHUP (1).
  for (const char* option : {"--save", "--days", "--seed", "--autopilot", "--check", "--script",
                             "--trace", "--save-every", "--help", "BUS_SAVE", "\"refused\"",
                             "SIGTERM", "SIGINT",
                             "SIGHUP", "143", "130", "129", "open elsewhere"}) {
    EXPECT_NE(o.err.find(option), std::string::npos) << option;
  }
}

TEST(Runner, BadScriptLineStopsEverythingWithItsNumber) {
  struct Case {
    const char* script;
    const char* line;
  };
  const std::vector<Case> cases{
      {"step 10\n# fine\nfly away\n", "line 3"},
      {"\n\nstep 10\nsave_game\naccept_offer two\n", "line 5"},
      {"until 2 25:00\nstep 1\n", "line 1"},
  };
  for (const Case& k : cases) {
    ScratchDir dir;
    const std::string save = dir.file("save.json");
    const Exited o = sim(dir, {"--save", save, "--script", dir.write("s.txt", k.script)});
    // The first two scripts have good steps ahead of the bad one. Empty output and no save show
    // that the script is read to its end before any step is played.
    EXPECT_EQ(o.status, 2) << k.script;
    EXPECT_NE(o.err.find(k.line), std::string::npos) << o.err;
    EXPECT_EQ(o.out, "") << "the game was not even started";
    EXPECT_FALSE(fs::exists(save));
  }
}

// A company with one staffed bus and one offer, played by a script: the trace
// shows what the player would have seen, and the save what was left.
TEST(Runner, ScriptAcceptsAnOfferAndTheTraceTellsIt) {
  ScratchDir dir;
  int bus = -1, offer = -1;
  std::string client;
  const std::string save = hand_made_save(dir, [&](Company& c) {
    // 06:40, well before the offer's first leg at 480 (08:00). The log line checked below carries
    // this same time.
    c.g.minute = 400;
    bus = c.bus_with_driver("mid").id;
    Contract o = c.offer({{"apt1", "co2", 480}, {"co2", "apt1", 1080}});
    offer = o.id;
    client = o.client.name;
    c.g.offers.push_back(o);
  });
  const std::string trace = dir.file("trace.jsonl");
  const std::string script = dir.write(
      "s.txt", "# take the commute\naccept_offer " + std::to_string(offer) + "\nstep 45\n");
  // There is no --days here: the script alone decides how long the run lasts, and the two options
  // together are refused.
  const Exited o = sim(dir, {"--save", save, "--script", script, "--trace", trace, "--seed", "1"});
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out, "") << "a loaded game prints nothing until a day end";

  const json saved = load(save);
  // 400 plus the 45 minutes of the step; accepting the offer takes no game time.
  EXPECT_EQ(saved["minute"], 445);
  EXPECT_TRUE(saved["offers"].empty());
  ASSERT_EQ(saved["contracts"].size(), 1u);
  // The offer's id carries over to the contract, and the one bus of the company is on it although
  // the script names no bus.
  EXPECT_EQ(saved["contracts"][0]["id"], offer);
  EXPECT_EQ(saved["contracts"][0]["bus_id"], bus);

  std::vector<json> events;
  for (const std::string& l : lines_of(read_text(trace))) {
    json j = json::parse(l);
    ASSERT_TRUE(j["day"].is_number_integer() && j["minute"].is_number_integer()) << l;
    // Checked on the raw line because json keeps its keys sorted, so the order in which they were
    // written is lost once the line is parsed.
    EXPECT_EQ(l.rfind("{\"day\":", 0), 0u) << "compact, stamped first: " << l;
    // Ticks are kept out of the trace; 45 minutes of play would otherwise bury the events worth
    // reading.
    EXPECT_NE(j["event"], "ticked");
    events.push_back(std::move(j));
  }
  // The iterators it returns point into events, so events must not grow from here on.
  auto find = [&](const std::function<bool(const json&)>& match) {
    return std::find_if(events.begin(), events.end(), match);
  };
  // The event name is tested before "line" is read. Reading a missing key from a const json is
  // undefined, so the order of the two conditions matters here and in the searches below.
  const auto loaded = find([](const json& e) {
    return e["event"] == "log_added" &&
           e["line"].get<std::string>().ends_with("저장된 게임을 불러왔습니다.");
  });
  ASSERT_NE(loaded, events.end());
  EXPECT_EQ((*loaded)["minute"], 400);

  // The stamp is minute 400 as a clock time: 6 * 60 + 40.
  const auto signed_up = find([&](const json& e) {
    return e["event"] == "log_added" && e["line"] == "[1일 06:40] 계약 체결: " + client;
  });
  ASSERT_NE(signed_up, events.end()) << read_text(trace);
  // The search starts at the signing, so a conversation from before it would not count.
  const auto talk =
      std::find_if(signed_up, events.end(), [](const json& e) { return e["event"] == "say"; });
  ASSERT_NE(talk, events.end());
  const json& lines = (*talk)["lines"];
  // Asserted before the lines are indexed, since lines[2] on a shorter array would be undefined.
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0]["who"], client);
  EXPECT_EQ(lines[0]["expr"], "happy");
  EXPECT_EQ(lines[1]["who"], "zir 실장");
  EXPECT_NE(lines[2]["text"].get<std::string>().find("1호차"), std::string::npos);
  EXPECT_NE(find([](const json& e) { return e["event"] == "changed" && e["minute"] == 400; }),
            events.end());
}

TEST(Runner, TraceCarriesToastsAndNotices) {
  ScratchDir dir;
  const std::string save = hand_made_save(dir, [](Company& c) {
    // Too little for any bus the script asks for, so buy_bus ends in the toast looked for below.
    c.g.money = 100;
    c.contract({{"apt1", "co2", 361}, {"co2", "apt1", 1080}});  // no bus: missed at 07:47
  });
  const std::string trace = dir.file("t.jsonl");
  const Exited o = sim(dir, {"--save", save, "--trace", trace, "--script",
                             dir.write("s.txt", "buy_bus mini\nstep 50\n")});
  ASSERT_EQ(o.status, 0) << o.err;
  bool toast = false, notice = false;
  for (const std::string& l : lines_of(read_text(trace))) {
    // Both flags gather over the whole trace, as the two events may stand among many others.
    const json e = json::parse(l);
    if (e["event"] == "toast") toast = toast || e["text"] == "돈이 부족해요";
    if (e["event"] == "notify") {
      // Minute 407 is 06:47, 46 minutes after the pickup time 361 (06:01). The step of 50 from
      // minute 360 ends at 410 and so covers it. That the notice comes at all also shows that the
      // script went on after the refused purchase.
      notice = notice || (e["minute"] == 407 && e["lines"][0]["expr"] == "angry" &&
                          e["lines"][0]["who"].is_string());
    }
  }
  EXPECT_TRUE(toast) << read_text(trace);
  EXPECT_TRUE(notice) << read_text(trace);
}

TEST(Runner, TraceMarksEachRefusedStepAfterItsToast) {
  ScratchDir dir;
  int bus = -1;
  const std::string save = hand_made_save(dir, [&](Company& c) {
    c.g.money = 100;
    // The bus is bought in the save, not by the script, so its id has to be carried out for the
    // last step.
    bus = c.bus().id;
  });
  const std::string trace = dir.file("t.jsonl");
  const Exited o = sim(dir, {"--save", save, "--trace", trace, "--script",
                             dir.write("s.txt",
                                       "sell_bus 999\n"
                                       "buy_bus   large\n"
                                       "decline_offer 999\n"
                                       "set_speed 2\n"
                                       "sell_bus " +
                                           std::to_string(bus) + "\n")});
  ASSERT_EQ(o.status, 0) << o.err;
  // What is expected step by step: the first two are refused with a toast and then a mark carrying
  // the same text. decline_offer on an unknown id raises `changed` but no toast, so its mark has
  // an empty text. set_speed 2 leaves none of the three kinds.
  std::vector<std::string> told;
  for (const std::string& l : lines_of(read_text(trace))) {
    const json e = json::parse(l);
    if (e["event"] == "toast" || e["event"] == "refused" || e["event"] == "changed") {
      // Day and minute are dropped so that the rest can be compared as plain text. dump() writes
      // keys in sorted order, which is why the expected lines read event, kind, step, text. The
      // step is shown with single spaces although the script has three before large.
      json kept = e;
      kept.erase("day");
      kept.erase("minute");
      told.push_back(kept.dump());
    }
  }
  // The load's own `changed` comes first; the sale that went through adds
  // its `changed` and no mark.
  EXPECT_EQ(
      told,
      (std::vector<std::string>{
          R"({"event":"changed"})",
          R"({"event":"toast","text":"그런 버스는 없어요"})",
          R"({"event":"refused","kind":"no_such","step":"sell_bus 999","text":"그런 버스는 없어요"})",
          R"({"event":"toast","text":"돈이 부족해요"})",
          R"({"event":"refused","kind":"money","step":"buy_bus large","text":"돈이 부족해요"})",
          R"({"event":"changed"})",
          R"({"event":"refused","kind":"no_such","step":"decline_offer 999","text":""})",
          R"({"event":"changed"})",
      }))
      << read_text(trace);

  // The record keeps the order every trace line has: day, minute, event first.
  const std::string text = read_text(trace);
  // Searched in the raw text, where step still comes before kind; the lines in told have been
  // sorted by parsing.
  EXPECT_NE(
      text.find(
          R"({"day":1,"minute":360,"event":"refused","step":"sell_bus 999","kind":"no_such",)"),
      std::string::npos)
      << text;
}

TEST(Runner, TraceSettlesEachDayEndWithItsBooks) {
  ScratchDir dir;
  const std::string save = hand_made_save(dir, [](Company& c) {
    // Ten minutes before midnight, so the one day asked for ends almost at once and little else
    // can reach the books.
    c.g.minute = 1430;
    // The opening is taken before the income is posted. The other way round the 70,000 would count
    // twice and the books would not explain the money.
    c.g.ledger.opening = c.g.money;
    c.g._post(Posting::income, 70'000);
    // 4 km for 1,520 won makes 380 won a km for this bus.
    c.bus_with_driver().km_today = 4;  // 1,520 won of fuel
  });
  const std::string trace = dir.file("t.jsonl");
  const Exited o = sim(dir, {"--save", save, "--trace", trace, "--check", "--days", "1"});
  ASSERT_EQ(o.status, 0) << o.err;
  std::vector<json> settled;
  for (const std::string& l : lines_of(read_text(trace))) {
    const json e = json::parse(l);
    if (e["event"] == "day_settled") settled.push_back(e);
  }
  // Exactly one record for the one day that ended, asserted before it is read.
  ASSERT_EQ(settled.size(), 1u) << read_text(trace);
  const json& d = settled[0];
  EXPECT_EQ(d["day"], 1);
  EXPECT_EQ(d["opening"], 10'070'000 - 70'000);
  EXPECT_EQ(d["income"], 70'000);
  EXPECT_EQ(d["salaries"], 119'000);
  EXPECT_EQ(d["fuel"], 1'520);
  EXPECT_EQ(d["insurance"], 10'000);
  // 10,070,000 less pay of 119,000, fuel of 1,520 and insurance of 10,000 leaves 9,939,480. The
  // next check ties that figure to the money on the DAY_END line.
  EXPECT_EQ(d["closing"], 10'070'000 - 119'000 - 1'520 - 10'000);
  EXPECT_EQ(d["closing"], day_ends(lines_of(o.out))[0]["money"]);
  EXPECT_EQ(o.out.find("day_settled"), std::string::npos) << "standard output stays as it was";
}

// Books that do not explain the money are the history, not the money: they
// are opened anew as the company loads, and the check then holds them.
TEST(Runner, BooksThatDoNotAddUpAreOpenedAnewFromTheMoney) {
  ScratchDir dir;
  const std::string save = hand_made_save(dir, [](Company& c) {
    c.g.ledger.opening = c.g.money - 1;  // a won that came from nowhere
  });
  const Exited o = sim(dir, {"--save", save, "--check", "--days", "1"});
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_NE(o.err.find("mended company ledger: the money 10000000 is not the day's opening 9999999"),
            std::string::npos)
      << o.err;
}

// A value the rules forbid is mended as the company loads and named on
// standard error; the check then holds through the day.
TEST(Runner, ALoadedCompanyIsMendedBeforeTheCheck) {
  ScratchDir dir;
  const std::string save = hand_made_save(dir, [](Company& c) {
    c.g.day = 5;
    c.g.minute = 600;
    c.bus_with_driver();
    // Past the upper limit of 100, so loading cuts it to 100 and says so.
    c.g.drivers[0].fatigue = 150;
  });
  const Exited o = sim(dir, {"--save", save, "--check", "--days", "1"});
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_NE(o.err.find("mended driver"), std::string::npos) << o.err;
  EXPECT_NE(o.err.find("fatigue: 150 is outside 0 to 100, now 100"), std::string::npos) << o.err;
  EXPECT_EQ(o.err.find("invariant broken"), std::string::npos) << o.err;
  EXPECT_EQ(day_ends(lines_of(o.out)).size(), 1u);
}

TEST(Runner, BankruptcyGoesOnCountingDays) {
  ScratchDir dir;
  const std::string save = hand_made_save(dir, [](Company& c) {
    c.g.minute = 1400;
    // 100,000 above the limit. Pay of 119,000 and insurance of 10,000, as in the books test above,
    // take it to -5,029,000.
    c.g.money = -4'900'000;
    c.bus_with_driver();  // a day's wages and insurance push it under -5,000,000
  });
  const Exited o = sim(dir, {"--save", save, "--days", "2", "--check"});
  ASSERT_EQ(o.status, 0) << o.err;
  const auto lines = lines_of(o.out);
  // The bankrupt day uses up one of the two days asked for but prints NEW_GAME in place of a day
  // end. The second day is then day 1 of the new company, which leaves its save on day 2.
  ASSERT_EQ(lines.size(), 2u) << o.out;
  EXPECT_EQ(lines[0], "NEW_GAME");
  EXPECT_EQ(day_ends(lines)[0]["day"], 1) << "the new company's first day";
  EXPECT_EQ(load(save)["day"], 2);
}

TEST(Runner, FailedSaveIsReported) {
  ScratchDir dir;
  // The arguments themselves are well formed, so this is a failed save with status 1, not a
  // refusal with status 2.
  const Exited o = sim(dir, {"--save", dir.file("no/such/folder/save.json"), "--days", "0"});
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.err.find("could not be saved"), std::string::npos) << o.err;
}

// One level deep and hidden files included. As a set it does not depend on the order in which the
// folder is listed, and a lock or half-written file left behind shows up as an extra name.
std::set<std::string> names_in(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

TEST(Runner, ASecondRunOnTheSameSaveTouchesNothing) {
  ScratchDir dir;
  const std::string save = dir.file("save.json");
  // So many days that the run is still going when the second one starts; it is ended by the signal
  // below.
  Running first(NW_SIM_BINARY, {"--save", save, "--autopilot", "--days", "100000"}, dir);
  // The save appearing shows that the first run has the company open. Started earlier, the second
  // run could win the race and take the save itself.
  wait_for_change(save);
  ASSERT_TRUE(fs::exists(save)) << first.err_so_far();

  const std::string trace = dir.file("t.jsonl");
  const Exited second = sim(dir, {"--save", save, "--days", "1", "--trace", trace});
  EXPECT_EQ(second.status, 1);
  EXPECT_EQ(second.out, "") << "no company started";
  EXPECT_EQ(lines_of(second.err).size(), 1u) << second.err;
  EXPECT_NE(second.err.find("is open in the game or in another run; nothing was touched"),
            std::string::npos)
      << second.err;
  // The refusal has to come before the trace is opened, or a file would be left here.
  EXPECT_FALSE(fs::exists(trace));

  first.signal(SIGTERM);
  const Exited stopped = first.wait();
  EXPECT_EQ(stopped.status, 143) << stopped.err;
  // Read after wait(), when no process is writing the save any more.
  const json left = load(save);
  // The lock went with the first run: the next one takes the company over.
  const Exited third = sim(dir, {"--save", save, "--days", "1"});
  ASSERT_EQ(third.status, 0) << third.err;
  // The stop may fall in the middle of a day. That day is the one saved, and so the first to end
  // in the next run.
  EXPECT_EQ(day_ends(lines_of(third.out))[0]["day"], left["day"]);
}

TEST(Runner, AHardLinkToASaveInUseTouchesNothing) {
  ScratchDir dir;
  const std::string save = dir.file("save.json");
  Running first(NW_SIM_BINARY, {"--save", save, "--autopilot", "--days", "100000"}, dir);
  wait_for_change(save);
  const std::string link = dir.file("link.json");
  // Two names for one file, so a lock that went by the path alone would not see the clash. The
  // link can be made once the save exists, hence the wait above.
  fs::create_hard_link(save, link);
  const Exited second = sim(dir, {"--save", link, "--days", "1"});
  EXPECT_EQ(second.status, 1);
  EXPECT_NE(second.err.find("is open in the game or in another run; nothing was touched"),
            std::string::npos)
      << second.err;
  first.signal(SIGTERM);
  EXPECT_EQ(first.wait().status, 143);
}

TEST(Runner, ASavePathThatIsNoFileIsRefusedAtOnce) {
  struct Case {
    const char* what;
    // Puts the object at the given path and returns false where the system does not allow it, as
    // mknod often does without root.
    std::function<bool(const std::string&)> make;
  };
  const std::vector<Case> cases{
      {"a folder", [](const std::string& p) { return fs::create_directory(p); }},
      {"a pipe", [](const std::string& p) { return ::mkfifo(p.c_str(), 0600) == 0; }},
      // The system's null device made again in the scratch folder: as root a
      // save aimed at it would replace it.
      {"a device",
       [](const std::string& p) { return ::mknod(p.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0; }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    ScratchDir dir;
    const std::string save = dir.file("save.json");
    if (!k.make(save)) {
      std::cerr << "skipped " << k.what << ": cannot be made here\n";
      // Passes over this one case; GTEST_SKIP would leave the test and drop the cases after it.
      continue;
    }
    struct stat before {};
    // lstat looks at the path itself. The mode holds the file type as well as the permissions, so
    // together with the inode it shows below that the object was neither replaced nor changed.
    ASSERT_EQ(::lstat(save.c_str(), &before), 0);
    const Exited o = sim(dir, {"--save", save, "--days", "1"});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, "");
    EXPECT_NE(o.err.find(std::string("is ") + k.what + ", not a save file; nothing was touched"),
              std::string::npos)
        << o.err;
    struct stat after {};
    ASSERT_EQ(::lstat(save.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_ino, before.st_ino);
    // No lock and no temporary file may stay behind after a refusal.
    EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{"save.json", "home"}));
  }
}

TEST(Runner, ASymlinkedSaveIsWrittenThroughToItsTarget) {
  ScratchDir dir;
  fs::create_directory(dir.file("real"));
  // The target is relative to the link's own folder and does not exist yet, so the first run has
  // to create the file the link points to.
  fs::create_symlink("real/company.json", dir.file("save.json"));
  const Exited o = sim(dir, {"--save", dir.file("save.json"), "--days", "2"});
  ASSERT_EQ(o.status, 0) << o.err;
  // Moving a finished file over the given path would turn the link into a plain file and leave the
  // target without the save.
  EXPECT_TRUE(fs::is_symlink(dir.file("save.json")));
  EXPECT_EQ(fs::read_symlink(dir.file("save.json")), "real/company.json");
  EXPECT_EQ(load(dir.file("real/company.json"))["day"], 3);
  const Exited again = sim(dir, {"--save", dir.file("save.json"), "--days", "1"});
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(load(dir.file("real/company.json"))["day"], 4);
  EXPECT_EQ(names_in(dir.path() / "real"), (std::set<std::string>{"company.json"}));
}

TEST(Runner, AFullDiskFailsTheRunAndKeepsTheOldSave) {
  SmallDisk disk;
  if (!disk.ready()) GTEST_SKIP() << disk.why_not();
  // The home folder is kept off the small disk, so the disk fills up for the save and not for
  // anything written under home.
  ScratchDir home;
  const std::string save = disk.file("save.json");
  // This save has to be made while there is still room; it is the one that must survive.
  ASSERT_EQ(sim(home, {"--save", save, "--days", "0"}).status, 0);
  const std::string old = read_text(save);
  disk.fill();
  const Exited o = sim(home, {"--save", save, "--days", "1"});
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.err.find("No space left on device"), std::string::npos) << o.err;
  EXPECT_NE(o.err.find("could not be saved"), std::string::npos) << o.err;
  EXPECT_EQ(read_text(save), old);
  // Nothing besides the old save and the file that fills the disk: what the failed write had begun
  // is gone.
  EXPECT_EQ(names_in(disk.path()), (std::set<std::string>{"save.json", ".filler"}));
}

TEST(Runner, AReadOnlyDiskIsNamedAsTheCause) {
  SmallDisk disk;
  if (!disk.ready()) GTEST_SKIP() << disk.why_not();
  ScratchDir home;
  // Read-only before the first run, so neither a save nor a lock is there to be found.
  ASSERT_TRUE(disk.set_read_only(true));
  const Exited o = sim(home, {"--save", disk.file("save.json"), "--days", "1"});
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.err.find("cannot make the lock"), std::string::npos) << o.err;
  EXPECT_NE(o.err.find("Read-only file system"), std::string::npos) << o.err;
  // The missing save is a mere consequence of the read-only disk and must not be given as the
  // reason.
  EXPECT_EQ(o.err.find("No such file"), std::string::npos) << o.err;
  EXPECT_NE(o.err.find("could not be saved"), std::string::npos) << o.err;
}

TEST(Runner, AStopWhoseSaveFailsSaysSoAndExitsOne) {
  SmallDisk disk;
  if (!disk.ready()) GTEST_SKIP() << disk.why_not();
  ScratchDir home;
  const std::string save = disk.file("save.json");
  Running run(NW_SIM_BINARY, {"--save", save, "--autopilot", "--days", "100000"}, home);
  wait_for_change(save);
  const std::string old = read_text(save);
  disk.fill();
  run.signal(SIGTERM);
  const Exited o = run.wait();
  // A stop by SIGTERM otherwise ends with 143; a save that fails on the way out takes precedence.
  EXPECT_EQ(o.status, 1) << o.err;
  EXPECT_NE(o.err.find("No space left on device"), std::string::npos) << o.err;
  EXPECT_NE(o.err.find("could not be saved"), std::string::npos) << o.err;
  EXPECT_EQ(o.err.find("the company is saved"), std::string::npos) << o.err;
  EXPECT_EQ(read_text(save), old);
}

TEST(Runner, AutopilotGrowsALongRunWithoutBreakingAnything) {
  ScratchDir dir;
  const std::string save = dir.file("save.json");
  const Exited o =
      sim(dir, {"--save", save, "--days", "200", "--seed", "11", "--autopilot", "--check"});
  ASSERT_EQ(o.status, 0) << o.err;
  const auto lines = lines_of(o.out);
  // NEW_GAME and one line for each of the 200 days.
  ASSERT_EQ(lines.size(), 201u);
  EXPECT_EQ(lines[0], "NEW_GAME");
  const auto ends = day_ends(lines);
  ASSERT_EQ(ends.size(), 200u) << "nothing but the game's lines on standard output";
  EXPECT_EQ(ends.back()["day"], 200);
  const json saved = load(save);
  // Lower bounds and not exact figures, so the autopilot may play differently as long as the
  // company still grows.
  EXPECT_GE(saved["buses"].size(), 20u);
  EXPECT_GE(saved["contracts"].size(), 40u);
  EXPECT_GT(saved["money"].get<int64_t>(), 0);
}

TEST(Runner, AutopilotPlaysTheSameForTheSameSeed) {
  ScratchDir dir;
  // Plays 60 days into a save of its own and returns the text. Comparing whole texts means that
  // the save may hold nothing that differs from run to run, such as its own path.
  auto play = [&](const std::string& name, const char* seed) {
    const std::string save = dir.file(name);
    const Exited o = sim(dir, {"--save", save, "--days", "60", "--seed", seed, "--autopilot"});
    EXPECT_EQ(o.status, 0) << o.err;
    return read_text(save);
  };
  const std::string one = play("one.json", "4");
  EXPECT_EQ(one, play("two.json", "4"));
  // Without this the test would also pass if the seed were ignored.
  EXPECT_NE(one, play("other.json", "5"));
}

}  // namespace
}  // namespace nw::test
