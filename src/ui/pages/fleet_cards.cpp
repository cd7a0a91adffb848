/*
 * Lays out and fills the bus cards, bus rows and model cards of the fleet page. A constructor
 * builds the widgets and ties them to the page by bus id or model key; most of its labels start
 * empty, so show_bus or show_purchase has to follow to write the current values. Taps, driver
 * choices, service, sale and purchase go to FleetPage, which deals with the game, while the cards
 * ask the game for figures and texts. The full card and the compact row share the helpers that
 * fill their driver list.
 */
#include "pages/fleet_cards.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <unordered_map>

#include "basic/button.h"
#include "basic/label.h"
#include "basic/option_list.h"
#include "basic/progress_bar.h"
#include "basic/shown.h"
#include "basic/theme.h"
#include "common/catalogue_rows.h"
#include "common/makers.h"
#include "common/ui_text.h"
#include "game.h"
#include "pages/fleet_page.h"

namespace nw::ui {

namespace {

const QColor BAR_WORN{0xfb, 0x8c, 0x00};
const QColor SERVICE{0x00, 0x89, 0x7b};

QColor condition_color(double condition) {
  // The limits belong to the better band: 60 is still green and 35 still worn, while 34.9 is in
  // danger.
  if (condition >= 60) return C_GREEN;
  if (condition >= 35) return BAR_WORN;
  return C_DANGER;
}

QString driver_text(const Driver& d) {
  return text("%s %s", d.name, Makers::stars(d.skill).toStdString());
}

// The whole "기사" list of a bus: no one, then every driver in staff order,
// noted with the bus he drives now when that is another one.
std::vector<OptionList::Item> driver_items(const Game& game, int bus_id) {
  // One pass over the fleet, so that each driver below takes a single lookup: 50 drivers and 50
  // buses need 50 lookups, not up to 2500 comparisons. A negative driver id means no driver. The
  // pointers lead into `game.buses` and are used only within this call.
  std::unordered_map<int, const Bus*> driving;
  driving.reserve(game.buses.size());
  for (const Bus& b : game.buses)
    if (b.driver_id >= 0) driving.emplace(b.driver_id, &b);
  // The choice of no one carries -1, negative like the driver id of a bus without a driver.
  std::vector<OptionList::Item> items{{QStringLiteral("없음"), -1, true}};
  items.reserve(game.drivers.size() + 1);
  for (const Driver& d : game.drivers) {
    const auto on = driving.find(d.id);
    // The driver of this very bus gets no note; only one found on another bus does.
    const bool elsewhere = on != driving.end() && on->second->id != bus_id;
    items.push_back({elsewhere ? driver_text(d) + text(" (%s)", game.bus_label(*on->second))
                               : driver_text(d),
                     d.id, true});
  }
  return items;
}

void fill_as_it_opens(OptionList* list, const Game& game, int bus_id) {
  // The bus is looked up by id at each opening, because a pointer kept from the start could
  // outlive its record. If the bus is gone, the list keeps the items it had. The game is held by
  // reference and must outlive the list.
  list->set_before_open([list, &game, bus_id] {
    if (const Bus* b = game.bus_by_id(bus_id))
      list->show_items(driver_items(game, bus_id), b->driver_id);
  });
}

// The closed list holds its choice alone; the staff go in as it opens.
void show_driver_choice(OptionList* list, const Game& game, const Bus& b) {
  const Driver* d = game.driver_of(b);
  // One item is enough for the closed list, so refreshing a card needs no pass over the staff. The
  // selected id is taken from that item and thus always matches it, even when the game finds no
  // driver for the bus.
  const OptionList::Item chosen = d ? OptionList::Item{driver_text(*d), d->id, true}
                                    : OptionList::Item{QStringLiteral("없음"), -1, true};
  list->show_items({chosen}, chosen.id);
}

Button* service_button(const Makers& make, FleetPage& page, int bus_id) {
  // The text stays empty here, as the price depends on the bus's present state; show_service
  // writes it.
  return make.button(
      QString(), [&page, bus_id] { page.service(bus_id); }, 20, SERVICE);
}

void show_service(Button* service, const Game& game, const Bus& b) {
  service->setText(text("정비 %s", fmt_money(game.maintain_cost(b))));
  // Only a refusal for having nothing to do greys the button. With other refusals it stays live,
  // and a press goes through the page to the game.
  service->setEnabled(game.can_maintain(b.id).refusal != Refusal::nothing_to_do);
}

struct State {
  QString text;
  QColor color;
};

// What a row's chip says of a bus: what keeps it from its work first.
State bus_state(const Bus& b, bool clash) {
  // The order sets the priority: a broken bus without a driver reads as having no driver, and a
  // broken one with a clash reads as clashing.
  if (b.driver_id < 0) return {QStringLiteral("기사 없음"), C_WARN};
  if (clash) return {QStringLiteral("겹침"), C_WARN};
  // Each state is named and there is no default, so a compiler can warn when a new state is left
  // out.
  switch (b.state) {
    case BusState::broken: return {QStringLiteral("고장"), C_WARN};
    case BusState::move:
    case BusState::board: return {QStringLiteral("운행 중"), C_GOOD};
    case BusState::idle: break;
  }
  return {QStringLiteral("대기"), C_SLATE};
}

}  // namespace

// `bus` supplies only the id, the colour and the first condition. The reference must not be kept:
// make_card passes a local copy.
BusCard::BusCard(const Makers& make, FleetPage& page, Game& game, const Bus& bus)
    : CardPanel(make.theme, catalogue_color(bus_model(bus.model).color)),
      make_(make),
      page_(page),
      game_(game),
      id_(bus.id) {
  QHBoxLayout* top = make.row(10);
  list()->addLayout(top);
  title_ = make.label(QString(), 26, C_TEXT, true);
  top->addWidget(title_, 0, Qt::AlignVCenter);
  top->addWidget(make.spacer());
  seats_ = make.label(QString(), 22);
  top->addWidget(seats_, 0, Qt::AlignVCenter);

  status_ = make.wrap(QString(), 20);
  list()->addWidget(status_);
  earnings_ = make.label(QString(), 20, C_SLATE);
  list()->addWidget(earnings_);

  QHBoxLayout* condition = make.row(10);
  list()->addLayout(condition);
  condition_ = make.label(QString(), 20);
  condition->addWidget(condition_, 0, Qt::AlignVCenter);
  // The bar needs a value and a fill from the start; show_bus replaces both later.
  bar_ = make.progress(bus.condition, make.box(condition_color(bus.condition), 7, 0),
                       make.box(C_PALE, 7, 0));
  condition->addWidget(bar_, 1, Qt::AlignVCenter);

  schedule_ = make.wrap(QString(), 20);
  list()->addWidget(schedule_);
  clash_ = make.wrap(QString(), 20, C_WARN);
  list()->addWidget(clash_);

  drivers_ = make.picker_row(list(), QStringLiteral("기사"),
                             [this](int driver_id) { page_.assign_driver(id_, driver_id); });
  fill_as_it_opens(drivers_, game_, id_);

  QHBoxLayout* actions = make.row(10);
  list()->addLayout(actions);
  service_ = service_button(make, page, id_);
  actions->addWidget(service_, 0, Qt::AlignVCenter);
  actions->addWidget(make.spacer());
  Button* sell = make.button(
      QStringLiteral("매각"), [this] { page_.ask_sale(id_); }, 20, C_SECONDARY);
  actions->addWidget(sell, 0, Qt::AlignVCenter);
  // The page decides what a tap does: in a fleet too small for compact rows it changes nothing.
  connect(this, &CardPanel::tapped, this, [this] { page_.toggle(id_); });
}

// `b` must be the game's own record, not a copy: clash_of finds a bus by its address, and a copy
// would show no clash.
void BusCard::show_bus(const Bus& b, int schedule_day) {
  const BusModel& model = bus_model(b.model);
  set_card_accent(catalogue_color(model.color));
  title_->setText(text("%s  %s", game_.bus_label(b), model.name));
  seats_->setText(text("%d석", model.seats));
  status_->setText(qs(game_.bus_status_text(b)));
  earnings_->setText(
      text("어제 수입 %s · 오늘 %s", fmt_money(b.earned_yesterday), fmt_money(b.earned_today)));

  condition_->setText(text("차량 상태 %d%%", trunc_whole(b.condition)));
  bar_->set_value(b.condition);
  // The fill is set with the value, since a drop from 60 to 59 also changes the colour.
  bar_->set_fill(make_.box(condition_color(b.condition), 7, 0));

  QStringList runs;
  for (const TimetableEntry& e : game_.legs_for(b, schedule_day))
    runs.push_back(text("%s %s→%s", fmt_time(e.time), loc(e.from).name, loc(e.to).name));
  // The first break comes from the prefix and the others from the join, so two runs take three
  // lines; with no runs the word follows the heading on the same line.
  schedule_->setText(QStringLiteral("오늘 일정: ") +
                     (runs.isEmpty() ? QStringLiteral("없음")
                                     : QStringLiteral("\n  ") + runs.join(QStringLiteral("\n  "))));

  // The page found the fleet's clashes at once; only a bus with one words it.
  const std::string clash = page_.clash_of(b) ? game_.conflict_text(b) : std::string();
  clash_->setText(QStringLiteral("※ ") + qs(clash));
  // Goes by the text, not by the clash found, so the label never shows its mark alone.
  set_shown(clash_, !clash.empty());

  show_driver_choice(drivers_, game_, b);
  show_service(service_, game_, b);
}

BusRow::BusRow(const Makers& make, FleetPage& page, Game& game, const Bus& bus)
    : CompactRow(make, catalogue_color(bus_model(bus.model).color), 20, C_WRAP, false),
      page_(page),
      game_(game),
      id_(bus.id) {
  drivers_ = make.options();
  connect(drivers_, &OptionList::picked, this,
          [this](int driver_id) { page_.assign_driver(id_, driver_id); });
  fill_as_it_opens(drivers_, game, id_);
  add_action(drivers_, true);
  connect(this, &CardPanel::tapped, this, [this] { page_.toggle(id_); });
}

void BusRow::show_bus(const Bus& b) {
  const BusModel& model = bus_model(b.model);
  set_card_accent(catalogue_color(model.color));
  // Needs the game's own record as well, for the lookup by address.
  const State st = bus_state(b, page_.clash_of(b).has_value());
  show_line(text("%s  %s", game_.bus_label(b), model.name), st.text, st.color,
            text("차량 상태 %d%%", trunc_whole(b.condition)));
  // The same limit of 35 below which the full card's bar turns to the danger colour.
  figure_->set_color(b.condition < 35 ? C_WARN : C_WRAP);
  show_driver_choice(drivers_, game_, b);
}

ModelCard::ModelCard(const Makers& make, FleetPage& page, Game& game, const BusModel& model)
    : CardPanel(make.theme, catalogue_color(model.color)), game_(game), key_(model.key) {
  QHBoxLayout* row = make.row(10);
  list()->addLayout(row);
  row->addWidget(make.wrap(text("%s · %d석\n연료비 km당 %s", model.name, model.seats,
                                fmt_money(model.fuel)),
                           22, C_TEXT),
                 1, Qt::AlignVCenter);
  // The price is written once, here; later refreshes touch only whether the button is live. The
  // handler holds its own copy of the key.
  buy_ = make.button(
      text("%s\n구매", fmt_money(model.price)), [&page, key = key_] { page.buy(key); }, 20);
  row->addWidget(buy_, 0, Qt::AlignVCenter);
}

void ModelCard::show_purchase() {
  // Asks whether the purchase would go through, without making it, each time the card is shown.
  buy_->setEnabled(game_.can_buy_bus(key_).done());
}

}  // namespace nw::ui
