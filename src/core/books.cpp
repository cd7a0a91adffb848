// The company's books: the posting every change of money goes through, and
// the day's settlement in them.
#include <algorithm>

#include "game.h"

namespace nw {

int64_t Game::_post(Posting p, int64_t amount) {
  // The balance is held at what a save holds either way; the books take what
  // moved. With the money within MONEY_MAX, the room left is at most twice it.
  if (is_gain(p)) {
    amount = std::min(amount, std::max<int64_t>(MONEY_MAX - money, 0));
    money += amount;
  } else {
    amount = std::min(amount, std::max<int64_t>(money + MONEY_MAX, 0));
    money -= amount;
  }
  ledger.post(p, amount);
  return amount;
}

void Game::_settle_books(int ending) {
  for (Bus& b : buses) {
    b.earned_yesterday = b.earned_today;
    b.earned_today = 0;
  }
  settled.emit(ledger.close(ending, money));
}

int64_t Game::fleet_earned_yesterday() const {
  // What each bus earned is what the books credited it, so the sum is a day's
  // income: below 2 × MONEY_MAX and the day's costs.
  int64_t sum = 0;
  for (const Bus& b : buses) sum += b.earned_yesterday;
  return sum;
}

}  // namespace nw
