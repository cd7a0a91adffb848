// The fleet page: one card per bus (state, condition, the day's runs, a clash
// warning, its driver, service and sale) and one purchase card per model.

#include "game.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "main_screen.h"
#include "page_parts.h"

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

QColor condition_color(double condition) {
  if (condition >= 60) return BAR_GOOD;
  if (condition >= 35) return BAR_WORN;
  return BAR_BAD;
}

}  // namespace

void MainScreen::_build_fleet() {
  QVBoxLayout* list = fleet_box;
  _clear(list);

  list->addWidget(_header(QStringLiteral("보유 차량")));
  // Late in the evening the day's work is over: the card shows tomorrow's.
  const int schedule_day = game.minute > 22 * 60 ? game.day + 1 : game.day;
  for (const Bus& b : game.buses) {
    const BusModel& model = parts::bus_model(b.model);
    const int bid = b.id;
    Card card = _card(parts::color(model.color));

    QHBoxLayout* top = _row(10);
    top->addWidget(_label(text("%s  %s", game.bus_label(b), model.name), 26, NAME_TEXT, true));
    top->addWidget(_spacer());
    top->addWidget(_label(text("%d석", model.seats), 22));
    card.list->addLayout(top);

    card.list->addWidget(_wrap(qs(game.bus_status_text(b)), 20));

    QHBoxLayout* condition = _row(10);
    condition->addWidget(_label(text("차량 상태 %d%%", trunc_whole(b.condition)), 20));
    condition->addWidget(
        _progress(b.condition, _box(condition_color(b.condition), 7, 0), _box(BAR_BACK, 7, 0)), 1,
        Qt::AlignVCenter);
    card.list->addLayout(condition);

    QStringList runs;
    for (const TimetableEntry& e : game.legs_for(b, schedule_day))
      runs.push_back(text("%s %s→%s", fmt_time(e.time), loc(e.from).name, loc(e.to).name));
    card.list->addWidget(
        _wrap(QStringLiteral("오늘 일정: ") +
                  (runs.isEmpty() ? QStringLiteral("없음")
                                  : QStringLiteral("\n  ") + runs.join(QStringLiteral("\n  "))),
              20));

    if (const std::string clash = game.conflict_text(b); !clash.empty())
      card.list->addWidget(_wrap(QStringLiteral("※ ") + qs(clash), 20, C_WARN));

    OptionList* drivers = _options(22);
    drivers->add(QStringLiteral("없음"), -1);
    for (const Driver& d : game.drivers) {
      const Bus* on = game.bus_of_driver(d.id);
      const std::string note =
          on && on->id != b.id ? text(" (%s)", game.bus_label(*on)).toStdString() : std::string();
      drivers->add(text("%s %s%s", d.name, _stars(d.skill).toStdString(), note), d.id);
    }
    drivers->select_id(b.driver_id);
    connect(drivers, &OptionList::picked, drivers,
            [this, bid](int driver_id) { game.assign_driver(bid, driver_id); });
    card.list->addLayout(parts::option_row(*this, QStringLiteral("기사"), drivers));

    QHBoxLayout* actions = _row(10);
    const int64_t cost = game.maintain_cost(b);
    Button* service = _button(
        text("정비 %s", fmt_money(cost)), [this, bid] { game.maintain(bid); }, 20, SERVICE);
    service->setEnabled(cost > 0);
    actions->addWidget(service);
    actions->addWidget(_spacer());
    actions->addWidget(_button(
        QStringLiteral("매각"), [this, bid] { game.sell_bus(bid); }, 20, C_SECONDARY));
    card.list->addLayout(actions);
    list->addWidget(card.panel);
  }

  list->addWidget(_header(QStringLiteral("중고 버스 구매")));
  for (const BusModel& model : BUS_MODELS) {
    const std::string key(model.key);
    Card card = _card(parts::color(model.color));
    QHBoxLayout* row = _row(10);
    row->addWidget(
        _wrap(text("%s · %d석\n연료비 km당 %s", model.name, model.seats, fmt_money(model.fuel)), 22,
              NAME_TEXT),
        1);
    Button* buy = _button(
        text("%s\n구매", fmt_money(model.price)), [this, key] { game.buy_bus(key); }, 20);
    buy->setEnabled(game.money >= model.price);
    row->addWidget(buy);
    card.list->addLayout(row);
    list->addWidget(card.panel);
  }
}

}  // namespace nw::ui
