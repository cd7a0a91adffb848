/*
 * Opens the ledger view as the content of an overlay dialog, asking for a smaller size while no
 * day is settled and there is no chart.
 */
#include "ledger/ledger_dialog.h"

#include "basic/overlay_dialog.h"
#include "game.h"
#include "ledger/ledger_view.h"

namespace nw::ui {

OverlayDialog* show_ledger(QWidget* host, const Game& game, const Makers& make) {
  const bool empty = game.ledger.days.empty();
  return OverlayDialog::show_content(host, QStringLiteral("장부"), new LedgerView(game, make),
                                     QStringLiteral("닫기"),
                                     empty ? QSizeF(640, 420) : QSizeF(900, 1200));
}

}  // namespace nw::ui
