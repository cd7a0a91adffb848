/*
 * Opens one of two dialogs for a district, depending on whether the game gives a reason against
 * unlocking it. With no reason, confirming runs the unlock through a Teller, which reports the
 * money spent; otherwise the dialog only explains the terms and the obstacle.
 */
#include "dialogs/district_dialog.h"

#include <string>

#include "basic/overlay_dialog.h"
#include "common/teller.h"
#include "common/ui_text.h"
#include "data.h"
#include "game.h"

namespace nw::ui {

OverlayDialog* ask_unlock(QWidget* host, Game& game, const QString& district,
                          std::function<void(const QString&)> toast) {
  const District* d = find_district(district.toStdString());
  if (!d) return nullptr;
  const std::string why = game.unlock_block_reason(d->key);
  const QString name = qs(d->name);
  const QString terms = text("평판 %d 이상 · 개설비 %s", d->rep, fmt_money(d->cost));
  if (why.empty()) {
    // Copied because the handler runs after this function has returned, when its locals are gone.
    const std::string key(d->key);
    const QString what = text("%s 영업소 개설", d->name);
    return OverlayDialog::confirm(
        host, name,
        text("%s에 영업소를 열까요?\n%s\n\n열면 이 구역의 계약 제안이 들어오고, 근처 버스는 이 "
             "영업소로 돌아와요.",
             d->name, terms.toStdString()),
        QStringLiteral("영업소 개설"), QStringLiteral("취소"),
        [host, &game, key, what, toast] {
          // The outcome of the call decides, not the reason read at opening: if the unlock fails
          // now, nothing is told.
          Teller(host, game, toast).money(what, [&] { return game.unlock_district(key); });
        },
        QSizeF(640, 320));
  }
  return OverlayDialog::confirm(
      host, name, text("%s\n%s\n\n아직 열 수 없어요: %s", d->name, terms.toStdString(), why),
      QStringLiteral("확인"), QString(), nullptr, QSizeF(640, 320));
}

}  // namespace nw::ui
