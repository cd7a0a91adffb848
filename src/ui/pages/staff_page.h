// The staff page: the manager and the advice, the districts and their branch
// offices, the drivers, the hiring candidates and the game's own commands,
// saving and a new game.
#pragma once

#include <QString>
#include <functional>
#include <string_view>

#include "basic/keyed_cards.h"
#include "basic/label.h"
#include "pages/list_page.h"

namespace nw {
class Game;
}

namespace nw::ui {

class Label;
class ManagerCard;
class DistrictCard;
class DriverCard;
class CandidateCard;

class StaffPage : public ListPage {
  Q_OBJECT
 public:
  // `toast` shows a short answer to the player (the screen's toast).
  StaffPage(Game& game, const Makers& make, std::function<void(const QString&)> toast,
            QWidget* parent = nullptr);
  ~StaffPage() override;

  // The page's list.
  QVBoxLayout* const staff_box;

  // Saves and says whether the file now holds the company.
  void _save_clicked();
  // The confirmation before a new game.
  void _confirm_new_game();

 protected:
  void build(std::vector<QWidget*>& items) override;

 private:
  Game& game_;
  std::function<void(const QString&)> toast_;
  ManagerCard* manager_;
  Label* districts_header_;
  Label* drivers_header_;
  Label* candidates_header_;
  Label* game_header_;
  QWidget* commands_;
  KeyedCards<DistrictCard, std::string_view> districts_;
  KeyedCards<DriverCard> drivers_;
  KeyedCards<CandidateCard> candidates_;
};

}  // namespace nw::ui
