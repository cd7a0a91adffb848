/*
 * Builds confirmation questions from the state of the game at the moment of asking. Each function
 * looks its record up by id and returns nullptr, without a dialog and without running `act`, when
 * the id is unknown. Otherwise it puts the message together, adding a sentence for each
 * consequence that applies, and returns the dialog. The game is only read here; any change is left
 * to `act`.
 */
#include "dialogs/confirmations.h"

#include <algorithm>

#include "basic/overlay_dialog.h"
#include "common/catalogue_rows.h"
#include "common/makers.h"
#include "common/ui_text.h"
#include "game.h"

namespace nw::ui {

namespace {

const QSizeF SIZE{640, 320};

OverlayDialog* ask_destructive(QWidget* host, const QString& title, const QString& message,
                               const QString& ok, std::function<void()> act) {
  OverlayDialog* d =
      OverlayDialog::confirm(host, title, message, ok, QStringLiteral("취소"), std::move(act), SIZE);
  Makers::danger(d->ok_button());
  return d;
}

}  // namespace

OverlayDialog* ask_sell(QWidget* host, const Game& game, int bus_id, std::function<void()> act) {
  const Bus* b = game.bus_by_id(bus_id);
  if (!b) return nullptr;
  QString message = text("%s %s\n이 버스를 팔까요?\n\n매각가 %s (차량 상태 %d%%)",
                         game.bus_label(*b), bus_model(b->model).name,
                         fmt_money(game.sale_price(*b)), trunc_whole(b->condition));
  // Counts the contracts that name this bus; the sentence about them is added only when there is
  // at least one.
  const auto work = std::count_if(game.contracts.begin(), game.contracts.end(),
                                  [bus_id](const Contract& c) { return c.bus_id == bus_id; });
  if (work > 0) message += text("\n배차된 계약 %d건은 미배차가 돼요.", static_cast<int>(work));
  if (const Driver* d = game.driver_of(*b))
    message += text("\n%s 기사님은 배정 없이 남아요.", d->name);
  return ask_destructive(host, QStringLiteral("버스 매각"), message, QStringLiteral("매각"),
                         std::move(act));
}

OverlayDialog* ask_fire(QWidget* host, const Game& game, int driver_id, std::function<void()> act) {
  const Driver* d = game.driver_by_id(driver_id);
  if (!d) return nullptr;
  QString message = text("%s 기사님을 해고할까요?\n\n%s 기사님이 회사를 떠나요. "
                         "해고에 드는 돈은 없지만, 다시 데려올 수는 없어요.",
                         d->name, d->name);
  // A driver without a bus leaves nothing standing, so this sentence appears only when one is
  // assigned.
  if (const Bus* b = game.bus_of_driver(driver_id))
    message += text("\n%s는 기사 없이 남아 운행하지 못해요.", game.bus_label(*b));
  return ask_destructive(host, QStringLiteral("기사 해고"), message, QStringLiteral("해고"),
                         std::move(act));
}

// Does not compare the passengers with the fleet's seats itself: the message takes for granted
// that no bus is big enough, so the caller has to check that first.
OverlayDialog* ask_accept_unseated(QWidget* host, const Game& game, int offer_id,
                                   std::function<void()> act) {
  const Contract* o = game.offer_by_id(offer_id);
  if (!o) return nullptr;
  const QString message =
      text("%s\n%d명이 타야 하는데 지금 버스는 최대 %d석이에요.\n\n계약하면 배차 없이 시작해요. "
           "더 큰 버스를 사서 배차하기 전까지는 운행을 놓쳐 벌금과 경고를 받아요.",
           o->client.name, o->pax, game.max_seats());
  // Goes to confirm() directly because accepting destroys nothing, so the button does not get the
  // danger style.
  return OverlayDialog::confirm(host, QStringLiteral("계약 확인"), message,
                                QStringLiteral("계약하기"), QStringLiteral("취소"), std::move(act),
                                SIZE);
}

}  // namespace nw::ui
