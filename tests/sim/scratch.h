// What the runner's tests share: a scratch folder removed afterwards, and a
// way to run the built runner with chosen arguments and environment.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "scratch_dir.h"

namespace nw::test {

std::vector<std::string> lines_of(const std::string& text);

struct Exited {
  int status = -1;  // the exit status, or -1 when the process did not exit by itself
  std::string out;  // standard output
  std::string err;  // standard error
};

// Runs `program` with `args`. The child's HOME and XDG_DATA_HOME point into
// `home` and BUS_SAVE is unset, so no run can reach the user's own save;
// `env` then sets (a value) or unsets (nullopt) further variables.
Exited run_program(const std::string& program, const std::vector<std::string>& args,
                    const ScratchDir& home,
                    const std::map<std::string, std::optional<std::string>>& env = {});

}  // namespace nw::test
