/*
 * Settles and audits the company's money day by day. Postings gather in the running day's figures;
 * closing files them with the money before and after, and that closing balance becomes the next
 * opening, so the days form a chain. The fault check walks the chain from the oldest kept day to
 * the running one and reports the first link that does not hold.
 */
#include "ledger.h"

#include <utility>

#include <fmt/format.h>

namespace nw {

int64_t& DayFigures::at(Posting p) {
  return this->*posting_row(p).column;
}

int64_t DayFigures::at(Posting p) const {
  return this->*posting_row(p).column;
}

namespace {

// The headings of one side summed, unrolled over the table: the books are
// asked whether they add up after every minute of a checked run.
template <size_t... I>
int64_t side_sum(const DayFigures& f, bool gains, std::index_sequence<I...>) {
  // A heading of the other side adds 0, so each heading counts in exactly one of the two sums.
  return ((POSTING_TABLE[I].gain == gains ? f.*POSTING_TABLE[I].column : 0) + ...);
}

}  // namespace

int64_t DayFigures::gains() const {
  return side_sum(*this, true, std::make_index_sequence<POSTING_TABLE.size()>{});
}

int64_t DayFigures::costs() const {
  return side_sum(*this, false, std::make_index_sequence<POSTING_TABLE.size()>{});
}

// The returned reference points into `days` and holds only until that list next changes.
const ClosedDay& Ledger::close(int day, int64_t money) {
  ClosedDay closed;
  static_cast<DayFigures&>(closed) = today;
  closed.day = day;
  // A day begun before the books were kept began with what its figures leave.
  closed.opening = opening.value_or(money - today.net());
  closed.closing = money;
  // Leaves the newest 59 so that the push makes 60; a list of 75 would lose its oldest 16 at once.
  if (days.size() >= KEPT_DAYS) days.erase(days.begin(), days.end() - (KEPT_DAYS - 1));
  days.push_back(closed);
  opening = money;
  today = DayFigures{};
  return days.back();
}

std::vector<const ClosedDay*> Ledger::newest(size_t n) const {
  std::vector<const ClosedDay*> list;
  // Stops at whichever ends first, so an `n` beyond the list gives every day. The pointers lead
  // into `days`.
  for (auto it = days.rbegin(); it != days.rend() && list.size() < n; ++it) list.push_back(&*it);
  return list;
}

std::optional<std::string> ledger_fault(const Ledger& ledger, int64_t money) {
  for (size_t i = 0; i < ledger.days.size(); ++i) {
    const ClosedDay& d = ledger.days[i];
    // Opening 1000, gains 300 and costs 200 must close at 1100.
    if (d.opening + d.net() != d.closing) {
      return fmt::format("the books of day {}: {} and the day's {} make {}, not the closing {}",
                         d.day, d.opening, d.net(), d.opening + d.net(), d.closing);
    }
    // The oldest kept day has no predecessor to be held against.
    if (i > 0 && (d.day != ledger.days[i - 1].day + 1 || d.opening != ledger.days[i - 1].closing)) {
      return fmt::format("the books of day {} do not follow day {}'s closing {}", d.day,
                         ledger.days[i - 1].day, ledger.days[i - 1].closing);
    }
  }
  if (!ledger.opening) {
    if (ledger.days.empty()) return std::nullopt;  // kept from today on: nothing to hold it to
    return "the books lost the balance the day began with";
  }
  if (!ledger.days.empty() && *ledger.opening != ledger.days.back().closing) {
    return fmt::format("the books open the day with {}, not day {}'s closing {}", *ledger.opening,
                       ledger.days.back().day, ledger.days.back().closing);
  }
  if (*ledger.opening + ledger.today.net() != money) {
    return fmt::format("the money {} is not the day's opening {} and its postings {}", money,
                       *ledger.opening, ledger.today.net());
  }
  return std::nullopt;
}

}  // namespace nw
