// Hand-built companies for tests: a game with a seeded generator and records
// placed directly, so each test shows only what it is about.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "game.h"

namespace nw::test {

// A started game on day 1 at 06:00 with nothing in it: no bus, driver, offer,
// candidate or log; d1 open; the generator seeded; standard output captured.
struct Company {
  explicit Company(uint64_t seed = 1);
  Game g;
  std::string out() const { return out_.str(); }

  Bus& bus(std::string model = "mid", std::string at = "depot");  // appended, idle at `at`
  Driver& driver(int skill = 3);                                  // appended, on no bus
  Bus& bus_with_driver(std::string model = "mid", std::string at = "depot", int skill = 3);
  // A recurring contract running Monday to Friday from day 1 to day 14, or a
  // one-day contract when `date` is above 0.
  Contract& contract(std::vector<Leg> legs, int bus_id = -1, std::string type = "commute",
                     int pax = 20, int64_t pay = 100000, int date = 0);
  Contract offer(std::vector<Leg> legs, std::string type = "commute", int pax = 20,
                 int64_t pay = 100000, int date = 0);

  // Every event raised, for tests that check what the player was told.
  std::vector<std::vector<DialogueLine>> said;
  std::vector<std::string> toasts;
  std::vector<DialogueLine> notices;
  std::vector<std::string> logged;
  int changes = 0;

  void steps(int n);                  // n calls of the one-minute step
  void run_until(int minute_of_day);  // one-minute steps until `minute` equals it

 private:
  std::ostringstream out_;
};

// Everything of a company that an operation could touch: equal before and after
// shows that a refusal left it alone.
using Books = CompanyState;
Books books(const Game& g);

}  // namespace nw::test
