// What the pages tell the player after an operation of theirs went through,
// after whatever the game itself said inside it: the money it moved and what
// it was ("−8,000,000원 · 미니버스 구매"), or, for an operation that moved
// none, a short word that it was done. When the operation started a talk,
// the word waits until the talk is over: the talk covers the toast, which
// would have faded before the player could read it.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>

#include "outcome.h"

class QWidget;

namespace nw {
class Game;
}

namespace nw::ui {

// A change of money as the pages word it: "−8,000,000원", "+4,000,000원".
QString signed_money(int64_t amount);
// A change of reputation, cut to a whole number: "평판 −3".
QString signed_reputation(double change);

class Teller {
 public:
  // `toast` shows a short answer (the screen's toast). `host` is a widget of
  // the window whose talks it waits for.
  Teller(QWidget* host, Game& game, std::function<void(const QString&)> toast);

  // Runs `op`; when it was done, tells the money it moved, then `what`
  // (`what` alone when it moved none), then the reputation it moved, if any.
  void money(const QString& what, const std::function<Outcome()>& op) const;
  // Runs `op`; when it was done, tells `what`.
  void done(const QString& what, const std::function<Outcome()>& op) const;
  // Tells `text`, once the talk on screen (if any) is over.
  void tell(const QString& text) const;

 private:
  void show(const QString& text) const;

  QWidget* host_;
  Game& game_;
  std::function<void(const QString&)> toast_;
};

}  // namespace nw::ui
