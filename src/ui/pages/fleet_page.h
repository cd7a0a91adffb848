// The fleet page: what the fleet earned yesterday, one card per bus (its state,
// its earnings, condition, the day's runs, a clash warning, its driver, service
// and sale) and one purchase card per bus model. A fleet of many buses shows
// each as a compact row (its number, its state, its condition and its
// driver) that opens to the card on a tap.
#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <unordered_set>
#include <vector>

#include "common/teller.h"
#include "common/work_print.h"
#include "pages/list_page.h"
#include "records.h"

namespace nw {
class Game;
}

namespace nw::ui {

class Label;

class FleetPage : public ListPage {
  Q_OBJECT
 public:
  // `toast` shows a short answer to the player (the screen's toast).
  FleetPage(Game& game, const Makers& make, std::function<void(const QString&)> toast,
            QWidget* parent = nullptr);
  ~FleetPage() override;

  // The page's rows.
  VirtualColumn* const fleet_box;

  // The player's operations, each told once done; the sale asks first.
  void service(int bus_id);
  void ask_sale(int bus_id);
  void assign_driver(int bus_id, int driver_id);
  void buy(const std::string& model);
  // A compact row opens to its card, an opened card closes again.
  void toggle(int bus_id);

  // The first clash of a bus of the game's list, as the last build found it.
  std::optional<Clash> clash_of(const Bus& b) const;

 protected:
  void build(std::vector<Row>& rows) override;
  QWidget* make_card(const Row& row) override;
  void show_card(QWidget* card, const Row& row) override;

 private:
  const Bus* bus_of(const Row& row) const;

  Game& game_;
  Teller tell_;
  Label* fleet_header_;
  Label* fleet_earned_;  // the fleet's takings yesterday
  Label* shop_header_;
  std::unordered_set<int> open_;
  std::vector<std::optional<Clash>> clashes_;  // the buses', as the last build found them
  WorkPrint work_;                             // what they were found from
  int schedule_day_ = 0;
};

}  // namespace nw::ui
