/*
 * Builds a scrolling list with one card for each id the game can find, and shows it in an overlay
 * dialog. A tap hands that card's id to the callback and then closes the dialog.
 */
#include "map/bus_chooser.h"

#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>
#include <memory>

#include "basic/overlay_dialog.h"
#include "basic/tap.h"
#include "common/makers.h"
#include "common/ui_text.h"
#include "data.h"
#include "game.h"

namespace nw::ui {

OverlayDialog* choose_bus(QWidget* host, const Game& game, const std::vector<int>& ids,
                          std::function<void(int)> on_pick) {
  const Makers make(Theme::of(host));
  const ScrollList list = make.scroll_list(10);
  // The tap handlers are made before the dialog exists, so they share this holder, which is filled
  // once the dialog is shown. The QPointer turns null if the dialog is destroyed, even during
  // `on_pick`.
  auto dialog = std::make_shared<QPointer<OverlayDialog>>();
  int shown = 0;
  for (const int id : ids) {
    const Bus* bus = game.bus_by_id(id);
    if (!bus) continue;
    ++shown;
    const BusModel* model = find_model(bus->model);
    const Card card = make.card(model ? QColor::fromString(qs(model->color)) : C_SECONDARY);
    card.list->addWidget(make.wrap(qs(game.bus_status_text(*bus)), 22, C_TEXT));
    if (model) card.list->addWidget(make.label(qs(model->name), 20, C_SLATE));
    list.list->addWidget(card.panel);
    on_tap(list.scroll->widget(), card.panel, [dialog, on_pick, id] {
      on_pick(id);
      if (*dialog) (*dialog)->close_dialog();
    });
  }
  list.list->addStretch(1);
  *dialog = OverlayDialog::show_content(host, text("이곳의 버스 %d대", shown), list.scroll,
                                        QStringLiteral("닫기"), QSizeF(640, 720));
  return *dialog;
}

}  // namespace nw::ui
