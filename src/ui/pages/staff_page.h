// The staff page, in sections: the manager and the advice, the districts and
// their branch offices, the drivers, the hiring candidates, and apart from
// them the game's own commands (how to play and saving, then a new game,
// last). Chips above choose the whole page or one section. A large staff
// shows each driver as a compact row that opens to the card on a tap.
#pragma once

#include <QString>
#include <functional>
#include <unordered_set>

#include "common/teller.h"
#include "pages/list_page.h"

namespace nw {
class Game;
}

namespace nw::ui {

class ChipBar;
class Label;
class ManagerCard;

class StaffPage : public ListPage {
  Q_OBJECT
 public:
  // What the chips choose.
  enum Section { everything, drivers, hiring, districts };

  // `toast` shows a short answer to the player (the screen's toast).
  StaffPage(Game& game, const Makers& make, std::function<void(const QString&)> toast,
            QWidget* parent = nullptr);
  ~StaffPage() override;

  // The page's rows.
  VirtualColumn* const staff_box;

  // Saves and says whether the file now holds the company.
  void _save_clicked();
  // The confirmation before a new game.
  void _confirm_new_game();

  // The player's operations, each told once done; the dismissal asks first.
  void hire(int candidate_id);
  void ask_dismissal(int driver_id);
  void ask_district(const QString& district);

  Section section() const { return section_; }
  void set_section(Section s);
  // A compact row opens to its card, an opened card closes again.
  void toggle(int driver_id);

 protected:
  void build(std::vector<Row>& rows) override;
  QWidget* make_card(const Row& row) override;
  void show_card(QWidget* card, const Row& row) override;

 private:
  Game& game_;
  Teller tell_;
  std::function<void(const QString&)> toast_;
  ChipBar* chips_;
  ManagerCard* manager_;
  Label* districts_header_;
  Label* drivers_header_;
  Label* candidates_header_;
  Label* game_header_;
  QWidget* commands_;
  QWidget* new_game_;
  Section section_ = everything;
  std::unordered_set<int> open_;
};

}  // namespace nw::ui
