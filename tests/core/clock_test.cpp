/*
 * Covers how real seconds become game minutes and when the clock may hurry. update() adds the owed
 * minutes to _acc, whole minutes are stepped one by one, and frac shows the part left over. The
 * pace is ten minutes a second times the chosen speed, and eight times that while _is_quiet()
 * finds nothing due. Tests that need the normal pace therefore add a bus that has something to do.
 */
#include <gtest/gtest.h>

#include <functional>

#include "company.h"
#include "data.h"

namespace nw {
namespace {

using test::Company;

// A bus at apt1 whose leg from apt1 sets out at 06:20: not quiet at 06:00.
int busy_bus(Company& c, int leg_time = 390) {
  const int bid = c.bus_with_driver("mid", "apt1").id;
  c.contract({{"apt1", "co2", leg_time}}, bid);
  return bid;
}

TEST(Clock, TurnsRealSecondsIntoMinutesAtTheChosenSpeed) {
  Company c;
  busy_bus(c);
  int ticks = 0;
  c.g.ticked.connect([&] { ++ticks; });
  // Five frames of 1/60 second at ten minutes a second make 5/6 of a minute, so no step happens
  // until the sixth.
  for (int i = 0; i < 5; ++i) c.g.update(1.0 / 60);
  EXPECT_EQ(c.g.minute, 360);
  EXPECT_NEAR(c.g.frac, 5.0 / 6, 1e-9);
  c.g.update(1.0 / 60);
  EXPECT_EQ(c.g.minute, 361);
  EXPECT_EQ(ticks, 1);
  EXPECT_NEAR(c.g.frac, 0.0, 1e-9);
  c.g.update(0.5 / 60 * 6);  // half a minute at 10 a second
  EXPECT_NEAR(c.g.frac, 0.5, 1e-9);
}

TEST(Clock, RunsEightTimesFasterWhileNothingIsDue) {
  Company c;
  c.g.speed = 4;
  // 0.5 s × 10 × speed 4 × 8 = 160; a company without buses is quiet.
  c.g.update(0.5);  // 160 minutes
  EXPECT_EQ(c.g.minute, 360 + 160);
}

TEST(Clock, StepsAtMostTwoHundredMinutesAFrameAndKeepsTheRest) {
  Company c;
  c.g.speed = 4;
  c.g.minute = 0;
  c.g.update(30.0);  // 9600 minutes owed
  EXPECT_EQ(c.g.minute, 200);
  EXPECT_DOUBLE_EQ(c.g._acc, 9400.0);
  // frac stops at 1.0 however much is owed, and the next update works off another 200 even with no
  // new time.
  EXPECT_DOUBLE_EQ(c.g.frac, 1.0);
  c.g.update(0.0);
  EXPECT_EQ(c.g.minute, 400);
}

TEST(Clock, StandsStillStoppedOrWhileADialogueIsShown) {
  Company c;
  busy_bus(c);
  c.g.update(0.05);
  const double frac = c.g.frac;
  ASSERT_GT(frac, 0.0);
  // The plus turns each lambda into a plain function pointer, giving the list one common type.
  for (auto setup : {+[](Game& g) { g.speed = 0; }, +[](Game& g) { g.dialog_open = true; },
                     +[](Game& g) { g.started = false; }}) {
    Game& g = c.g;
    // Puts all three switches back, so that each round stops the clock for one reason.
    g.speed = 1;
    g.dialog_open = false;
    g.started = true;
    setup(g);
    g.update(10.0);
    EXPECT_EQ(g.minute, 360);
    EXPECT_DOUBLE_EQ(g.frac, frac);
  }
}

TEST(Clock, AConversationDuringAMinuteLetsThatMinuteFinish) {
  Company c;
  // Two strikes already: the missed leg at 06:00 ends the contract at 06:46.
  Contract& k = c.contract({{"apt1", "co2", 360}});
  k.strikes = 2;
  // Its driver is away from a depot, which keeps the clock at its normal pace; a quiet company
  // would owe 80 minutes for the second, not ten.
  c.bus_with_driver("mid", "apt3");  // stepped every minute, nothing to do
  c.g.minute = 400;
  c.g.say.connect([&](const std::vector<DialogueLine>&) { c.g.dialog_open = true; });
  int ticks = 0;
  c.g.ticked.connect([&] { ++ticks; });
  c.g.update(1.0);  // 10 minutes owed
  // The leg of 360 is missed at 406, and the talk opens in that minute. The minute still ticks;
  // the other four wait in _acc and run once the dialogue closes.
  EXPECT_EQ(c.g.minute, 406);
  EXPECT_EQ(ticks, 6);
  EXPECT_TRUE(c.g.contracts.empty());
  EXPECT_DOUBLE_EQ(c.g._acc, 4.0);
  c.g.dialog_open = false;
  c.g.update(0.0);
  EXPECT_EQ(c.g.minute, 410);
}

TEST(Clock, TheMinuteThatEndsTheDayMovesNoBus) {
  Company c;
  Bus& b = c.bus_with_driver("mid", "apt1");  // away from a depot: would drive back
  c.g.minute = 1439;
  int ticks = 0;
  c.g.ticked.connect([&] { ++ticks; });
  c.g._step_minute();
  EXPECT_EQ(c.g.day, 2);
  EXPECT_EQ(c.g.minute, 0);
  // The step into the new day closes the books and returns without a tick, so the bus sets out one
  // step later.
  EXPECT_EQ(ticks, 0);
  EXPECT_EQ(b.state, BusState::idle);
  c.g._step_minute();
  EXPECT_EQ(b.state, BusState::move);
  EXPECT_EQ(ticks, 1);
}

TEST(Clock, PrevIsACopyOfThePositionBeforeTheMinute) {
  Company c;
  Bus& b = c.bus_with_driver("mid", "apt1");
  c.g.minute = 600;
  c.steps(2);  // sets out, then drives
  EXPECT_EQ(b.prev, loc_pos("apt1"));
  EXPECT_NE(b.pos, b.prev);
}

TEST(Quiet, WhoKeepsTheClockAtItsNormalPace) {
  struct Case {
    const char* what;
    bool quiet;
    std::function<void(Company&)> build;
  };
  // The clock starts at 360 and departure is ten minutes before the leg's time: a leg at 400 is
  // due at 390, exactly 30 minutes off and still quiet, while one at 399 is not. A bus that cannot
  // go for lack of a driver does not hold the clock back, even with a leg due.
  const std::vector<Case> cases{
      {"no buses", true, [](Company&) {}},
      {"idle driverless bus away from a depot", true, [](Company& c) { c.bus("mid", "apt1"); }},
      {"moving bus without a driver", false,
       [](Company& c) { c.bus("mid", "apt1").state = BusState::move; }},
      {"driver, no legs, at a depot", true, [](Company& c) { c.bus_with_driver(); }},
      {"driver, no legs, away from a depot", false,
       [](Company& c) { c.bus_with_driver("mid", "apt1"); }},
      {"departure 30 minutes away", true, [](Company& c) { busy_bus(c, 400); }},
      {"departure 29 minutes away", false, [](Company& c) { busy_bus(c, 399); }},
      {"driverless bus with a leg due", true,
       [](Company& c) {
         c.contract({{"apt1", "co2", 370}}, c.bus("mid", "depot").id);
       }},
  };
  for (const Case& k : cases) {
    Company c;
    k.build(c);
    EXPECT_EQ(c.g._is_quiet(), k.quiet) << k.what;
  }
}

}  // namespace
}  // namespace nw
