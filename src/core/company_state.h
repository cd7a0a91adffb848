// The company as the save file holds it: every field declared once. The game
// derives from it; its keys and their rules are described with every other
// record's (descriptions.h), a load and a new company replace it whole, and
// tests compare it whole.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bounds.h"
#include "ledger.h"
#include "records.h"

namespace nw {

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
