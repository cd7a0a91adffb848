// Drives the game minute by minute, as the frame clock would but without it:
// the speed plays no part and no frame cap applies. Counts the day ends it
// settles and runs the caller's hooks after every minute.
#pragma once

#include <functional>
#include <vector>

#include "game.h"

namespace nw::sim {

class Stepper {
 public:
  explicit Stepper(Game& game) : game_(game) {}

  // Runs after every stepped minute, in the order added. A hook that returns
  // false stops the run: the step that ran it and every later one report false.
  void after_each_minute(std::function<bool()> hook) { hooks_.push_back(std::move(hook)); }

  // Each returns false once a hook has stopped the run.
  bool step();
  bool steps(long n);
  bool day_ends(long n);
  // Steps while the clock is before that day and minute; a moment already
  // reached steps nothing. A new game on the way (bankruptcy) ends it early:
  // the moment belonged to the company that is gone, and waiting for it in
  // the new one might never end.
  bool until(int day, int minute);

  long settled_day_ends() const { return settled_; }
  bool stopped() const { return stopped_; }

 private:
  Game& game_;
  std::vector<std::function<bool()>> hooks_;
  long settled_ = 0;
  bool stopped_ = false;
};

}  // namespace nw::sim
