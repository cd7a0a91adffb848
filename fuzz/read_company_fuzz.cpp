// Arbitrary bytes as the text of a save, read in memory. Whatever is read as a
// company must be sound, need no mend when written and read again, and come
// back the same.
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "save_file.h"
#include "soundness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const nw::LoadedCompany first =
      nw::read_company(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!first.company) return 0;
  if (const auto fault = nw::company_fault(*first.company)) {
    std::fprintf(stderr, "a loaded company is not sound: %s\n", fault->c_str());
    std::abort();
  }
  const nw::LoadedCompany again = nw::read_company(nw::company_text(*first.company));
  if (!again.company || !again.mends.empty() || !(*again.company == *first.company)) {
    std::fprintf(stderr, "a company written and read again differs: %s\n",
                 again.company ? (again.mends.empty() ? "values" : again.mends.front().c_str())
                               : again.fault.c_str());
    std::abort();
  }
  return 0;
}
