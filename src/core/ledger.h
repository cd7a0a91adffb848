// The company's books: every change of money is posted under one heading, so
// the running day's figures always explain the money, and the last closed days
// are kept for the ledger.
#pragma once

#include <array>
#include <cstddef>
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

// Each heading once, in the order of Posting: its word in the save file and
// the trace, whether it adds to the money (every other heading takes from it),
// the name the player reads in the ledger, and its column of the day's figures.
struct PostingRow {
  Posting posting;
  std::string_view key;
  bool gain;
  std::string_view name;
  int64_t DayFigures::*column;
};

inline constexpr std::array<PostingRow, 11> POSTING_TABLE{{
    {Posting::income, "income", true, "운행 수입", &DayFigures::income},
    {Posting::sales, "sales", true, "차량 매각", &DayFigures::sales},
    {Posting::salaries, "salaries", false, "인건비", &DayFigures::salaries},
    {Posting::fuel, "fuel", false, "연료", &DayFigures::fuel},
    {Posting::insurance, "insurance", false, "보험", &DayFigures::insurance},
    {Posting::penalties, "penalties", false, "결행 위약금", &DayFigures::penalties},
    {Posting::fines, "fines", false, "해지 위약금", &DayFigures::fines},
    {Posting::purchases, "purchases", false, "차량 구매", &DayFigures::purchases},
    {Posting::maintenance, "maintenance", false, "정비", &DayFigures::maintenance},
    {Posting::hiring, "hiring", false, "채용비", &DayFigures::hiring},
    {Posting::branches, "branches", false, "영업소 개설", &DayFigures::branches},
}};

// A heading's row is found by its place in Posting.
static_assert([] {
  for (size_t i = 0; i < POSTING_TABLE.size(); ++i) {
    if (static_cast<size_t>(POSTING_TABLE[i].posting) != i) return false;
  }
  return true;
}());

constexpr const PostingRow& posting_row(Posting p) {
  return POSTING_TABLE[static_cast<size_t>(p)];
}

// Every heading, in the table's order.
inline constexpr std::array<Posting, POSTING_TABLE.size()> POSTINGS = [] {
  std::array<Posting, POSTING_TABLE.size()> all{};
  for (size_t i = 0; i < all.size(); ++i) all[i] = POSTING_TABLE[i].posting;
  return all;
}();

// The heading's word in the save file and the trace ("income", "salaries").
constexpr std::string_view posting_key(Posting p) {
  return posting_row(p).key;
}
// The heading as the player reads it ("운행 수입").
constexpr std::string_view posting_name(Posting p) {
  return posting_row(p).name;
}
// Income and sales add to the money; every other heading takes from it.
constexpr bool is_gain(Posting p) {
  return posting_row(p).gain;
}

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
