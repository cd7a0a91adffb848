// The fleet page: what the fleet earned yesterday, one card per bus (its state,
// its earnings, condition, the day's runs, a clash warning, its driver, service
// and sale) and one purchase card per bus model.
#pragma once

#include <string_view>
#include <vector>

#include "basic/keyed_cards.h"
#include "basic/label.h"
#include "pages/list_page.h"

namespace nw {
class Game;
}

namespace nw::ui {

class Label;
class BusCard;
class ModelCard;

class FleetPage : public ListPage {
  Q_OBJECT
 public:
  FleetPage(Game& game, const Makers& make, QWidget* parent = nullptr);
  ~FleetPage() override;

  // The page's list.
  QVBoxLayout* const fleet_box;

 protected:
  void build(std::vector<QWidget*>& items) override;

 private:
  Game& game_;
  Label* fleet_header_;
  Label* fleet_earned_;  // the fleet's takings yesterday
  Label* shop_header_;
  KeyedCards<BusCard> buses_;
  KeyedCards<ModelCard, std::string_view> models_;
};

}  // namespace nw::ui
