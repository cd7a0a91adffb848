// The day end. Until the full settlement lands it only turns the day.
#include "game.h"

namespace nw {

void Game::_end_day() {
  day += 1;
  minute = 0;
  _start_day();
}

}  // namespace nw
