// The company's books: every change of money is posted under one heading, so
// the running day's figures always explain the money, and the last closed days
// are kept for the ledger.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nw {

enum class Posting {
  income,  // trips' pay
  sales,   // buses sold
  salaries,
  fuel,
  insurance,
  penalties,  // trips missed
  fines,      // contracts broken, by the company or by the client
  purchases,  // buses bought
  maintenance,
  hiring,
  branches,  // district offices opened
};

inline constexpr std::array<Posting, 11> POSTINGS{
    Posting::income,      Posting::sales,     Posting::salaries, Posting::fuel,
    Posting::insurance,   Posting::penalties, Posting::fines,    Posting::purchases,
    Posting::maintenance, Posting::hiring,    Posting::branches,
};

// The heading's word in the save file and the trace ("income", "salaries").
std::string_view posting_key(Posting p);

// Income and sales add to the money; every other heading takes from it.
constexpr bool is_gain(Posting p) {
  return p == Posting::income || p == Posting::sales;
}

// What a day posted under each heading, as sums of won the heading's sign
// applies to: a cost is kept as the positive amount paid.
struct DayFigures {
  int64_t income = 0;
  int64_t sales = 0;
  int64_t salaries = 0;
  int64_t fuel = 0;
  int64_t insurance = 0;
  int64_t penalties = 0;
  int64_t fines = 0;
  int64_t purchases = 0;
  int64_t maintenance = 0;
  int64_t hiring = 0;
  int64_t branches = 0;

  int64_t& at(Posting p);
  int64_t at(Posting p) const;
  int64_t gains() const;
  int64_t costs() const;
  int64_t net() const { return gains() - costs(); }
  friend bool operator==(const DayFigures&, const DayFigures&) = default;
};

// A settled day: its figures and the money before and after them.
struct ClosedDay : DayFigures {
  int day = 0;
  int64_t opening = 0;
  int64_t closing = 0;
  friend bool operator==(const ClosedDay&, const ClosedDay&) = default;
};

struct Ledger {
  static constexpr size_t KEPT_DAYS = 60;

  // The money the running day began with; unknown for a company saved before
  // the books were kept, until its first day end.
  std::optional<int64_t> opening;
  DayFigures today;
  std::vector<ClosedDay> days;  // oldest first, at most KEPT_DAYS

  void post(Posting p, int64_t amount) { today.at(p) += amount; }
  // Settles the running day as `day` with `money` after it, and opens the next.
  const ClosedDay& close(int day, int64_t money);
  // The last `n` closed days, newest first.
  std::vector<const ClosedDay*> newest(size_t n) const;
  friend bool operator==(const Ledger&, const Ledger&) = default;
};

// Why the books do not add up to `money`, naming the day; nothing when they do.
std::optional<std::string> ledger_fault(const Ledger& ledger, int64_t money);

}  // namespace nw
