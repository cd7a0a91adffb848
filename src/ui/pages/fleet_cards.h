// The cards and compact rows of the fleet page: a bus's full card, the
// one-line row a large fleet shows instead, and a model's purchase card.
#pragma once

#include <string>

#include "basic/card_panel.h"
#include "common/compact_row.h"
#include "records.h"

namespace nw {
class Game;
struct BusModel;
}

namespace nw::ui {

class Button;
class FleetPage;
class Label;
class Makers;
class OptionList;
class ProgressBar;

enum FleetRowKind { BUS_CARD = 1, BUS_ROW, MODEL_CARD };

// A bus: its label and seats, its state, its condition, its runs, a clash
// warning, its driver, its service and its sale.
class BusCard : public CardPanel {
 public:
  BusCard(const Makers& make, FleetPage& page, Game& game, const Bus& bus);
  void show_bus(const Bus& b, int schedule_day);

 private:
  const Makers& make_;
  FleetPage& page_;
  Game& game_;
  const int id_;
  Label* title_;
  Label* seats_;
  Label* status_;
  Label* earnings_;
  Label* condition_;
  ProgressBar* bar_;
  Label* schedule_;
  Label* clash_;
  OptionList* drivers_;
  Button* service_;
};

// A bus in a large fleet: its label, a chip of its state, its condition and
// its driver.
class BusRow : public CompactRow {
 public:
  BusRow(const Makers& make, FleetPage& page, Game& game, const Bus& bus);
  void show_bus(const Bus& b);

 private:
  FleetPage& page_;
  Game& game_;
  const int id_;
  OptionList* drivers_;
};

// A bus model for sale: its seats and fuel cost, and the purchase.
class ModelCard : public CardPanel {
 public:
  ModelCard(const Makers& make, FleetPage& page, Game& game, const BusModel& model);
  void show_purchase();

 private:
  Game& game_;
  const std::string key_;
  Button* buy_;
};

}  // namespace nw::ui
