/*
 * Checks how a company gets to disk and back: the layout written, what a load accepts, mends or
 * refuses, and what a failed write leaves behind. Many tests start from MidDay, a company with
 * hand-set records, save it into a scratch directory and load it into a second Company. Edited
 * adds a step between the two and changes the JSON before the load. A load ends in one of three
 * ways: taken as it is, mended with lines on standard error, or refused whole with the file moved
 * to a ".broken" name.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "big_company.h"
#include "company.h"
#include "data.h"
#include "field_count.h"
#include "save_file.h"
#include "scratch_dir.h"
#include "soundness.h"

namespace nw {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
using test::Company;

// Gathers an object's keys into a set, so one comparison finds a missing key as well as an extra
// one. It looks at one level only; nested records need their own call.
std::set<std::string> keys_of(const json& j) {
  std::set<std::string> k;
  for (const auto& [key, value] : j.items()) k.insert(key);
  return k;
}

// Finds the fixtures beside the source by way of __FILE__, so the source tree must still be at the
// path it was compiled from when the test runs.
std::string fixture(const std::string& name) {
  return (fs::path(__FILE__).parent_path() / "fixtures" / name).string();
}

// A company in the middle of a day with every kind of record the file holds:
// buses with each form of job, a renewal contract with leg marks, an offer, a
// candidate, reals with and without fractions.
struct MidDay : Company {
  // Sets the fields by hand instead of playing up to this point, so the records have to agree with
  // each other: bus b boards for leg 0 of the school contract, and that contract marks leg 0 as
  // `doing`. If they didn't, the load would mend the company and the comparisons with the saved
  // one would fail.
  MidDay() {
    g.day = 9;
    g.minute = 475;
    g.reputation = 57.75;
    g.money = 12'345'678;
    g.today_income = 240'000;
    g.unlocked = {"d1", "d2"};
    Bus& a = bus_with_driver("mid", "depot");
    // Only the id is carried on: adding the next bus may move the earlier ones, so both are looked
    // up again by id below.
    a_id = a.id;
    Bus& b = bus_with_driver("large", "nd_depot");
    b_id = b.id;
    Bus& idle = bus("mini", "depot");
    // A fraction with many digits, like 21.700000000000003 further down, comes back equal only if
    // the file holds enough digits for the exact double.
    idle.condition = 58.123456789;
    Contract& c = contract({{"apt1", "co2", 465}, {"co2", "apt1", 1110}}, a_id);
    cid = c.id;
    c.done = {0};
    c.strikes = 1;
    c.complained = 8;
    c.renewal = true;
    Contract& d =
        contract({{"nd_apt1", "nd_sch", 470}, {"nd_sch", "nd_apt1", 870}}, b_id, "school");
    d.doing = {0};
    g.offers.push_back(
        offer({{"station", "venue", 540}, {"venue", "station", 1020}}, "event", 35, 210'000, 12));
    g.candidates.push_back(g._make_driver(5));
    Bus& ra = *g.bus_by_id(a_id);
    ra.state = BusState::move;
    ra.job = Job{Phase::ret, -1, -1, 0};
    ra.pos = {3.5, 12.25};
    ra.prev = {3.5, 12.75};
    ra.wps = {{3.0, 12.25}, {3.0, 17.0}};
    ra.km_today = 21.700000000000003;
    Bus& rb = *g.bus_by_id(b_id);
    rb.state = BusState::board;
    rb.job = Job{Phase::pickup, d.id, 0, 4};
    rb.loc = rb.target = "nd_apt1";
    rb.pos = rb.prev = loc_pos("nd_apt1");
    rb.wait_until = 479;
    g.drivers[0].fatigue = 12.5;
    g.add_log("8일차 정산: 수입 0원, 인건비 0원, 연료 0원, 보험 0원");
    g.add_log("1호차 차고지로 복귀");
    ra.earned_today = 240'000;
    ra.earned_yesterday = 294'000;
    // The figures have to add up: 12,300,000 + 294,000 - 238,000 - 10,322 = 12,345,678, which is
    // day 8's closing and day 9's opening. Today's income and fines of 240,000 cancel out, so the
    // opening also equals the money.
    ClosedDay eighth;
    eighth.day = 8;
    eighth.opening = 12'300'000;
    eighth.income = 294'000;
    eighth.salaries = 238'000;
    eighth.fuel = 10'322;
    eighth.closing = 12'345'678;
    g.ledger.days = {eighth};
    g.ledger.opening = 12'345'678;
    g.ledger.today.income = 240'000;
    g.ledger.today.fines = 240'000;
  }
  int a_id = -1, b_id = -1, cid = -1;
};

// Goes round twice: the records must be equal after the load, and a second save must give the very
// same text. The second step also covers key order and number format, which comparing records
// can't.
TEST(SaveFile, SavesLoadsAndSavesTheSameText) {
  test::ScratchDir dir;
  MidDay m;
  m.g.save_path = dir.file("save.json");
  ASSERT_TRUE(m.g.save_game());
  const std::string first = test::read_text(m.g.save_path);

  Company other(2);
  other.g.save_path = m.g.save_path;
  ASSERT_TRUE(other.g.load_game());
  EXPECT_EQ(other.g.buses, m.g.buses);
  EXPECT_EQ(other.g.drivers, m.g.drivers);
  EXPECT_EQ(other.g.contracts, m.g.contracts);
  EXPECT_EQ(other.g.offers, m.g.offers);
  EXPECT_EQ(other.g.candidates, m.g.candidates);
  EXPECT_EQ(other.g.money, m.g.money);
  EXPECT_EQ(other.g.today_income, m.g.today_income);
  EXPECT_EQ(other.g.next_id, m.g.next_id);
  EXPECT_EQ(other.g.unlocked, m.g.unlocked);
  EXPECT_DOUBLE_EQ(other.g.reputation, 57.75);

  // The load adds its own log line; without it the file is the same again.
  other.g.logs.pop_back();
  EXPECT_TRUE(test::books(other.g) == test::books(m.g));
  ASSERT_TRUE(other.g.save_game());
  EXPECT_EQ(test::read_text(other.g.save_path), first);
}

// Every record's keys are counted against its fields when the game is built (a
// field without a key does not compile); here the counting itself, and that
// every field of the company reaches the file.
TEST(SaveFile, EveryFieldOfTheCompanyHasItsKey) {
  struct One {
    int a;
  };
  struct Mixed {
    int64_t a = 0;
    std::vector<Bus> b;
    std::string c = "x";
    std::optional<int> d;
    Point e;  // an aggregate itself: one field, not two
    Job f;
  };
  static_assert(field_count<One>() == 1);
  static_assert(field_count<Mixed>() == 6);

  test::ScratchDir dir;
  MidDay m;
  m.g.save_path = dir.file("save.json");
  ASSERT_TRUE(m.g.save_game());
  const json j = json::parse(test::read_text(m.g.save_path));
  // Looks at the written text itself: one key for each field of CompanyState and one more for the
  // version. A field left out when writing makes the two sides differ by one.
  EXPECT_EQ(j.size(), field_count<CompanyState>() + 1) << "the fields and \"v\"";
}

// Spells the layout out key by key, so a renamed or dropped key fails here even if the same build
// could still read its own files. Older saves depend on these names.
TEST(SaveFile, WritesTheLayoutOfEveryRecord) {
  test::ScratchDir dir;
  MidDay m;
  m.g.save_path = dir.file("save.json");
  // The speed gets a value of its own, and the key list below has no place for it: it belongs to
  // the running game, not to the company.
  m.g.speed = 4;
  ASSERT_TRUE(m.g.save_game());
  const json j = json::parse(test::read_text(m.g.save_path));

  EXPECT_EQ(keys_of(j),
            (std::set<std::string>{"v", "money", "reputation", "day", "minute", "buses", "drivers",
                                   "contracts", "offers", "candidates", "logs", "next_id",
                                   "today_income", "unlocked", "ledger"}));
  EXPECT_EQ(j["v"], 1);
  const std::set<std::string> bus_keys{
      "id",     "num",        "model", "driver_id", "condition",    "loc",
      "target", "pos",        "prev",  "state",     "wps",          "pre",
      "post",   "wait_until", "job",   "km_today",  "earned_today", "earned_yesterday"};
  for (const json& b : j["buses"]) EXPECT_EQ(keys_of(b), bus_keys);
  // A job writes only what it has: the return trip just its phase, the boarding bus all four keys,
  // the idle bus an empty object.
  EXPECT_EQ(j["buses"][0]["job"], json({{"phase", "return"}}));
  EXPECT_EQ(j["buses"][1]["job"],
            json({{"cid", m.g.contracts[1].id}, {"li", 0}, {"phase", "pickup"}, {"late", 4}}));
  EXPECT_EQ(j["buses"][2]["job"], json::object());
  EXPECT_EQ(j["buses"][0]["state"], "move");
  EXPECT_EQ(j["buses"][0]["wps"], json::parse("[[3.0, 12.25], [3.0, 17.0]]"));
  EXPECT_EQ(j["buses"][0]["earned_yesterday"], 294'000);

  const std::set<std::string> headings{"income",      "sales",     "salaries", "fuel",
                                       "insurance",   "penalties", "fines",    "purchases",
                                       "maintenance", "hiring",    "branches"};
  std::set<std::string> closed_keys = headings;
  closed_keys.insert({"day", "opening", "closing"});
  EXPECT_EQ(keys_of(j["ledger"]), (std::set<std::string>{"opening", "today", "days"}));
  EXPECT_EQ(keys_of(j["ledger"]["today"]), headings);
  ASSERT_EQ(j["ledger"]["days"].size(), 1u);
  EXPECT_EQ(keys_of(j["ledger"]["days"][0]), closed_keys);
  EXPECT_EQ(j["ledger"]["days"][0]["fuel"], 10'322);
  EXPECT_EQ(j["ledger"]["today"]["fines"], 240'000);

  const std::set<std::string> contract_keys{"id",   "type",    "client",  "place",     "legs",
                                            "days", "date",    "start",   "end",       "pax",
                                            "pay",  "min_rep", "expires", "bus_id",    "strikes",
                                            "done", "missed",  "doing",   "complained"};
  std::set<std::string> renewal_keys = contract_keys;
  // The renewal key is written only when it is true, so the school contract and the offer do
  // without it.
  renewal_keys.insert("renewal");
  EXPECT_EQ(keys_of(j["contracts"][0]), renewal_keys);
  EXPECT_EQ(j["contracts"][0]["renewal"], true);
  EXPECT_EQ(keys_of(j["contracts"][1]), contract_keys);
  EXPECT_EQ(keys_of(j["offers"][0]), contract_keys);
  EXPECT_EQ(keys_of(j["contracts"][0]["legs"][0]), (std::set<std::string>{"from", "to", "time"}));
  EXPECT_EQ(keys_of(j["contracts"][0]["client"]), (std::set<std::string>{"name", "face"}));
  const std::set<std::string> face_keys{"female",     "role",    "skin",     "hair",
                                        "hair_style", "glasses", "mustache", "shirt"};
  EXPECT_EQ(keys_of(j["contracts"][0]["client"]["face"]), face_keys);
  EXPECT_EQ(keys_of(j["drivers"][0]),
            (std::set<std::string>{"id", "name", "face", "skill", "salary", "fatigue"}));
  EXPECT_EQ(keys_of(j["candidates"][0]["face"]), face_keys);
  EXPECT_EQ(j["unlocked"], json({"d1", "d2"}));
}

// _intify turns a real into an integer when it has no fraction and its size is below 10^15, and
// goes down into lists and objects. 999999999999999.0 still changes, 1e15 doesn't. Texts such as
// "4.0" stay as they are. The keys of the result come out sorted because the JSON library keeps
// them so.
TEST(SaveFile, RestoresWholeNumbersOnly) {
  struct Case {
    const char* in;
    const char* out;
  };
  for (const Case& c : std::vector<Case>{
           {"50.0", "50"},
           {"-3.0", "-3"},
           {"999999999999999.0", "999999999999999"},
           {"1e15", "1e+15"},  // 10^15 and beyond stay reals
           {"-2e15", "-2e+15"},
           {"2.5", "2.5"},
           {"100.25", "100.25"},
           {"[1.0, [2.0, 0.5], {\"a\": 7.0}]", "[1,[2,0.5],{\"a\":7}]"},
           {"{\"x\": {\"y\": [3.0]}, \"s\": \"4.0\", \"b\": true, \"n\": null}",
            "{\"b\":true,\"n\":null,\"s\":\"4.0\",\"x\":{\"y\":[3]}}"},
       }) {
    const json restored = Game::_intify(json::parse(c.in));
    EXPECT_EQ(restored.dump(), c.out) << c.in;
  }
  EXPECT_TRUE(Game::_intify(json::parse("50.0")).is_number_integer());
  EXPECT_TRUE(Game::_intify(json::parse("1e15")).is_number_float());
  EXPECT_TRUE(Game::_intify(json::parse("0.1")).is_number_float());
}

// A saved file, edited by `edit` before it is loaded again.
struct Edited {
  // Saves a MidDay, applies the edit to the parsed JSON, writes the result over the save and
  // points `c` at it. The load itself is left to the test, which may first want to capture
  // standard error. A failed save is only reported, since a constructor can't use the ASSERT
  // macros.
  explicit Edited(const std::function<void(json&)>& edit) {
    MidDay m;
    m.g.save_path = dir.file("save.json");
    if (!m.g.save_game()) ADD_FAILURE() << "could not save";
    json j = json::parse(test::read_text(m.g.save_path));
    edit(j);
    text = j.dump();
    test::write_text(m.g.save_path, text);
    c.g.save_path = m.g.save_path;
    // A mark that no MidDay has: if a refused load still leaves 777, the file's money never got
    // through.
    c.g.money = 777;
  }
  test::ScratchDir dir;
  Company c{3};
  std::string text;
};

// Optional keys may be missing, whole numbers may carry a .0, reals may lack one, and unknown keys
// are passed over. In all these cases the load succeeds and no ".broken" file appears.
TEST(SaveFile, TakesWhatTheLayoutLeavesOpen) {
  struct Case {
    const char* name;
    std::function<void(json&)> edit;
    std::function<void(const Game&)> check;
  };
  const std::vector<Case> cases{
      {"no today_income or unlocked",
       [](json& j) {
         j.erase("today_income");
         j.erase("unlocked");
       },
       [](const Game& g) {
         EXPECT_EQ(g.today_income, 0);
         EXPECT_EQ(g.unlocked, std::vector<std::string>{"d1"});
       }},
      {"whole numbers with a fraction",
       [](json& j) {
         j["day"] = 9.0;
         j["money"] = 12345678.0;
         j["buses"][0]["num"] = 1.0;
       },
       [](const Game& g) {
         EXPECT_EQ(g.day, 9);
         EXPECT_EQ(g.money, 12'345'678);
         EXPECT_EQ(g.buses[0].num, 1);
       }},
      {"reals written as whole numbers",
       [](json& j) {
         j["reputation"] = 50;
         j["buses"][0]["condition"] = 100;
         j["buses"][0]["pos"] = json::array({3, 17});
       },
       [](const Game& g) {
         EXPECT_EQ(g.reputation, 50.0);
         EXPECT_EQ(g.buses[0].condition, 100.0);
         EXPECT_EQ(g.buses[0].pos, (Point{3, 17}));
       }},
      {"a job whose contract has since ended", [](json& j) { j["contracts"].erase(1); },
       [](const Game& g) {
         // The school contract is gone while bus 1 is still on a pickup for it, and the job stays
         // as it was read. A job whose contract exists but lacks the leg is treated differently:
         // it is dropped with a mend.
         EXPECT_EQ(g.contracts.size(), 1u);
         EXPECT_EQ(g.buses[1].job.phase, Phase::pickup);
       }},
      {"keys the game does not know and no version",
       [](json& j) {
         j.erase("v");
         j["weather"] = "rain";
         j["buses"][0]["colour"] = "red";
       },
       [](const Game& g) { EXPECT_EQ(g.buses.size(), 3u); }},
      {"no books and no bus earnings",
       [](json& j) {
         j.erase("ledger");
         for (json& b : j["buses"]) b.erase("earned_today");
       },
       [](const Game& g) {
         EXPECT_TRUE(g.ledger == Ledger{});
         EXPECT_EQ(g.buses[0].earned_today, 0);
         EXPECT_EQ(g.buses[0].earned_yesterday, 294'000);
       }},
      // The opening is mended from the money and the day's postings.
      {"books without the day's opening", [](json& j) { j["ledger"].erase("opening"); },
       [](const Game& g) {
         // The opening is worked back: 12,345,678 less a net of 240,000 - 240,000 = 0. That is the
         // closing of day 8 too, so the closed day needs no change.
         EXPECT_EQ(g.ledger.opening, g.money - g.ledger.today.net());
         ASSERT_EQ(g.ledger.days.size(), 1u);
         EXPECT_EQ(g.ledger.days[0].closing, 12'345'678);
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Edited e(k.edit);
    ASSERT_TRUE(e.c.g.load_game());
    k.check(e.c.g);
    // The speed isn't in the file; after a load the game runs at 1.
    EXPECT_EQ(e.c.g.speed, 1);
    EXPECT_FALSE(fs::exists(e.c.g.save_path + ".broken"));
  }
}

// Each edit breaks the form of one value: a required key is missing, a type is wrong or a name is
// unknown to the game. One such fault refuses the whole file, because a company read in part could
// hold records that point at nothing. Values of the right form that are merely out of range are
// mended instead, as the next test shows.
TEST(SaveFile, RefusesDamagedFilesWholeAndKeepsThem) {
  struct Case {
    const char* name;
    std::function<void(json&)> edit;
  };
  const std::vector<Case> cases{
      {"missing money", [](json& j) { j.erase("money"); }},
      {"missing logs", [](json& j) { j.erase("logs"); }},
      {"missing next_id", [](json& j) { j.erase("next_id"); }},
      {"money as text", [](json& j) { j["money"] = "lots"; }},
      {"reputation null", [](json& j) { j["reputation"] = nullptr; }},
      {"day with a fraction", [](json& j) { j["day"] = 1.5; }},
      {"buses as an object", [](json& j) { j["buses"] = json::object(); }},
      {"drivers null", [](json& j) { j["drivers"] = nullptr; }},
      {"a log line that is a number", [](json& j) { j["logs"][0] = 5; }},
      {"bus without wait_until", [](json& j) { j["buses"][0].erase("wait_until"); }},
      {"bus of an unknown model", [](json& j) { j["buses"][0]["model"] = "bike"; }},
      {"bus at an unknown place", [](json& j) { j["buses"][0]["loc"] = "moon"; }},
      {"bus driving to an unknown place", [](json& j) { j["buses"][0]["target"] = 7; }},
      {"bus in an unknown state", [](json& j) { j["buses"][0]["state"] = "flying"; }},
      {"position with one number", [](json& j) { j["buses"][0]["pos"] = json::array({3}); }},
      {"waypoint that is text", [](json& j) { j["buses"][0]["wps"][0] = "here"; }},
      {"job as a list", [](json& j) { j["buses"][0]["job"] = json::array(); }},
      {"job of an unknown phase",
       [](json& j) {
         j["buses"][0]["job"] = {{"phase", "fly"}};
       }},
      {"job without a phase", [](json& j) { j["buses"][1]["job"].erase("phase"); }},
      {"pickup without its leg", [](json& j) { j["buses"][1]["job"].erase("li"); }},
      {"contract of an unknown type", [](json& j) { j["contracts"][0]["type"] = "party"; }},
      {"leg from an unknown place", [](json& j) { j["contracts"][0]["legs"][0]["from"] = "x"; }},
      {"leg without a time", [](json& j) { j["contracts"][0]["legs"][0].erase("time"); }},
      {"client without a name", [](json& j) { j["contracts"][0]["client"].erase("name"); }},
      {"face as text", [](json& j) { j["drivers"][0]["face"] = "smile"; }},
      {"face key of the wrong type", [](json& j) { j["drivers"][0]["face"]["female"] = "yes"; }},
      {"renewal that is not a boolean", [](json& j) { j["contracts"][0]["renewal"] = 1; }},
      {"unknown district",
       [](json& j) {
         j["unlocked"] = {"d1", "d9"};
       }},
      {"books without the day's figures", [](json& j) { j["ledger"].erase("today"); }},
      {"a closed day without its closing",
       [](json& j) { j["ledger"]["days"][0].erase("closing"); }},
      {"bus earnings as text", [](json& j) { j["buses"][0]["earned_today"] = "much"; }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Edited e(k.edit);
    EXPECT_FALSE(e.c.g.load_game());
    // Nothing of the file reached the company in memory.
    EXPECT_EQ(e.c.g.money, 777);
    EXPECT_TRUE(e.c.g.buses.empty());
    EXPECT_TRUE(e.c.g.logs.empty());
    // The file is moved, not copied: its text is found again under the ".broken" name and nothing
    // remains at the save path, so a later save can't overwrite it.
    EXPECT_EQ(test::read_text(e.c.g.save_path + ".broken"), e.text);
    EXPECT_FALSE(fs::exists(e.c.g.save_path));
  }
}

// A company whose values or links break the rules is the player's all the
// same: each fault is mended, said on standard error with its record and
// field, and the mended company is sound.
TEST(SaveFile, MendsWhatBreaksTheRulesAndKeepsTheCompany) {
  struct Case {
    const char* name;
    std::function<void(json&)> edit;
    std::function<void(const Game&)> check;
    const char* said;  // a part of the mend's line
  };
  // All five kinds of record draw from one id sequence, so uniqueness has to be checked over the
  // whole list and not per kind.
  auto ids_of = [](const Game& g) {
    std::vector<int> ids;
    for (const Bus& b : g.buses) ids.push_back(b.id);
    for (const Driver& d : g.drivers) ids.push_back(d.id);
    for (const Driver& d : g.candidates) ids.push_back(d.id);
    for (const Contract& c : g.contracts) ids.push_back(c.id);
    for (const Contract& c : g.offers) ids.push_back(c.id);
    return ids;
  };
  // Most edits leave the form intact and break a range, a link or a sum. Each row checks the value
  // after mending and the line that tells of it. Faces show where the border runs: a text in place
  // of a candidate's face drops that candidate, while the same in a hired driver refuses the file.
  const std::vector<Case> cases{
      {"reputation above 100", [](json& j) { j["reputation"] = 100.5; },
       [](const Game& g) { EXPECT_EQ(g.reputation, 100.0); }, "company reputation: 100.5"},
      {"day before the first", [](json& j) { j["day"] = 0; },
       [](const Game& g) { EXPECT_EQ(g.day, 1); }, "company day: 0"},
      {"minute past the day", [](json& j) { j["minute"] = 1440; },
       [](const Game& g) { EXPECT_EQ(g.minute, 1439); }, "company minute: 1440"},
      {"money of 10^18", [](json& j) { j["money"] = int64_t{1'000'000'000'000'000'000}; },
       [](const Game& g) { EXPECT_EQ(g.money, MONEY_MAX); }, "company money"},
      {"debt past the bound", [](json& j) { j["money"] = int64_t{-2'000'000'000'000'000}; },
       [](const Game& g) { EXPECT_EQ(g.money, -MONEY_MAX); }, "company money"},
      {"whole numbers past what their fields hold",
       [](json& j) {
         // 10^12 is too large for an int and 2^64 - 1 too large for a signed 64-bit number.
         // Reading holds the day at the type's end first, which is why the message speaks of
         // 2147483647, and the bound is applied after that.
         j["day"] = 1e12;
         j["money"] = json::parse("18446744073709551615");
       },
       [](const Game& g) {
         EXPECT_EQ(g.day, loaded_max(DAY_MAX));
         EXPECT_EQ(g.money, MONEY_MAX);
         ASSERT_EQ(g.ledger.days.size(), 1u);
         // The record of day 8 can't keep its number when the day jumps, as the last closed day
         // must be the one before today.
         EXPECT_EQ(g.ledger.days[0].day, loaded_max(DAY_MAX) - 1) << "the books follow the day";
       },
       "company day: 2147483647"},
      // 10^15 and beyond stay reals as the file is read: read whole all the same.
      {"money as a real of 10^15", [](json& j) { j["money"] = 1e15; },
       [](const Game& g) { EXPECT_EQ(g.money, MONEY_MAX); }, "company money: 1000000000000000"},
      {"a heading of the books beyond any company",
       [](json& j) { j["ledger"]["today"]["fuel"] = int64_t{1'000'000'000'000'000}; },
       [](const Game& g) {
         // One heading out of bounds clears the whole of today's figures, not that heading alone;
         // with a net of 0 the opening then equals the money. The closed day stays.
         EXPECT_TRUE(g.ledger.today == DayFigures{}) << "no opening a save holds leads to them";
         EXPECT_EQ(g.ledger.opening, g.money);
         EXPECT_EQ(g.ledger.days.size(), 1u);
       },
       "company ledger.today.fuel"},
      {"books that do not lead to the money", [](json& j) { j["money"] = 1'000; },
       [](const Game& g) {
         // Worked through: the opening becomes 1,000 - 0, so day 8 must close at 1,000. Its net of
         // 294,000 - 238,000 - 10,322 = 45,678 is kept, and its opening becomes 1,000 - 45,678 =
         // -44,678.
         EXPECT_EQ(g.ledger.opening, 1'000 - g.ledger.today.net());
         ASSERT_EQ(g.ledger.days.size(), 1u) << "the day's figures are kept";
         const ClosedDay& eighth = g.ledger.days[0];
         EXPECT_EQ(eighth.income, 294'000);
         EXPECT_EQ(eighth.closing, *g.ledger.opening);
         EXPECT_EQ(eighth.opening, eighth.closing - eighth.net());
       },
       "the balances of day 8 and before restated"},
      {"a candidate whose face is a text", [](json& j) { j["candidates"][0]["face"] = "smile"; },
       [](const Game& g) { EXPECT_TRUE(g.candidates.empty()); },
       "candidates[0].face: not an object; the entry is dropped"},
      {"negative fatigue", [](json& j) { j["drivers"][0]["fatigue"] = -40; },
       [](const Game& g) { EXPECT_EQ(g.drivers[0].fatigue, 0.0); }, "fatigue: -40"},
      {"condition of 500", [](json& j) { j["buses"][2]["condition"] = 500; },
       [](const Game& g) { EXPECT_EQ(g.buses[2].condition, 100.0); }, "condition: 500"},
      {"skill outside one to five", [](json& j) { j["candidates"][0]["skill"] = 9; },
       [](const Game& g) { EXPECT_EQ(g.candidates[0].skill, 5); }, "skill: 9"},
      {"a third strike kept", [](json& j) { j["contracts"][0]["strikes"] = 3; },
       [](const Game& g) { EXPECT_EQ(g.contracts[0].strikes, 2); }, "strikes: 3"},
      {"pay past any renewal", [](json& j) { j["offers"][0]["pay"] = int64_t{1} << 50; },
       [](const Game& g) { EXPECT_EQ(g.offers[0].pay, PAY_MAX); }, "pay:"},
      {"a position far outside the city",
       [](json& j) {
         j["buses"][2]["pos"] = json::array({500, -20.5});
       },
       [](const Game& g) {
         EXPECT_EQ(g.buses[2].pos, (Point{61, -1}));
       },
       "pos: (500, -20.5)"},
      {"negative fleet number", [](json& j) { j["buses"][0]["num"] = -3; },
       [](const Game& g) { EXPECT_EQ(g.buses[0].num, 1); }, "num: -3 is outside 1 to"},
      {"two buses with one number", [](json& j) { j["buses"][2]["num"] = 1; },
       [](const Game& g) {
         // The first bus with a number keeps it. Numbers 1 and 2 are taken, so the third bus gets
         // 3.
         EXPECT_EQ(g.buses[0].num, 1);
         EXPECT_EQ(g.buses[1].num, 2);
         EXPECT_EQ(g.buses[2].num, 3);
       },
       "num: 1 is another bus's too, now 3"},
      {"500 log lines",
       [](json& j) {
         j["logs"] = json::array();
         for (int i = 0; i < 500; ++i) j["logs"].push_back("line " + std::to_string(i));
       },
       [](const Game& g) {
         // Of the 60 lines one is the load's own, which leaves 59 from the file: 441 to 499.
         ASSERT_EQ(g.logs.size(), 60u) << "the newest 60, the load's own among them";
         EXPECT_EQ(g.logs.front(), "line 441");
         EXPECT_EQ(g.logs[58], "line 499");
       },
       "logs: 500 lines"},
      {"a driver that is a candidate",
       [](json& j) { j["buses"][0]["driver_id"] = j["candidates"][0]["id"]; },
       [](const Game& g) { EXPECT_EQ(g.buses[0].driver_id, -1); }, "names no driver"},
      {"a driver that is no one", [](json& j) { j["buses"][0]["driver_id"] = 999; },
       [](const Game& g) { EXPECT_EQ(g.buses[0].driver_id, -1); }, "driver_id: 999"},
      {"a driver on two buses",
       [](json& j) { j["buses"][2]["driver_id"] = j["buses"][0]["driver_id"]; },
       [](const Game& g) {
         // As with the fleet numbers, the earlier bus in the list wins: it keeps the driver and
         // the later one is left without.
         EXPECT_EQ(g.buses[0].driver_id, g.drivers[0].id);
         EXPECT_EQ(g.buses[2].driver_id, -1);
       },
       "is on another bus"},
      {"a contract on a sold bus, its bus boarding for it",
       [](json& j) { j["contracts"][1]["bus_id"] = 999; },
       [](const Game& g) {
         // One fault pulls others along: the contract loses its bus, the bus working for it loses
         // its job and goes idle, and the leg is no longer marked as under way. With the mark left
         // standing, the leg would count as running with no bus on it.
         EXPECT_EQ(g.contracts[1].bus_id, -1);
         EXPECT_EQ(g.buses[1].state, BusState::idle);
         EXPECT_TRUE(g.buses[1].job.empty());
         EXPECT_TRUE(g.contracts[1].doing.empty()) << "the leg can run again today";
       },
       "bus_id: 999 names no bus"},
      {"an offer on a bus that does not exist", [](json& j) { j["offers"][0]["bus_id"] = -7; },
       [](const Game& g) { EXPECT_EQ(g.offers[0].bus_id, -1); }, "offer"},
      {"a job naming a missing leg", [](json& j) { j["buses"][1]["job"]["li"] = 2; },
       [](const Game& g) {
         EXPECT_EQ(g.buses[1].state, BusState::idle);
         EXPECT_TRUE(g.buses[1].job.empty());
         EXPECT_TRUE(g.contracts[1].doing.empty());
       },
       "has no leg 2"},
      {"a job its state cannot hold", [](json& j) { j["buses"][2]["state"] = "broken"; },
       [](const Game& g) { EXPECT_EQ(g.buses[2].state, BusState::idle); }, "state 'broken'"},
      {"leg marks past the legs, negative and twice",
       [](json& j) {
         j["contracts"][0]["done"] = {0, 2, -1};
         j["contracts"][0]["missed"] = {0, 1};
       },
       [](const Game& g) {
         // done {0, 2, -1} keeps only 0, since the contract has legs 0 and 1. missed {0, 1} then
         // loses 0, because a leg is marked once and `done` comes first.
         EXPECT_EQ(g.contracts[0].done, std::vector<int>{0});
         EXPECT_EQ(g.contracts[0].missed, std::vector<int>{1});
       },
       "marked twice"},
      {"a leg under way that no bus drives", [](json& j) { j["contracts"][0]["doing"] = {1}; },
       [](const Game& g) { EXPECT_TRUE(g.contracts[0].doing.empty()); }, "no bus works on leg 1"},
      {"a district twice, without the head office",
       [](json& j) {
         j["unlocked"] = {"d2", "d2"};
       },
       [](const Game& g) {
         EXPECT_EQ(g.unlocked, (std::vector<std::string>{"d1", "d2"}));
       },
       "d1 was not open"},
      {"two records with one id", [](json& j) { j["offers"][0]["id"] = j["contracts"][0]["id"]; },
       [&ids_of](const Game& g) {
         // The contract keeps the shared id and the offer gives way. next_id is the last id given
         // out, so it equals the one just drawn.
         EXPECT_EQ(g.offers[0].id, g.next_id) << "the offer drew a new one";
         std::vector<int> ids = ids_of(g);
         std::sort(ids.begin(), ids.end());
         EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
       },
       "already used by another record"},
      {"an id not yet handed out", [](json& j) { j["next_id"] = 2; },
       [&ids_of](const Game& g) {
         const std::vector<int> ids = ids_of(g);
         EXPECT_EQ(g.next_id, *std::max_element(ids.begin(), ids.end()));
       },
       "next_id: 2"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Edited e(k.edit);
    testing::internal::CaptureStderr();
    const bool loaded = e.c.g.load_game();
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(loaded) << err;
    k.check(e.c.g);
    EXPECT_NE(err.find(std::string("mended ")), std::string::npos) << err;
    EXPECT_NE(err.find(k.said), std::string::npos) << err;
    EXPECT_EQ(company_fault(e.c.g), std::nullopt);
    EXPECT_FALSE(fs::exists(e.c.g.save_path + ".broken"));
    EXPECT_EQ(test::read_text(e.c.g.save_path), e.text) << "the file waits for the next save";
  }
}

// Sizes: a text longer than any the game makes is cut, at the start of a
// character, and the company kept; a file, a list or a nest beyond any the
// game writes is no company, refused before it costs more than its reading.
TEST(SaveFile, HoldsTextsListsNestsAndTheFileWithinTheirLimits) {
  // Since each character has three bytes, the cut must fall on a multiple of three: 198 bytes are
  // 66 whole characters. A cut in the middle of one would leave text that isn't valid UTF-8.
  const std::string hangul = "가";  // three bytes
  std::string long_name;
  while (long_name.size() < 60'000) long_name += hangul;
  struct Mend {
    const char* name;
    std::function<void(json&)> edit;
    std::function<void(const Game&)> check;
  };
  const std::vector<Mend> mends{
      // A name goes into log lines; the longest the game makes is some 40 bytes.
      {"a driver's name of 60,000 bytes", [&](json& j) { j["drivers"][0]["name"] = long_name; },
       [&](const Game& g) { EXPECT_EQ(g.drivers[0].name, long_name.substr(0, 198)); }},
      {"a client's name and face",
       [&](json& j) {
         j["offers"][0]["client"]["name"] = long_name;
         j["offers"][0]["client"]["face"]["hair"] = std::string(5000, 'x');
       },
       [&](const Game& g) {
         EXPECT_EQ(g.offers[0].client.name.size(), 198u);
         EXPECT_EQ(g.offers[0].client.face.hair, std::string(TEXT_MAX, 'x'));
       }},
      {"a log line", [](json& j) { j["logs"][0] = std::string(3000, 'y'); },
       [](const Game& g) { EXPECT_EQ(g.logs[0], std::string(TEXT_MAX, 'y')); }},
      {"weekdays outside the week and twice",
       [](json& j) {
         j["contracts"][0]["days"] = {3, 3, 9, -1, 0};
       },
       [](const Game& g) {
         // 9 and -1 are no weekdays and the second 3 goes; the rest stays in the order it had and
         // isn't sorted.
         EXPECT_EQ(g.contracts[0].days, (std::vector<int>{3, 0}));
       }},
  };
  for (const Mend& k : mends) {
    SCOPED_TRACE(k.name);
    Edited e(k.edit);
    testing::internal::CaptureStderr();
    const bool loaded = e.c.g.load_game();
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(loaded) << err;
    EXPECT_NE(err.find("mended "), std::string::npos);
    k.check(e.c.g);
    EXPECT_EQ(company_fault(e.c.g), std::nullopt);
  }

  // Hides the game's own Refusal inside this test. The edits work on the text and not on parsed
  // JSON, because padding with spaces would be lost in parsing.
  struct Refusal {
    const char* name;
    std::function<void(std::string&)> edit;  // on the text of a sound file
    const char* why;
  };
  // Each insertion leaves the text correct JSON, so only the limit can be the reason for the
  // refusal.
  const std::vector<Refusal> refusals{
      {"a file past its size",
       [](std::string& t) { t.insert(t.size() - 1, std::string(SAVE_MAX_BYTES, ' ')); },
       "larger than"},
      {"a list past its length",
       [](std::string& t) {
         // The 0 at the start and SAVE_MAX_LIST more make one entry too many. The loop near the
         // end of the test starts at 1 and so reaches the limit exactly, which must still load.
         std::string list = "[0";
         for (size_t i = 0; i < SAVE_MAX_LIST; ++i) list += ",0";
         t.insert(t.size() - 1, ",\"extra\":" + list + "]");
       },
       "more than 10000 entries"},
      {"a nest past its depth inside a known record",
       [](std::string& t) {
         const std::string at = "\"candidates\":[";
         t.insert(t.find(at) + at.size(), "{\"x\":" + std::string(SAVE_MAX_DEPTH, '[') +
                                              std::string(SAVE_MAX_DEPTH, ']') + "},");
       },
       "nested deeper than 16"},
  };
  for (const Refusal& k : refusals) {
    SCOPED_TRACE(k.name);
    Edited e([](json&) {});
    std::string text = e.text;
    k.edit(text);
    test::write_text(e.c.g.save_path, text);
    testing::internal::CaptureStderr();
    const bool loaded = e.c.g.load_game();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(loaded);
    EXPECT_NE(err.find(k.why), std::string::npos) << err;
    EXPECT_TRUE(fs::exists(e.c.g.save_path + ".broken"));
  }
  // Up to the limits a file is read: the deepest nest and the longest list.
  Edited e([](json&) {});
  std::string text = e.text;
  std::string list = "[0";
  for (size_t i = 1; i < SAVE_MAX_LIST; ++i) list += ",0";
  text.insert(text.size() - 1, ",\"extra\":" + list +
                                   "],\"deep\":" + std::string(SAVE_MAX_DEPTH - 1, '[') +
                                   std::string(SAVE_MAX_DEPTH - 1, ']'));
  test::write_text(e.c.g.save_path, text);
  EXPECT_TRUE(e.c.g.load_game());
}

// Every number of a company at the largest its bound lets a loaded company
// hold: the money, the day and the counter, each salary, pay, mileage and
// earning, the longest names.
void at_every_bound(Game& g) {
  g.money = MONEY_MAX;
  g.today_income = MONEY_MAX;
  g.day = loaded_max(DAY_MAX);
  // The closed days no longer lead up to the new day and money, and would count as a fault.
  g.ledger.days.clear();
  g.next_id = loaded_max(ID_MAX);
  // 0.1 + 0.2 isn't exactly 0.3 as a double, so the reputation comes back the same only with all
  // its digits.
  g.reputation = 0.1 + 0.2;
  for (Contract& c : g.contracts) {
    c.pay = PAY_MAX;
    c.min_rep = 100;
    c.client.name = std::string(PERSON_NAME_MAX, 'c');
  }
  for (std::vector<Driver>* list : {&g.drivers, &g.candidates}) {
    for (Driver& d : *list) {
      d.fatigue = 100.0;
      d.skill = SKILL_MAX;
      d.salary = SALARY_MAX;
      d.name = std::string(PERSON_NAME_MAX, 'd');
    }
  }
  for (Bus& b : g.buses) {
    // The bounds for distance and earnings grow with the minutes of the day, so the clock must
    // already be where the test wants it before this function is called.
    b.km_today = KM_A_MINUTE_MAX * g.minute;
    b.earned_today = EARNED_A_MINUTE_MAX * g.minute;
    b.earned_yesterday = EARNED_A_DAY_MAX;
    b.wait_until = WAIT_UNTIL_MAX;
  }
}

// What the game writes, it loads: grown companies, run for days so that every
// kind of job and leg mark is in them, and the same at the largest values play
// can reach, come back from their own text, and from their own file, the same.
TEST(SaveFile, AnyCompanyTheGameWritesLoadsTheSame) {
  auto extreme = [](Game& g) { at_every_bound(g); };
  struct Case {
    const char* name;
    uint64_t seed;
    int minutes;
    bool extremes;
  };
  // The third row runs 3 × 1440 + 500 = 4,820 minutes, so it passes three day ends with their
  // accounts; the last combines ordinary play with the largest values.
  for (const Case& k : std::vector<Case>{
           {"grown, at the opening", 1, 0, false},
           {"grown, mid-morning", 2, 3 * 60 + 17, false},
           {"grown, three days on", 3, 3 * 1440 + 500, false},
           {"grown, at the largest values", 4, 700, true},
       }) {
    SCOPED_TRACE(k.name);
    test::ScratchDir dir;
    std::ostringstream out;
    Game g(dir.file("save.json"));
    g.out = &out;
    test::grow_company(g, k.seed);
    for (int i = 0; i < k.minutes; ++i) g._step_minute();
    if (k.extremes) extreme(g);
    ASSERT_EQ(company_fault(g), std::nullopt);

    // First from the text alone, without a file, where the list of mends can be looked at; then
    // through save_game and load_game. What the game writes must need no mend, or a company would
    // change just by being saved and loaded.
    const LoadedCompany again = read_company(company_text(g));
    ASSERT_TRUE(again.company) << again.fault;
    EXPECT_TRUE(again.mends.empty()) << again.mends.front();
    // Compares the CompanyState part only; the path, the output stream and the speed belong to the
    // running Game.
    EXPECT_TRUE(*again.company == static_cast<const CompanyState&>(g));

    ASSERT_TRUE(g.save_game());
    Game loaded(g.save_path);
    loaded.out = &out;
    ASSERT_TRUE(loaded.load_game());
    // The load's own line, which pushed the oldest out of a full log.
    CompanyState want = g;
    // A log already at MAX_LOGS loses its oldest line when the load adds its own. Taking the new
    // line off again doesn't bring that one back, so the expected company drops it too.
    if (want.logs.size() == static_cast<size_t>(Game::MAX_LOGS)) want.logs.erase(want.logs.begin());
    loaded.logs.pop_back();
    EXPECT_TRUE(static_cast<const CompanyState&>(loaded) == want);
  }
}

// A grown company with every number at the largest a loaded one holds plays a
// day, and then a day more at the lowest balance, by the rules after every
// minute: no sum of bounded numbers overflows (the sanitizer build runs this).
TEST(SaveFile, PlayAtEveryBoundKeepsTheRules) {
  for (const int64_t money : {MONEY_MAX, -MONEY_MAX}) {
    SCOPED_TRACE(money);
    std::ostringstream out;
    Game g("");
    g.out = &out;
    test::grow_company(g, 5);
    for (int i = 0; i < 600; ++i) g._step_minute();
    at_every_bound(g);
    g.money = money;
    ASSERT_EQ(company_fault(g), std::nullopt);
    SoundnessCheck check;
    // Two full days, so the run passes two day ends with these large numbers, and the rules are
    // checked after each of the 2,880 steps.
    for (int i = 0; i < 2 * MINUTES_A_DAY; ++i) {
      g._step_minute();
      ASSERT_EQ(check.game_fault(g), std::nullopt) << "day " << g.day << " minute " << g.minute;
    }
  }
}

// Play holds the balance and the pay where a save holds them, and below the
// bounds changes nothing.
TEST(SaveFile, PlayHoldsMoneyAndPayWithinWhatASaveHolds) {
  struct Case {
    int64_t pay;
    int64_t renewed;
  };
  // A renewal pays a tenth more: 909,090,000 becomes 999,999,000, still below the cap, while
  // 909,091,000 would become 1,000,000,100 and is held at PAY_MAX.
  for (const Case& k : std::vector<Case>{{100'000, 110'000},
                                         {909'090'000, 999'999'000},
                                         {909'091'000, PAY_MAX},
                                         {PAY_MAX, PAY_MAX}}) {
    Company c;
    Contract& old = c.contract({{"apt1", "co2", 480}}, -1, "commute", 20, k.pay);
    old.end = 1;
    c.g.minute = 1440;
    c.g._end_day();
    ASSERT_FALSE(c.g.offers.empty());
    EXPECT_EQ(c.g.offers.front().pay, k.renewed) << k.pay;
  }

  test::ScratchDir dir;
  Company c;
  Bus& b = c.bus_with_driver("mid", "co2");
  Contract& k = c.contract({{"apt1", "co2", 480}}, b.id, "commute", 20, PAY_MAX);
  // The bus is set by hand into the service of leg 0, already at co2, so a single _arrive call
  // finishes the leg and pays. Five below the bound plus PAY_MAX would go past it; the money stops
  // at MONEY_MAX.
  b.state = BusState::move;
  b.job = Job{Phase::service, k.id, 0, 0};
  c.g.money = MONEY_MAX - 5;
  c.g._arrive(b);
  EXPECT_EQ(c.g.money, MONEY_MAX);
  c.g.save_path = dir.file("save.json");
  ASSERT_TRUE(c.g.save_game());
  Company again;
  again.g.save_path = c.g.save_path;
  ASSERT_TRUE(again.g.load_game());
  EXPECT_EQ(again.g.money, MONEY_MAX);
}

// A sound file needs no mend and none is said.
TEST(SaveFile, ASoundFileIsTakenWithoutAMend) {
  Edited e([](json&) {});
  testing::internal::CaptureStderr();
  ASSERT_TRUE(e.c.g.load_game());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(SaveFile, FilesThatAreNoCompanyAreKeptAsBroken) {
  // From wrong shapes (a list, an object without the records) to text that isn't JSON at all: cut
  // off, empty or not UTF-8. The nest of 200,000 levels could exhaust the stack of a reader that
  // calls itself for each level.
  const std::vector<std::string> texts{
      "[1, 2, 3]",
      "{\"money\": 5}",
      "{\"buses\": [",
      "",
      "\xff\xfe garbage",
      std::string(200'000, '[') + std::string(200'000, ']'),
      "{\"buses\":" + std::string(100, '[') + std::string(100, ']') + "}",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.substr(0, 20));
    test::ScratchDir dir;
    Company c;
    c.g.save_path = dir.file("save.json");
    // A ".broken" file from an earlier load isn't overwritten; the new one gets "-2" at the end.
    test::write_text(c.g.save_path + ".broken", "an older broken file");
    test::write_text(c.g.save_path, text);
    EXPECT_FALSE(c.g.load_game());
    EXPECT_EQ(test::read_text(c.g.save_path + ".broken"), "an older broken file");
    EXPECT_EQ(test::read_text(c.g.save_path + ".broken-2"), text);
    EXPECT_FALSE(fs::exists(c.g.save_path));
  }
}

TEST(SaveFile, NoFileIsNoGameAndNothingIsKept) {
  test::ScratchDir dir;
  Company c;
  c.g.save_path = dir.file("save.json");
  EXPECT_FALSE(c.g.load_game());
  EXPECT_FALSE(fs::exists(c.g.save_path + ".broken"));
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST(SaveFile, LoadingRunsTheClockAndStampsTheLog) {
  test::ScratchDir dir;
  MidDay m;
  m.g.save_path = dir.file("save.json");
  ASSERT_TRUE(m.g.save_game());
  Company c(4);
  c.g.save_path = m.g.save_path;
  // A paused game must run again after a load. In the log stamp below, 475 minutes are 7 × 60 +
  // 55, hence 07:55.
  c.g.speed = 0;
  ASSERT_TRUE(c.g.load_game());
  EXPECT_EQ(c.g.speed, 1);
  EXPECT_EQ(c.g.logs.back(), "[9일 07:55] 저장된 게임을 불러왔습니다.");
  EXPECT_EQ(c.g.logs.size(), m.g.logs.size() + 1);
}

TEST(SaveFile, ALoadedCompanyRunsOnItsOwnTimetable) {
  test::ScratchDir dir;
  Company c;
  c.g.save_path = dir.file("save.json");
  const int bid = c.bus_with_driver().id;
  c.contract({{"apt1", "co2", 465}, {"co2", "apt1", 1110}}, bid);
  // Asking once before the load matters: a timetable remembered from the old legs would show up as
  // a wrong answer after it.
  ASSERT_EQ(c.g._next_leg(*c.g.bus_by_id(bid))->time, 465);
  ASSERT_TRUE(c.g.save_game());

  // The same contract, but its legs now run in the other order of the day.
  json j = json::parse(test::read_text(c.g.save_path));
  j["contracts"][0]["legs"] = json::parse(
      R"([{"from": "apt1", "to": "co2", "time": 700}, {"from": "co2", "to": "apt1", "time": 600}])");
  test::write_text(c.g.save_path, j.dump());
  ASSERT_TRUE(c.g.load_game());
  const auto next = c.g._next_leg(*c.g.bus_by_id(bid));
  ASSERT_TRUE(next.has_value());
  // Legs are taken by time and not by position, so leg 1 at 600 comes before leg 0 at 700.
  EXPECT_EQ(next->li, 1);
  EXPECT_EQ(next->time, 600);
}

TEST(SaveFile, AFailedWriteLeavesTheOldSaveAndSaysSo) {
  test::ScratchDir dir;
  MidDay m;
  m.g.save_path = dir.file("save.json");
  ASSERT_TRUE(m.g.save_game());
  const std::string old = test::read_text(m.g.save_path);

  m.g.money = 1;
  test::write_text(dir.file("plain"), "x");
  // Four targets that can't be written: a missing directory, a plain file used as a directory, a
  // directory itself and an empty path. Afterwards the directory holds only the old save and the
  // helper file, hence the 2.
  for (const std::string& bad : {dir.file("missing/save.json"), dir.file("plain/save.json"),
                                 dir.path().string(), std::string()}) {
    SCOPED_TRACE(bad);
    m.g.save_path = bad;
    EXPECT_FALSE(m.g.save_game());
  }
  EXPECT_EQ(test::read_text(dir.file("save.json")), old);
  // No temporary file is left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
}

TEST(SaveFile, AnUnwritableDirectoryLeavesTheOldSave) {
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser writes into any directory";
  test::ScratchDir dir;
  MidDay m;
  m.g.save_path = dir.file("save.json");
  ASSERT_TRUE(m.g.save_game());
  const std::string old = test::read_text(m.g.save_path);
  // Without write permission no new file can be made in the directory. The mode is set back right
  // after the attempt, so that the scratch directory's contents can be removed again.
  ASSERT_EQ(::chmod(dir.path().c_str(), 0500), 0);
  m.g.money = 1;
  EXPECT_FALSE(m.g.save_game());
  ::chmod(dir.path().c_str(), 0700);
  EXPECT_EQ(test::read_text(m.g.save_path), old);
}

TEST(SaveFile, AWriteCutShortLeavesTheOldSave) {
  test::ScratchDir dir;
  MidDay m;
  m.g.save_path = dir.file("save.json");
  ASSERT_TRUE(m.g.save_game());
  const std::string old = test::read_text(m.g.save_path);

  // A file-size limit stops the write of the new file half-way, as a full
  // disk would.
  rlimit before{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
  // Going past the limit raises SIGXFSZ, which by default ends the process; with the signal
  // ignored, the write fails with an error instead.
  const auto previous_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = before;
  // Only the soft limit goes down, so the process may raise it again. 100 bytes are far less than
  // the save needs.
  small.rlim_cur = 100;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  m.g.money = 1;
  // The result is kept and checked only after limit and handler are restored, since the limit
  // holds for every file the process writes, redirected test output included.
  const bool saved = m.g.save_game();
  ::setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, previous_handler);

  EXPECT_FALSE(saved);
  EXPECT_EQ(test::read_text(m.g.save_path), old);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(SaveFile, OldSavesStillLoad) {
  struct Case {
    const char* file;
    int day, minute;
    int64_t money;
    size_t buses, contracts, offers, candidates;
    BusState first_bus;
    Phase first_job;
  };
  const std::vector<Case> cases{
      {"new_game.json", 1, 360, 10'000'000, 1, 0, 3, 3, BusState::idle, Phase::none},
      {"mid_day.json", 3, 480, 2'260'472, 2, 2, 7, 2, BusState::move, Phase::service},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.file);
    test::ScratchDir dir;
    Company c;
    // Works on a copy, because a load may move the file and the save below writes over it; the
    // fixtures have to stay as they are.
    c.g.save_path = dir.file("save.json");
    const std::string text = test::read_text(fixture(k.file));
    ASSERT_FALSE(text.empty());
    test::write_text(c.g.save_path, text);
    ASSERT_TRUE(c.g.load_game());
    EXPECT_EQ(c.g.day, k.day);
    EXPECT_EQ(c.g.minute, k.minute);
    EXPECT_EQ(c.g.money, k.money);
    EXPECT_EQ(c.g.buses.size(), k.buses);
    EXPECT_EQ(c.g.contracts.size(), k.contracts);
    EXPECT_EQ(c.g.offers.size(), k.offers);
    EXPECT_EQ(c.g.candidates.size(), k.candidates);
    ASSERT_FALSE(c.g.buses.empty());
    EXPECT_EQ(c.g.buses[0].state, k.first_bus);
    EXPECT_EQ(c.g.buses[0].job.phase, k.first_job);
    // Kept from before the books: they start empty, as does each bus's earnings.
    EXPECT_TRUE(c.g.ledger == Ledger{});
    for (const Bus& b : c.g.buses) EXPECT_EQ(b.earned_today + b.earned_yesterday, 0);
    // Written again, the file holds the same company and its empty books.
    c.g.logs.pop_back();
    ASSERT_TRUE(c.g.save_game());
    json rewritten = Game::_intify(json::parse(test::read_text(c.g.save_path)));
    EXPECT_EQ(rewritten["ledger"]["days"], json::array());
    // Takes out what the old files didn't have, namely the books and the earnings of each bus. All
    // the rest must match the fixture, so loading and saving an old file changes none of its own
    // values.
    rewritten.erase("ledger");
    for (json& b : rewritten["buses"]) {
      b.erase("earned_today");
      b.erase("earned_yesterday");
    }
    EXPECT_EQ(rewritten, Game::_intify(json::parse(text)));
  }
}

}  // namespace
}  // namespace nw
