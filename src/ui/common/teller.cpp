/*
 * Tells the player in a short text what a game operation changed. For money operations, the game's
 * money and reputation are read before and after the call, so the text carries the measured
 * difference and not a price quoted beforehand. An operation that reports failure is not told at
 * all. While a dialog is open, the text goes to a one-shot event filter that shows it once the
 * dialogue box hides.
 */
#include "common/teller.h"

#include <QEvent>
#include <QWidget>

#include "common/ui_text.h"
#include "data.h"
#include "dialogue/dialogue_box.h"
#include "game.h"

namespace nw::ui {

namespace {

const QString MINUS = QStringLiteral("\u2212");
const QString AND = QStringLiteral(" · ");

// Runs `act` once, when `box` hides in a window still shown: the talk's last
// line has been read (a box hidden as its window goes ends no talk).
class AfterTalk : public QObject {
 public:
  AfterTalk(QWidget* box, QObject* owner, std::function<void()> act)
      : QObject(owner), box_(box), act_(std::move(act)) {
    box->installEventFilter(this);
  }

  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Hide && act_ && box_->window()->isVisible()) {
      // The action is moved out and the member cleared before it runs: deleteLater only deletes
      // later, and a second Hide before then must find nothing to run.
      std::function<void()> act = std::move(act_);
      act_ = nullptr;
      deleteLater();
      act();
    }
    return false;
  }

 private:
  QWidget* box_;
  std::function<void()> act_;
};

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

Teller::Teller(QWidget* host, Game& game, std::function<void(const QString&)> toast)
    : host_(host), game_(game), toast_(std::move(toast)) {}

void Teller::money(const QString& what, const std::function<Outcome()>& op) const {
  const int64_t money = game_.money;
  const double reputation = game_.reputation;
  if (!op()) return;
  const int64_t moved = game_.money - money;
  QString told = moved == 0 ? what : signed_money(moved) + AND + what;
  // The difference is cut before the test, so a change of 0.4 adds nothing to the text.
  if (trunc_whole(game_.reputation - reputation) != 0)
    told += AND + signed_reputation(game_.reputation - reputation);
  tell(told);
}

void Teller::done(const QString& what, const std::function<Outcome()>& op) const {
  if (op()) tell(what);
}

void Teller::tell(const QString& text) const {
  if (game_.dialog_open) {
    if (auto* box = host_->window()->findChild<DialogueBox*>()) {
      // The filter holds a copy of this Teller, because the caller's may be a temporary that is
      // gone long before the talk ends.
      new AfterTalk(box, host_, [*this, text] { show(text); });
      return;
    }
  }
  show(text);
}

void Teller::show(const QString& text) const {
  if (toast_) toast_(text);
}

}  // namespace nw::ui
