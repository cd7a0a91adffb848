#include "ledger.h"

#include <fmt/format.h>

namespace nw {

namespace {

// The column of each heading, in the order of Posting.
constexpr std::array<int64_t DayFigures::*, POSTINGS.size()> COLUMNS{
    &DayFigures::income,      &DayFigures::sales,     &DayFigures::salaries, &DayFigures::fuel,
    &DayFigures::insurance,   &DayFigures::penalties, &DayFigures::fines,    &DayFigures::purchases,
    &DayFigures::maintenance, &DayFigures::hiring,    &DayFigures::branches,
};

constexpr std::array<std::string_view, POSTINGS.size()> KEYS{
    "income", "sales",     "salaries",    "fuel",   "insurance", "penalties",
    "fines",  "purchases", "maintenance", "hiring", "branches",
};

}  // namespace

std::string_view posting_key(Posting p) {
  return KEYS[static_cast<size_t>(p)];
}

int64_t& DayFigures::at(Posting p) {
  return this->*COLUMNS[static_cast<size_t>(p)];
}

int64_t DayFigures::at(Posting p) const {
  return this->*COLUMNS[static_cast<size_t>(p)];
}

int64_t DayFigures::gains() const {
  int64_t sum = 0;
  for (Posting p : POSTINGS) {
    if (is_gain(p)) sum += at(p);
  }
  return sum;
}

int64_t DayFigures::costs() const {
  int64_t sum = 0;
  for (Posting p : POSTINGS) {
    if (!is_gain(p)) sum += at(p);
  }
  return sum;
}

const ClosedDay& Ledger::close(int day, int64_t money) {
  ClosedDay closed;
  static_cast<DayFigures&>(closed) = today;
  closed.day = day;
  // A day begun before the books were kept began with what its figures leave.
  closed.opening = opening.value_or(money - today.net());
  closed.closing = money;
  if (days.size() >= KEPT_DAYS) days.erase(days.begin(), days.end() - (KEPT_DAYS - 1));
  days.push_back(closed);
  opening = money;
  today = DayFigures{};
  return days.back();
}

std::vector<const ClosedDay*> Ledger::newest(size_t n) const {
  std::vector<const ClosedDay*> list;
  for (auto it = days.rbegin(); it != days.rend() && list.size() < n; ++it) list.push_back(&*it);
  return list;
}

std::optional<std::string> ledger_fault(const Ledger& ledger, int64_t money) {
  for (size_t i = 0; i < ledger.days.size(); ++i) {
    const ClosedDay& d = ledger.days[i];
    if (d.opening + d.net() != d.closing) {
      return fmt::format("the books of day {}: {} and the day's {} make {}, not the closing {}",
                         d.day, d.opening, d.net(), d.opening + d.net(), d.closing);
    }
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
