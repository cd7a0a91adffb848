// The save file's text and the company it holds, apart from any file: what
// the loader makes of a text, and the text a save writes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "company_state.h"

namespace nw {

// Far beyond anything the game writes (a grown company of fifty buses and
// two hundred contracts is a few hundred kilobytes, its longest text a log
// line), and small enough that a crafted file costs little to refuse.
inline constexpr size_t SAVE_MAX_BYTES = 16u << 20;
inline constexpr size_t SAVE_MAX_LIST = 10'000;  // entries of one list or record
inline constexpr size_t SAVE_MAX_DEPTH = 16;     // the game's records nest 5 deep

// What a text is as a company: the company, with the mends it needed, or the
// reason it is none (not JSON, a missing key, a wrong type, too large).
struct LoadedCompany {
  std::optional<CompanyState> company;
  std::vector<std::string> mends;  // one line each, naming the record and the field
  std::string fault;
};
LoadedCompany read_company(std::string_view text);

// The text save_game writes of a company.
std::string company_text(const CompanyState& s);

}  // namespace nw
