/*
 * Builds the panel beside the map and fills it from the game: bus states above, the log below.
 * Each update of the upper text asks the `selected` callback for an id, so the panel stores no
 * selection of its own. Log lines arrive one at a time and push the oldest out at the bottom.
 */
#include "game.h"

#include "pages/map_side.h"

#include <QScrollArea>
#include <QVBoxLayout>

#include "basic/panel.h"
#include "basic/scroll_view.h"
#include "basic/theme.h"
#include "common/makers.h"
#include "common/ui_text.h"
#include "data.h"

namespace nw::ui {

namespace {

const QColor INFO_FILL{0xff, 0xfd, 0xe7};

}  // namespace

MapSide::MapSide(Game& game, const Makers& make, std::function<int()> selected, QWidget* parent)
    : QWidget(parent), game_(game), make_(make), selected_(std::move(selected)) {
  auto* side = new QVBoxLayout(this);
  side->setContentsMargins(0, 0, 0, 0);
  side->setSpacing(0);
  auto* info = new Panel(make.theme, make.box(INFO_FILL, 0, 12));
  auto* info_list = new QVBoxLayout(info);
  info_list->setContentsMargins(0, 0, 0, 0);
  bus_info = make.wrap(QStringLiteral("버스를 누르면 상태가 보여요"), 22, C_TEXT);
  info_list->addWidget(bus_info);
  side->addWidget(info);

  auto* holder = new QWidget();
  auto* holder_list = new QVBoxLayout(holder);
  make.theme.set_margins(holder_list, QMarginsF(12, 12, 12, 0));
  log_box = make.column(4);
  holder_list->addLayout(log_box);
  // The stretch takes the height left over, so a short log stays at the top of the scroll view.
  holder_list->addStretch(1);
  side->addWidget(vertical_scroll(holder), 1);
}

void MapSide::_update_bus_info() {
  // An id that finds no bus falls through to the fleet texts below.
  if (const Bus* bus = game_.bus_by_id(selected_())) {
    bus_info->setText(qs(game_.bus_status_text(*bus)) + QLatin1Char('\n') + _next_text(*bus));
    return;
  }
  // Asked after every simulated minute: a fleet too big to list is only counted.
  if (game_.buses.size() > 3) {
    bus_info->setText(QString::asprintf("버스를 누르면 자세한 상태가 보여요 (%d대 운영 중)",
                                        static_cast<int>(game_.buses.size())));
    return;
  }
  QStringList lines;
  for (const Bus& b : game_.buses) lines.push_back(qs(game_.bus_status_text(b)));
  if (game_.buses.size() == 1) lines.push_back(_next_text(game_.buses.front()));
  bus_info->setText(lines.join(QLatin1Char('\n')));
}

QString MapSide::_next_text(const Bus& bus) const {
  if (bus.driver_id < 0)
    return QStringLiteral("※ 기사가 없어서 운행할 수 없어요 ([차량] 탭에서 배정)");
  const std::optional<NextRun> run = game_.next_run(bus);
  if (!run) return QStringLiteral("예정된 운행 없음 — [계약] 탭에서 계약을 받아 보세요");
  return QStringLiteral("다음 운행: %1 %2→%3")
      .arg(qs(game_.when_text(run->day, run->leg.time)), qs(loc(run->leg.from).name),
           qs(loc(run->leg.to).name));
}

void MapSide::_on_log(const QString& text) {
  log_box->insertWidget(0, make_.wrap(text, 19, C_SLATE));
  // With 30 lines in the list the new one makes 31, and the item at index 30, the oldest, goes.
  while (log_box->count() > LOG_MAX) {
    // Never the source of the event being handled: it can go now.
    QLayoutItem* last = log_box->takeAt(log_box->count() - 1);
    // An item taken out of a layout belongs to the caller, and it does not own its label: deleting
    // the item alone would leave the label in the panel.
    delete last->widget();
    delete last;
  }
}

}  // namespace nw::ui
