// The game's entry point.
#include "launch.h"

int main(int argc, char** argv) {
  return nw::app::run_game(argc, argv);
}
