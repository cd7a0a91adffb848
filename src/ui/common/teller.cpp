#include "common/teller.h"

#include "common/ui_text.h"
#include "data.h"
#include "game.h"

namespace nw::ui {

namespace {

const QString MINUS = QStringLiteral("\u2212");
const QString AND = QStringLiteral(" · ");

}  // namespace

QString signed_money(int64_t amount) {
  const QString sign = amount < 0 ? MINUS : QStringLiteral("+");
  return sign + qs(fmt_money(amount < 0 ? -amount : amount));
}

QString signed_reputation(double change) {
  const int64_t whole = trunc_whole(change);
  return QStringLiteral("평판 ") + (whole < 0 ? MINUS : QStringLiteral("+")) +
         QString::number(whole < 0 ? -whole : whole);
}

Teller::Teller(Game& game, std::function<void(const QString&)> toast)
    : game_(game), toast_(std::move(toast)) {}

void Teller::money(const QString& what, const std::function<Outcome()>& op) const {
  const int64_t money = game_.money;
  const double reputation = game_.reputation;
  if (!op()) return;
  const int64_t moved = game_.money - money;
  QString told = moved == 0 ? what : signed_money(moved) + AND + what;
  if (trunc_whole(game_.reputation - reputation) != 0)
    told += AND + signed_reputation(game_.reputation - reputation);
  tell(told);
}

void Teller::done(const QString& what, const std::function<Outcome()>& op) const {
  if (op()) tell(what);
}

void Teller::tell(const QString& text) const {
  if (toast_)
    toast_(text);
  else
    game_.toast.emit(text.toStdString());
}

}  // namespace nw::ui
