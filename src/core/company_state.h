// The company as the save file holds it: every field declared once. The game
// derives from it; the writer and the reader describe its keys (save_file.cpp),
// a load and a new company replace it whole, and tests compare it whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ledger.h"
#include "records.h"

namespace nw {

// What the company's numbers can reach in play, and so what a save holds: the
// balance is held within MONEY_MAX won either way, a leg's pay grows by its
// renewals up to PAY_MAX, and ids and the other whole numbers stay within
// WHOLE_MAX. A day's sums of such values stay far inside 64 bits.
inline constexpr int64_t MONEY_MAX = 999'999'999'999'999;  // below 10^15
inline constexpr int64_t PAY_MAX = 1'000'000'000;
inline constexpr int WHOLE_MAX = 1'000'000'000;
// Bytes of any one text: names and log lines the game makes are a few dozen.
inline constexpr size_t TEXT_MAX = 1000;

struct CompanyState {
  int64_t money = 0;
  double reputation = 50.0;
  int day = 1;
  int minute = 360;
  std::vector<Bus> buses;
  std::vector<Driver> drivers;
  std::vector<Contract> contracts;
  std::vector<Contract> offers;
  std::vector<Driver> candidates;
  std::vector<std::string> logs;
  int next_id = 1;
  int64_t today_income = 0;
  std::vector<std::string> unlocked{"d1"};
  Ledger ledger;

  friend bool operator==(const CompanyState&, const CompanyState&) = default;
};

}  // namespace nw
