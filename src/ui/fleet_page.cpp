// The fleet page: one card per bus (state, condition, the day's runs, a clash
// warning, its driver, service and sale) and one purchase card per model.

#include "game.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "main_screen.h"
#include "page_parts.h"
#include "widgets.h"

namespace nw::ui {

using parts::qs;
using parts::text;

namespace {

const QColor NAME_TEXT{0x26, 0x32, 0x38};
const QColor BAR_GOOD{0x43, 0xa0, 0x47};
const QColor BAR_WORN{0xfb, 0x8c, 0x00};
const QColor BAR_BAD{0xe5, 0x39, 0x35};
const QColor BAR_BACK{0xec, 0xef, 0xf1};
const QColor SERVICE{0x00, 0x89, 0x7b};

// Both bounds belong to the better band: 60 is still BAR_GOOD, 59.9 is BAR_WORN, and 35 is the
// last value before BAR_BAD.
QColor condition_color(double condition) {
  if (condition >= 60) return BAR_GOOD;
  if (condition >= 35) return BAR_WORN;
  return BAR_BAD;
}

}  // namespace

// Headers and cards are issued between page.begin() and page.end(), each under a key. Bus cards
// are keyed by id because two buses may share a model; shop cards are keyed by the model's own
// key.
void MainScreen::_build_fleet() {
  parts::PageItems& page = parts::PageItems::of(*this, fleet_box);
  page.begin();

  page.header(QStringLiteral("fleet"), QStringLiteral("보유 차량"));
  // Late in the evening the day's work is over: the card shows tomorrow's.
  const int schedule_day = game.minute > 22 * 60 ? game.day + 1 : game.day;
  // The staff part of every "기사" list: each driver, and the bus he drives.
  struct DriverChoice {
    QString text;
    int id;
    // Holds -1 for a driver without a bus.
    int bus_id;
    // Kept apart from `text` because whether it is shown depends on the card: the driver of bus 3
    // reads plainly on bus 3's card and with the note on bus 5's.
    QString note;
  };
  // Built once ahead of the bus loop, so the search for each driver's bus is not repeated for
  // every card.
  std::vector<DriverChoice> staff;
  staff.reserve(game.drivers.size());
  for (const Driver& d : game.drivers) {
    const Bus* on = game.bus_of_driver(d.id);
    staff.push_back({text("%s %s", d.name, _stars(d.skill).toStdString()), d.id, on ? on->id : -1,
                     on ? text(" (%s)", game.bus_label(*on)) : QString()});
  }
  for (const Bus& b : game.buses) {
    const BusModel& model = parts::bus_model(b.model);
    // The callbacks below run on a later tap, when `b` may no longer refer to this bus, so they
    // capture the id by value.
    const int bid = b.id;
    // The builder captures locals by reference and must therefore run before card() returns; only
    // the callbacks inside it may outlive the call.
    page.card(
        QStringLiteral("bus %1").arg(bid), parts::color(model.color),
        [&](parts::Slots& at, QVBoxLayout* card) {
          QHBoxLayout* top = at.row(card, 10);
          at.label(top, text("%s  %s", game.bus_label(b), model.name), 26, NAME_TEXT, true);
          at.spacer(top);
          at.label(top, text("%d석", model.seats), 22);

          at.wrap(card, qs(game.bus_status_text(b)), 20);

          QHBoxLayout* condition = at.row(card, 10);
          at.label(condition, text("차량 상태 %d%%", trunc_whole(b.condition)), 20);
          at.progress(condition, b.condition, condition_color(b.condition), BAR_BACK);

          QStringList runs;
          for (const TimetableEntry& e : game.legs_for(b, schedule_day))
            runs.push_back(text("%s %s→%s", fmt_time(e.time), loc(e.from).name, loc(e.to).name));
          // join() puts its separator only between runs, so the first one gets its line break and
          // indent from the literal before it.
          at.wrap(card,
                  QStringLiteral("오늘 일정: ") +
                      (runs.isEmpty() ? QStringLiteral("없음")
                                      : QStringLiteral("\n  ") + runs.join(QStringLiteral("\n  "))),
                  20);

          const std::string clash = game.conflict_text(b);
          // This row is issued even without a clash, with false as its last argument, so a card
          // makes the same sequence of calls either way.
          at.wrap(card, QStringLiteral("※ ") + qs(clash), 20, C_WARN, 0, !clash.empty());

          // The first choice carries the id -1, which reaches assign_driver() like a driver's id
          // and stands for no driver.
          std::vector<parts::Option> drivers{{QStringLiteral("없음"), -1, true}};
          // The note names the bus a driver drives now, unless it is this one.
          for (const DriverChoice& d : staff)
            drivers.push_back(
                {d.bus_id >= 0 && d.bus_id != bid ? d.text + d.note : d.text, d.id, true});
          QHBoxLayout* driver = at.row(card, 10);
          at.label(driver, QStringLiteral("기사"), 22);
          at.options(driver, drivers, b.driver_id,
                     [this, bid](int driver_id) { game.assign_driver(bid, driver_id); });

          QHBoxLayout* actions = at.row(card, 10);
          // Read once so that the price on the button and its last argument agree; a cost of 0
          // passes false.
          const int64_t cost = game.maintain_cost(b);
          at.button(
              actions, text("정비 %s", fmt_money(cost)), [this, bid] { game.maintain(bid); }, 20,
              SERVICE, cost > 0);
          at.spacer(actions);
          at.button(
              actions, QStringLiteral("매각"), [this, bid] { game.sell_bus(bid); }, 20,
              C_SECONDARY);
        });
  }

  page.header(QStringLiteral("shop"), QStringLiteral("중고 버스 구매"));
  for (const BusModel& model : BUS_MODELS) {
    // An owned copy of the key, which the purchase callback captures by value.
    const std::string key(model.key);
    page.card(
        QStringLiteral("model ") + qs(model.key), parts::color(model.color),
        [&](parts::Slots& at, QVBoxLayout* card) {
          QHBoxLayout* row = at.row(card, 10);
          at.wrap(row,
                  text("%s · %d석\n연료비 km당 %s", model.name, model.seats, fmt_money(model.fuel)),
                  22, NAME_TEXT, 1);
          // Money equal to the price is enough for the last argument to be true.
          at.button(
              row, text("%s\n구매", fmt_money(model.price)), [this, key] { game.buy_bus(key); }, 20,
              C_ACCENT, game.money >= model.price);
        });
  }
  page.end();
}

}  // namespace nw::ui
