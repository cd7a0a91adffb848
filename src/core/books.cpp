// The company's books: the posting every change of money goes through, and
// the day's settlement in them.
#include <algorithm>

#include "game.h"

namespace nw {

void Game::_post(Posting p, int64_t amount) {
  if (is_gain(p)) {
    // The balance is held at what a save holds; the books take what was added.
    amount = std::min(amount, std::max<int64_t>(MONEY_MAX - money, 0));
    money += amount;
  } else {
    money -= amount;
  }
  ledger.post(p, amount);
}

void Game::_settle_books(int ending) {
  for (Bus& b : buses) {
    b.earned_yesterday = b.earned_today;
    b.earned_today = 0;
  }
  settled.emit(ledger.close(ending, money));
}

int64_t Game::fleet_earned_yesterday() const {
  int64_t sum = 0;
  for (const Bus& b : buses) sum += b.earned_yesterday;
  return sum;
}

}  // namespace nw
