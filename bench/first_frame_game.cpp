// The game's own start-up (a new company when BUS_SAVE names no file), ended
// at its first painted frame.
#include "first_paint.h"
#include "launch.h"

int main(int argc, char** argv) {
  return nw::app::run_game(argc, argv, [](QWidget& w) { new nw::bench::QuitAfterFirstPaint(w); });
}
