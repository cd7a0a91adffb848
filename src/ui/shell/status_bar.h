// The status bar: the day and the clock, the money (a tap opens the books),
// the reputation with the size of the fleet and of the book of contracts, the
// speed buttons and the help button. Two rows, each keeping its parts on one
// line while they fit; on a narrow phone the right part moves under the left
// one, so no figure is ever cut short.
#pragma once

#include <array>

#include "basic/panel.h"

namespace nw {
class Game;
}

namespace nw::ui {

class Button;
class Chip;
class Label;
class Makers;

class StatusBar : public Panel {
  Q_OBJECT
 public:
  StatusBar(Game& game, const Makers& make, QWidget* parent = nullptr);

  // The figures and the lit speed button, from the game.
  void refresh();
  // Sets the speed of the button with this index (0 to 3: 정지, 1배, 2배, 4배).
  void pick_speed(int index);
  // Pauses, or resumes at the speed it was paused from.
  void toggle_pause();

  Label* hud_time() const { return hud_time_; }
  Label* hud_money() const { return hud_money_; }
  // What a tap on the money presses.
  Chip* money_chip() const { return _money_chip; }
  Label* hud_rep() const { return hud_rep_; }
  const std::array<Button*, 4>& speed_buttons() const { return speed_buttons_; }
  Button* help_button() const { return help_; }

 signals:
  // The player set a speed.
  void speed_set();
  // A tap on the money.
  void money_tapped();

 private:
  Game& game_;
  Label* hud_time_;
  Label* hud_money_;
  Chip* _money_chip;
  Label* hud_rep_;
  std::array<Button*, 4> speed_buttons_{};
  Button* help_;
  int paused_speed_ = 1;
};

}  // namespace nw::ui
