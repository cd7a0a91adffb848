// What the runner's tests share: a scratch folder removed afterwards, and a
// way to run the built runner with chosen arguments and environment, to the
// end or in the background.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "scratch_dir.h"

namespace nw::test {

std::vector<std::string> lines_of(const std::string& text);

struct Exited {
  int status = -1;  // the exit status, or -1 when the process did not exit by itself
  int signal = 0;   // the signal that ended it, when one did
  std::string out;  // standard output
  std::string err;  // standard error
};

using Env = std::map<std::string, std::optional<std::string>>;

// A program started in the background; waited for when it goes.
class Running {
 public:
  Running(const std::string& program, const std::vector<std::string>& args,
          const ScratchDir& home, const Env& env = {});
  ~Running();
  Running(const Running&) = delete;
  Running& operator=(const Running&) = delete;

  pid_t pid() const { return pid_; }
  void signal(int sig) const;
  // Waits for the end and collects what it wrote.
  Exited wait();
  // What it has written to standard error so far.
  std::string err_so_far() const;

 private:
  ScratchDir capture_;
  pid_t pid_ = -1;
  std::optional<Exited> done_;
};

// Waits until the file at `path` is there and its time differs from
// `before` (nothing for a file not there yet), at most `seconds`: however slow
// the machine, a program started in the background gets going first.
void wait_for_change(const std::string& path, std::filesystem::file_time_type before = {},
                     int seconds = 30);

// Runs `program` with `args` to its end. The child's HOME and XDG_DATA_HOME
// point into `home` and BUS_SAVE is unset, so no run can reach the user's own
// save; `env` then sets (a value) or unsets (nullopt) further variables. A
// run still going after ten minutes is ended (status -1).
Exited run_program(const std::string& program, const std::vector<std::string>& args,
                   const ScratchDir& home, const Env& env = {});

}  // namespace nw::test
