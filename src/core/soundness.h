// What a sound company is: the rules every company the game plays must keep
// between any two minutes. The runner checks them after every minute; the
// loader mends what a file breaks of them before the company is taken over.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "company_state.h"

namespace nw {

class Game;

// The first broken rule, named with the record it was found in, or nothing
// when the company is sound.
std::optional<std::string> company_fault(const CompanyState& s);
// The same, and a speed the clock knows.
std::optional<std::string> game_fault(const Game& g);

// The same checks, kept for checking one company after every minute of a long
// run: the lists the rules are checked with stay between the checks, so that a
// sound company costs no allocation once they have grown to its size. A fault
// is reported in the words of the functions above.
class SoundnessCheck {
 public:
  SoundnessCheck();
  ~SoundnessCheck();
  SoundnessCheck(const SoundnessCheck&) = delete;
  SoundnessCheck& operator=(const SoundnessCheck&) = delete;

  std::optional<std::string> company_fault(const CompanyState& s);
  std::optional<std::string> game_fault(const Game& g);

  struct Lists;

 private:
  std::unique_ptr<Lists> lists_;
};

// Brings a company read from a file back within the rules: values clamped into
// their ranges, links that lead nowhere unset, duplicates merged, records
// numbered anew where two share a number. One line for each mend, naming the
// record and the field; a company that needed none gets none.
std::vector<std::string> mend_company(CompanyState& s);

}  // namespace nw
