/*
 * Takes script text from parsing to its effect on a company. The parse tests check the operations,
 * their numbers, keys and line numbers, or the error for the first bad line. The run tests pass
 * the operations to run_script with a test company and a Stepper, then look at the game's state,
 * the error stream, the toasts and the return value. Company and Stepper live for a whole test, so
 * a second run carries on from where the first left the clock.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "company.h"
#include "data.h"
#include "scratch.h"
#include "script.h"

namespace nw::sim {
namespace {

std::variant<Script, ScriptError> parse(const std::string& text) {
  std::istringstream in(text);
  return parse_script(in);
}

TEST(ScriptParse, ReadsOperationsAndSkipsCommentsAndBlankLines) {
  const auto parsed = parse(
      "# a morning\n"
      "\n"
      "  step 30\r\n"
      "until\t2 07:05\n"
      "   # indented comment\n"
      "assign_bus 12 -1\n"
      "buy_bus large\n"
      "day_end\n");
  // The message is evaluated only when the check fails, so the get cannot throw on a script that
  // parsed.
  ASSERT_TRUE(std::holds_alternative<Script>(parsed)) << std::get<ScriptError>(parsed).message;
  const auto& ops = std::get<Script>(parsed).ops;
  ASSERT_EQ(ops.size(), 5u);
  EXPECT_EQ(ops[0].name, "step");
  EXPECT_EQ(ops[0].line, 3);
  EXPECT_EQ(ops[0].nums, (std::vector<long long>{30}));
  EXPECT_EQ(ops[1].name, "until");
  // A time of day becomes one number, the minutes since midnight: 07:05 is 425.
  EXPECT_EQ(ops[1].nums, (std::vector<long long>{2, 7 * 60 + 5}));
  EXPECT_EQ(ops[2].nums, (std::vector<long long>{12, -1}));
  EXPECT_EQ(ops[2].line, 6);
  EXPECT_EQ(ops[3].key, "large");
  EXPECT_EQ(ops[4].name, "day_end");
  EXPECT_EQ(ops[4].line, 8);
}

TEST(ScriptParse, NamesTheLineOfTheFirstBadOne) {
  struct Case {
    const char* line;
    const char* says;
  };
  // Each entry gives a bad line and a fragment its message must contain. Operation names are
  // case-sensitive, hours need two digits, and 99999999999 is refused though it would fit the long
  // long that nums holds.
  const std::vector<Case> cases{
      {"fly 3", "unknown operation 'fly'"},
      {"Step 3", "unknown operation 'Step'"},
      {"step", "takes 1 argument"},
      {"step 1 2", "got 2"},
      {"advice now", "takes 0 arguments"},
      {"step -1", "'-1'"},
      {"step 1.5", "'1.5'"},
      {"step ten", "'ten'"},
      {"until 0 07:00", "'0' is not a day"},
      {"until 2 7:00", "'7:00'"},
      {"until 2 24:00", "'24:00'"},
      {"until 2 07:60", "'07:60'"},
      {"until 2 0730", "'0730'"},
      {"accept_offer -2", "'-2' is not an id"},
      {"accept_offer 12a", "'12a'"},
      {"hire 99999999999", "'99999999999'"},
      {"assign_driver 4", "takes 2 arguments"},
      {"buy_bus bus", "'bus' is not a bus model"},
      {"unlock_district d7", "'d7' is not a district"},
      {"set_speed 3", "'3' is not a speed"},
  };
  for (const Case& c : cases) {
    const auto parsed = parse(std::string("step 1\n# fine so far\n\n") + c.line + "\nfly\n");
    ASSERT_TRUE(std::holds_alternative<ScriptError>(parsed)) << c.line;
    const ScriptError& e = std::get<ScriptError>(parsed);
    EXPECT_EQ(e.line, 4) << c.line;
    EXPECT_NE(e.message.find(c.says), std::string::npos) << c.line << ": " << e.message;
  }
}

// A function that returns a value cannot use ASSERT, so a failed parse is recorded here and yields
// an empty list.
std::vector<ScriptOp> ops_of(const std::string& text) {
  const auto parsed = parse(text);
  EXPECT_TRUE(std::holds_alternative<Script>(parsed));
  return std::holds_alternative<Script>(parsed) ? std::get<Script>(parsed).ops
                                                : std::vector<ScriptOp>{};
}

// False means that a hook stopped the run; refused operations still give true.
bool run(test::Company& c, Stepper& s, const std::string& text, std::ostream& err) {
  return run_script(Script{ops_of(text)}, c.g, s, err);
}

TEST(ScriptRun, StepsTheClockAsAsked) {
  test::Company c;  // day 1, 06:00
  Stepper s(c.g);
  std::ostringstream err;
  ASSERT_TRUE(run(c, s, "step 30\n", err));
  // The clock starts at 360, so 30 steps lead to 390; 07:30 is 450.
  EXPECT_EQ(c.g.minute, 390);
  ASSERT_TRUE(run(c, s, "until 1 07:30\n", err));
  EXPECT_EQ(c.g.minute, 450);
  ASSERT_TRUE(run(c, s, "day_end\n", err));
  // day_end runs through midnight, to minute 0 of the next day.
  EXPECT_EQ(c.g.day, 2);
  EXPECT_EQ(c.g.minute, 0);
  EXPECT_EQ(s.settled_day_ends(), 1);
  // Reaching day 3 settles the end of day 2, and day_end then settles that of day 3: with the
  // earlier one that makes 3, on day 4.
  ASSERT_TRUE(run(c, s, "until 3 00:00\nday_end\n", err));
  EXPECT_EQ(c.g.day, 4);
  EXPECT_EQ(s.settled_day_ends(), 3);
  EXPECT_EQ(err.str(), "");

  // A moment already behind the clock steps nothing, and says so.
  ASSERT_TRUE(run(c, s, "until 2 12:00\n", err));
  EXPECT_EQ(c.g.day, 4);
  EXPECT_EQ(c.g.minute, 0);
  EXPECT_NE(err.str().find("line 1"), std::string::npos) << err.str();
}

// Waiting for a moment of a company that went bankrupt on the way would wait
// in the new company, perhaps for ever; the wait ends with the old company.
TEST(ScriptRun, UntilEndsWhenANewGameBegins) {
  test::Company c;
  // 23:20, so the day end that brings the company down is 40 minutes away, long before day 30.
  c.g.minute = 1400;
  c.g.money = -4'990'000;
  c.bus_with_driver();  // the day's wages tip it over
  Stepper s(c.g);
  std::ostringstream err;
  ASSERT_TRUE(run(c, s, "until 30 06:00\n", err));
  EXPECT_EQ(c.out(), "NEW_GAME\n");
  EXPECT_EQ(c.g.day, 1);
  // One settled day end shows that the wait did not run on through the new company's days.
  EXPECT_EQ(s.settled_day_ends(), 1);
  EXPECT_NE(err.str().find("line 1"), std::string::npos) << err.str();
}

TEST(ScriptRun, EachOperationReachesTheGameWithItsArguments) {
  struct Case {
    const char*
        op;  // {O} offer, {C} contract, {B} idle bus, {S} spare bus, {D} driver, {K} candidate
    std::function<void(test::Company&, const std::string& log)> holds;
  };
  struct Ids {
    int offer, contract, bus, spare, driver, candidate;
  };
  // Bus 0 is the one with the driver and bus 1 the spare, an order the cases rely on. Ids are
  // copied out at once because adding to a vector may move its elements, and the driver's id is
  // read while his bus is still the last.
  const auto fixture = [](test::Company& c) {
    Ids ids{};
    ids.bus = c.bus_with_driver("mid").id;
    ids.driver = c.g.buses.back().driver_id;
    ids.spare = c.bus("large").id;
    // Worn, so that maintain has something to restore to 100.
    c.g.bus_by_id(ids.spare)->condition = 50;
    ids.contract = c.contract({{"apt1", "co2", 480}, {"co2", "apt1", 1080}}, -1).id;
    ids.offer = c.g.offers.emplace_back(c.offer({{"apt2", "co1", 600}, {"co1", "apt2", 1200}})).id;
    c.g.candidates.push_back(c.g._make_driver(4));
    ids.candidate = c.g.candidates.back().id;
    c.g.money = 40'000'000;
    return ids;
  };
  const std::vector<Case> cases{
      {"accept_offer {O}", [](test::Company& c, auto&) { EXPECT_EQ(c.g.contracts.size(), 2u); }},
      {"decline_offer {O}",
       [](test::Company& c, auto&) {
         EXPECT_TRUE(c.g.offers.empty());
         // The one left is the fixture's own contract; accepting the offer makes it two.
         EXPECT_EQ(c.g.contracts.size(), 1u);
       }},
      {"assign_bus {C} {S}",
       [](test::Company& c, auto&) { EXPECT_EQ(c.g.contracts[0].bus_id, c.g.buses[1].id); }},
      {"assign_bus {C} -1",
       [](test::Company& c, auto&) { EXPECT_EQ(c.g.contracts[0].bus_id, -1); }},
      {"cancel_contract {C}", [](test::Company& c, auto&) { EXPECT_TRUE(c.g.contracts.empty()); }},
      {"buy_bus mini",
       [](test::Company& c, auto&) {
         ASSERT_EQ(c.g.buses.size(), 3u);
         EXPECT_EQ(c.g.buses.back().model, "mini");
       }},
      {"sell_bus {S}", [](test::Company& c, auto&) { EXPECT_EQ(c.g.buses.size(), 1u); }},
      {"maintain {S}", [](test::Company& c, auto&) { EXPECT_EQ(c.g.buses[1].condition, 100.0); }},
      {"assign_driver {S} {D}",
       [](test::Company& c, auto&) {
         EXPECT_EQ(c.g.buses[1].driver_id, c.g.drivers[0].id);
         // Giving the driver to the spare bus also takes him off his first one.
         EXPECT_EQ(c.g.buses[0].driver_id, -1);
       }},
      {"hire {K}", [](test::Company& c, auto&) { EXPECT_EQ(c.g.drivers.size(), 2u); }},
      {"assign_driver {B} -1",
       [](test::Company& c, auto&) { EXPECT_EQ(c.g.buses[0].driver_id, -1); }},
      {"fire {D}", [](test::Company& c, auto&) { EXPECT_TRUE(c.g.drivers.empty()); }},
      {"driver_talk {D}",
       [](test::Company& c, auto&) {
         ASSERT_EQ(c.said.size(), 1u);
         EXPECT_EQ(c.said[0][0].who->name, c.g.drivers[0].name);
       }},
      {"unlock_district d4", [](test::Company& c, auto&) { EXPECT_TRUE(c.g.is_unlocked("d4")); }},
      {"advice", [](test::Company& c, auto&) { EXPECT_EQ(c.said.size(), 1u); }},
      {"help",
       [](test::Company& c, auto&) {
         ASSERT_EQ(c.said.size(), 1u);
         EXPECT_EQ(c.said[0].size(), 9u);
       }},
      {"set_speed 4", [](test::Company& c, auto&) { EXPECT_EQ(c.g.speed, 4); }},
      {"new_game",
       [](test::Company& c, auto&) {
         EXPECT_EQ(c.out(), "NEW_GAME\n");
         // The fixture has two buses, so a single one shows that the company was replaced.
         EXPECT_EQ(c.g.buses.size(), 1u);
       }},
      {"save_game",
       [](test::Company& c, const std::string& err) {
         EXPECT_EQ(err, "");
         EXPECT_TRUE(std::filesystem::exists(c.g.save_path));
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.op);
    test::Company c;
    const Ids ids = fixture(c);
    test::ScratchDir dir;
    // Keeps the save_game case inside a folder that goes away with the test.
    c.g.save_path = dir.file("save.json");
    std::string text = k.op;
    for (const auto& [mark, id] : {std::pair{"{O}", ids.offer},
                                   {"{C}", ids.contract},
                                   {"{B}", ids.bus},
                                   {"{S}", ids.spare},
                                   {"{D}", ids.driver},
                                   {"{K}", ids.candidate}}) {
      // Each mark is three characters long, and the number put in its place holds no brace, so the
      // loop ends once the mark is gone.
      for (size_t at; (at = text.find(mark)) != std::string::npos;)
        text.replace(at, 3, std::to_string(id));
    }
    Stepper s(c.g);
    std::ostringstream err;
    ASSERT_TRUE(run(c, s, text + "\n", err));
    k.holds(c, err.str());
  }
}

TEST(ScriptRun, TellsOfEveryRefusedStepAfterItsToast) {
  test::Company c;
  c.g.money = 0;
  const int bus = c.bus().id;
  Stepper s(c.g);
  std::ostringstream err;
  struct Heard {
    std::string step;
    Outcome outcome;
    // Counted inside the callback, so a refusal's own toast is included only if it was raised
    // before the callback ran.
    size_t toasts;  // raised by then
  };
  std::vector<Heard> heard;
  // Three of the six steps are refused: the first two name ids that do not exist, and the third
  // has no money behind it. The odd spacing around hire checks that the text handed on is tidied
  // to "hire 999".
  const std::string script =
      "sell_bus 999\n  hire\t999 \nbuy_bus mini\nset_speed 2\nstep 1\nsell_bus " +
      std::to_string(bus) + "\n";
  // The empty argument is the stop hook left out. The result is true because a refusal does not
  // end the run.
  EXPECT_TRUE(run_script(Script{ops_of(script)}, c.g, s, err, {},
                         [&](const ScriptOp& op, const Outcome& o) {
                           heard.push_back({op.text, o, c.toasts.size()});
                         }));
  ASSERT_EQ(heard.size(), 3u);
  EXPECT_EQ(heard[0].step, "sell_bus 999");
  EXPECT_EQ(heard[0].outcome, Outcome::refused(Refusal::no_such, "그런 버스는 없어요"));
  EXPECT_EQ(heard[0].toasts, 1u);
  EXPECT_EQ(heard[1].step, "hire 999");
  EXPECT_EQ(heard[1].outcome, Outcome::refused(Refusal::no_such));
  // This refusal carries no words, so no toast is raised and the count stays at 1 until the
  // purchase fails.
  EXPECT_EQ(heard[1].toasts, 1u);
  EXPECT_EQ(heard[2].step, "buy_bus mini");
  EXPECT_EQ(heard[2].outcome, Outcome::refused(Refusal::money, "돈이 부족해요"));
  EXPECT_EQ(heard[2].toasts, 2u);
  EXPECT_TRUE(c.g.buses.empty()) << "the last sale went through";
}

TEST(ScriptRun, StopsWhereAHookStopsTheRun) {
  test::Company c;
  Stepper s(c.g);
  int minutes = 0;
  // Answers true for minutes 1 to 4 and false at the fifth, so step 10 ends halfway, at 360 + 5 =
  // 365.
  s.after_each_minute([&] { return ++minutes < 5; });
  std::ostringstream err;
  EXPECT_FALSE(run(c, s, "step 10\nset_speed 4\n", err));
  EXPECT_EQ(minutes, 5);
  EXPECT_EQ(c.g.minute, 365);
  EXPECT_EQ(c.g.speed, 1) << "nothing after the stopped step runs";

  test::Company d;
  Stepper t(d.g);
  int ops = 0;
  // This hook is asked after an operation rather than a minute. It says stop the first time, when
  // the speed is already 2, so the change to 4 does not happen.
  EXPECT_FALSE(run_script(Script{ops_of("set_speed 2\nset_speed 4\n")}, d.g, t, err,
                          [&] { return ++ops < 1; }));
  EXPECT_EQ(d.g.speed, 2);
}

}  // namespace
}  // namespace nw::sim
