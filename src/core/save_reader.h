// The save's text read straight into a company, token by token, by the
// records' descriptions (descriptions.h): no tree of the text is built. What
// the company breaks of the rules is the mend's (soundness.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "company_state.h"

namespace nw {

struct TextRead {
  bool read = false;
  // Why the text is no company: not JSON, past a limit, a missing key, a
  // value of the wrong type, a text that names no row of the catalogue.
  std::string fault;
  // The entries of lists the day's end fills again (offers, candidates) that
  // could not be read, each said; the company is read without them.
  std::vector<std::string> dropped;
};

// Reads `text` into `into`, which must be a company as it is made.
TextRead read_company_text(std::string_view text, CompanyState& into);

}  // namespace nw
