// Arbitrary bytes as a save file. Whatever loads must save and load again to the
// same company.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "game.h"
#include "soundness.h"

namespace {

std::string scratch(const char* name) {
  static const std::string dir = [] {
    std::string d = "/tmp/nuriwheel-fuzz-" + std::to_string(::getpid());
    std::string cmd = "mkdir -p " + d;
    if (std::system(cmd.c_str()) != 0) std::abort();
    return d;
  }();
  return dir + "/" + name;
}

// Every field of the company but the log, which the load stamps with a line.
void same_company(const nw::Game& a, const nw::Game& b) {
  nw::CompanyState first = a;
  nw::CompanyState again = b;
  first.logs.clear();
  again.logs.clear();
  const bool same = first == again && a.logs.size() + 1 >= b.logs.size();
  if (!same) {
    std::fprintf(stderr, "a saved and loaded company differs from the one saved\n");
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string first = scratch("save.json");
  {
    std::ofstream f(first, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  std::ostringstream out;
  nw::Game a(first);
  a.out = &out;
  if (!a.load_game()) {
    // The game keeps every unreadable file; this one is the fuzzer's.
    std::remove((first + ".broken").c_str());
    return 0;
  }

  const std::string second = scratch("again.json");
  a.save_path = second;
  if (!a.save_game()) std::abort();
  nw::Game b(second);
  b.out = &out;
  if (!b.load_game()) {
    std::fprintf(stderr, "a company the game saved does not load again\n");
    std::abort();
  }
  same_company(a, b);
  if (const auto fault = nw::company_fault(b)) {
    std::fprintf(stderr, "a loaded company is not sound: %s\n", fault->c_str());
    std::abort();
  }

  // What loads, plays: a day of its clock keeps the rules after every minute.
  b.save_path.clear();
  nw::SoundnessCheck check;
  for (int i = 0; i < 1440; ++i) {
    b._step_minute();
    if (const auto fault = check.company_fault(b)) {
      std::fprintf(stderr, "minute %d of a loaded company broke a rule: %s\n", i + 1,
                   fault->c_str());
      std::abort();
    }
  }
  return 0;
}
