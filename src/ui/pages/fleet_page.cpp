#include "game.h"

#include "pages/fleet_page.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "basic/button.h"
#include "basic/card_panel.h"
#include "basic/label.h"
#include "basic/option_list.h"
#include "basic/progress_bar.h"
#include "basic/shown.h"
#include "basic/theme.h"
#include "common/catalogue_rows.h"
#include "common/makers.h"
#include "common/ui_text.h"

namespace nw::ui {

namespace {

const QColor BAR_WORN{0xfb, 0x8c, 0x00};
const QColor SERVICE{0x00, 0x89, 0x7b};

QColor condition_color(double condition) {
  if (condition >= 60) return C_GREEN;
  if (condition >= 35) return BAR_WORN;
  return C_DANGER;
}

// One driver as every "기사" list of a rebuild offers him, and the bus he
// drives now.
struct DriverChoice {
  QString text;
  int id;
  int bus_id;
  QString note;
};

}  // namespace

// A bus: its label and seats, its state, its condition, its runs, a clash
// warning, its driver, its service and its sale.
class BusCard : public CardPanel {
 public:
  BusCard(const Makers& make, Game& game, const Bus& bus)
      : CardPanel(make.theme, catalogue_color(bus_model(bus.model).color)),
        make_(make),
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
    bar_ = make.progress(bus.condition, make.box(condition_color(bus.condition), 7, 0),
                          make.box(C_PALE, 7, 0));
    condition->addWidget(bar_, 1, Qt::AlignVCenter);

    schedule_ = make.wrap(QString(), 20);
    list()->addWidget(schedule_);
    clash_ = make.wrap(QString(), 20, C_WARN);
    list()->addWidget(clash_);

    drivers_ = make.picker_row(list(), QStringLiteral("기사"),
                                [this](int driver_id) { game_.assign_driver(id_, driver_id); });

    QHBoxLayout* actions = make.row(10);
    list()->addLayout(actions);
    service_ = make.button(
        QString(), [this] { game_.maintain(id_); }, 20, SERVICE);
    actions->addWidget(service_, 0, Qt::AlignVCenter);
    actions->addWidget(make.spacer());
    Button* sell = make.button(
        QStringLiteral("매각"), [this] { game_.sell_bus(id_); }, 20, C_SECONDARY);
    actions->addWidget(sell, 0, Qt::AlignVCenter);
  }

  void show_bus(const Bus& b, int schedule_day, const std::vector<DriverChoice>& staff) {
    const BusModel& model = bus_model(b.model);
    set_card_accent(catalogue_color(model.color));
    title_->setText(text("%s  %s", game_.bus_label(b), model.name));
    seats_->setText(text("%d석", model.seats));
    status_->setText(qs(game_.bus_status_text(b)));
    earnings_->setText(
        text("어제 수입 %s · 오늘 %s", fmt_money(b.earned_yesterday), fmt_money(b.earned_today)));

    condition_->setText(text("차량 상태 %d%%", trunc_whole(b.condition)));
    bar_->set_value(b.condition);
    bar_->set_fill(make_.box(condition_color(b.condition), 7, 0));

    QStringList runs;
    for (const TimetableEntry& e : game_.legs_for(b, schedule_day))
      runs.push_back(text("%s %s→%s", fmt_time(e.time), loc(e.from).name, loc(e.to).name));
    schedule_->setText(QStringLiteral("오늘 일정: ") +
                       (runs.isEmpty()
                            ? QStringLiteral("없음")
                            : QStringLiteral("\n  ") + runs.join(QStringLiteral("\n  "))));

    const std::string clash = game_.conflict_text(b);
    clash_->setText(QStringLiteral("※ ") + qs(clash));
    set_shown(clash_, !clash.empty());

    std::vector<OptionList::Item> items{{QStringLiteral("없음"), -1, true}};
    items.reserve(staff.size() + 1);
    // The note names the bus a driver drives now, unless it is this one.
    for (const DriverChoice& d : staff)
      items.push_back({d.bus_id >= 0 && d.bus_id != id_ ? d.text + d.note : d.text, d.id, true});
    drivers_->show_items(items, b.driver_id);

    const int64_t cost = game_.maintain_cost(b);
    service_->setText(text("정비 %s", fmt_money(cost)));
    service_->setEnabled(game_.can_maintain(id_).refusal != Refusal::nothing_to_do);
  }

 private:
  const Makers& make_;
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

// A bus model for sale: its seats and fuel cost, and the purchase.
class ModelCard : public CardPanel {
 public:
  ModelCard(const Makers& make, Game& game, const BusModel& model)
      : CardPanel(make.theme, catalogue_color(model.color)), game_(game), key_(model.key) {
    QHBoxLayout* row = make.row(10);
    list()->addLayout(row);
    row->addWidget(make.wrap(text("%s · %d석\n연료비 km당 %s", model.name, model.seats,
                                   fmt_money(model.fuel)),
                              22, C_TEXT),
                   1, Qt::AlignVCenter);
    buy_ = make.button(
        text("%s\n구매", fmt_money(model.price)), [this] { game_.buy_bus(key_); }, 20);
    row->addWidget(buy_, 0, Qt::AlignVCenter);
  }

  void show_purchase() { buy_->setEnabled(game_.can_buy_bus(key_).done()); }

 private:
  Game& game_;
  const std::string key_;
  Button* buy_;
};

FleetPage::FleetPage(Game& game, const Makers& make, QWidget* parent)
    : ListPage(make, parent),
      fleet_box(list()),
      game_(game),
      fleet_header_(keep(make.header(QStringLiteral("보유 차량")))),
      fleet_earned_(keep(make.label(QString(), 22, C_SLATE))),
      shop_header_(keep(make.header(QStringLiteral("중고 버스 구매")))),
      buses_(list()),
      models_(list()) {}

FleetPage::~FleetPage() = default;

void FleetPage::build(std::vector<QWidget*>& items) {
  items.push_back(fleet_header_);
  if (!game_.buses.empty()) {
    fleet_earned_->setText(text("어제 전체 수입 %s", fmt_money(game_.fleet_earned_yesterday())));
    items.push_back(fleet_earned_);
  }
  // Late in the evening the day's work is over: the card shows tomorrow's.
  const int schedule_day = game_.minute > 22 * 60 ? game_.day + 1 : game_.day;
  std::vector<DriverChoice> staff;
  staff.reserve(game_.drivers.size());
  for (const Driver& d : game_.drivers) {
    const Bus* on = game_.bus_of_driver(d.id);
    staff.push_back({text("%s %s", d.name, Makers::stars(d.skill).toStdString()), d.id,
                     on ? on->id : -1, on ? text(" (%s)", game_.bus_label(*on)) : QString()});
  }
  buses_.sync(
      game_.buses, [](const Bus& b) { return b.id; },
      [&](const Bus& b) { return new BusCard(make_, game_, b); },
      [&](BusCard& card, const Bus& b) { card.show_bus(b, schedule_day, staff); }, items);

  items.push_back(shop_header_);
  models_.sync(
      BUS_MODELS, [](const BusModel& m) { return m.key; },
      [&](const BusModel& m) { return new ModelCard(make_, game_, m); },
      [](ModelCard& card, const BusModel&) { card.show_purchase(); }, items);
}

}  // namespace nw::ui
