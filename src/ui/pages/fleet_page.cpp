/*
 * Lists the fleet and the models for sale as rows, and passes the player's operations to the game.
 * build finds the clashes of the whole fleet at once and stores them by position; the cards read
 * them back through clash_of while show_card fills them. Bus rows carry an index and an id, so a
 * bus is still found after the list has shifted. Operations look the bus up by id and word their
 * message before the game acts.
 */
#include "pages/fleet_page.h"

#include <algorithm>

#include "basic/label.h"
#include "basic/theme.h"
#include "common/catalogue_rows.h"
#include "common/makers.h"
#include "common/ui_text.h"
#include "dialogs/confirmations.h"
#include "game.h"
#include "pages/fleet_cards.h"

namespace nw::ui {

FleetPage::FleetPage(Game& game, const Makers& make, std::function<void(const QString&)> toast,
                     QWidget* parent)
    : ListPage(make, parent),
      fleet_box(list()),
      game_(game),
      tell_(this, game, std::move(toast)),
      fleet_header_(keep(make.header(QStringLiteral("보유 차량")))),
      fleet_earned_(keep(make.label(QString(), 22, C_SLATE))),
      shop_header_(keep(make.header(QStringLiteral("중고 버스 구매")))) {}

FleetPage::~FleetPage() = default;

std::optional<Clash> FleetPage::clash_of(const Bus& b) const {
  const std::vector<Bus>& fleet = game_.buses;
  // The answer is found by position, so `b` must lie in the game's own vector; a copy, or a fleet
  // whose size differs from the last build's, gives nothing.
  if (clashes_.size() != fleet.size() || &b < fleet.data() || &b >= fleet.data() + fleet.size())
    return std::nullopt;
  return clashes_[static_cast<size_t>(&b - fleet.data())];
}

const Bus* FleetPage::bus_of(const Row& row) const {
  const std::vector<Bus>& fleet = game_.buses;
  // The index counts only while it still names the same id; after a sale has moved the buses up,
  // the search by id takes over.
  if (row.at >= 0 && static_cast<size_t>(row.at) < fleet.size() &&
      fleet[static_cast<size_t>(row.at)].id == row.id)
    return &fleet[static_cast<size_t>(row.at)];
  return game_.bus_by_id(row.id);
}

void FleetPage::build(std::vector<Row>& rows) {
  // Skipped while the game's print is unchanged, so opening a row need not search the fleet again.
  if (!work_.unchanged(game_)) clashes_ = game_.fleet_first_clashes();
  // Late in the evening the day's work is over: the card shows tomorrow's.
  schedule_day_ = game_.minute > 22 * 60 ? game_.day + 1 : game_.day;
  rows.push_back(row_of(fleet_header_));
  if (!game_.buses.empty()) {
    fleet_earned_->setText(text("어제 전체 수입 %s", fmt_money(game_.fleet_earned_yesterday())));
    rows.push_back(row_of(fleet_earned_));
  }
  const bool compact = game_.buses.size() >= static_cast<size_t>(COMPACT_FROM);
  for (size_t i = 0; i < game_.buses.size(); ++i) {
    const int id = game_.buses[i].id;
    rows.push_back(
        Row{compact && !open_.count(id) ? BUS_ROW : BUS_CARD, id, static_cast<int>(i), false});
  }
  rows.push_back(row_of(shop_header_));
  // A model's place in the table serves as both id and index; make_card uses it directly, without
  // a lookup.
  for (size_t i = 0; i < BUS_MODELS.size(); ++i)
    rows.push_back(Row{MODEL_CARD, static_cast<int>(i), static_cast<int>(i), false});
}

QWidget* FleetPage::make_card(const Row& row) {
  if (row.kind == MODEL_CARD) return new ModelCard(make_, *this, game_, BUS_MODELS[static_cast<size_t>(row.at)]);
  const Bus b = record_or_gone(bus_of(row), row.id);
  if (row.kind == BUS_ROW) return new BusRow(make_, *this, game_, b);
  return new BusCard(make_, *this, game_, b);
}

void FleetPage::show_card(QWidget* card, const Row& row) {
  if (row.kind == MODEL_CARD) {
    static_cast<ModelCard*>(card)->show_purchase();
    return;
  }
  const Bus* b = bus_of(row);
  // A bus gone since the build leaves the card as it was.
  if (!b) return;
  if (row.kind == BUS_ROW)
    static_cast<BusRow*>(card)->show_bus(*b);
  else
    static_cast<BusCard*>(card)->show_bus(*b, schedule_day_);
}

void FleetPage::toggle(int bus_id) {
  // Below this size each bus is a full card already, so there is nothing to open or close.
  if (game_.buses.size() < static_cast<size_t>(COMPACT_FROM)) return;
  if (!open_.erase(bus_id)) open_.insert(bus_id);
  rebuild();
}

// ---- the player's operations ----

void FleetPage::service(int bus_id) {
  const Bus* b = game_.bus_by_id(bus_id);
  if (!b) return;
  tell_.money(text("%s 정비", game_.bus_label(*b)), [&] { return game_.maintain(bus_id); });
}

void FleetPage::ask_sale(int bus_id) {
  const Bus* b = game_.bus_by_id(bus_id);
  if (!b) return;
  // The label is taken now, because after the sale there is no bus left to name.
  const QString what = text("%s 매각", game_.bus_label(*b));
  ask_sell(this, game_, bus_id,
           [this, bus_id, what] { tell_.money(what, [&] { return game_.sell_bus(bus_id); }); });
}

void FleetPage::assign_driver(int bus_id, int driver_id) {
  const Bus* b = game_.bus_by_id(bus_id);
  if (!b) return;
  // An id that names no driver, such as the -1 of the empty choice, is worded as a release.
  const Driver* d = game_.driver_by_id(driver_id);
  const QString what = d ? text("%s에 %s 기사님 배정", game_.bus_label(*b), d->name)
                         : text("%s 기사 배정을 풀었어요", game_.bus_label(*b));
  tell_.done(what, [&] { return game_.assign_driver(bus_id, driver_id); });
}

void FleetPage::buy(const std::string& model) {
  tell_.money(text("%s 구매", bus_model(model).name), [&] { return game_.buy_bus(model); });
}

}  // namespace nw::ui
