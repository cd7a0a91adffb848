// What the runner's tests share: a scratch folder removed afterwards, and a
// way to run the built runner with chosen arguments and environment.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace nw::test {

// A fresh folder under the system's temporary directory, removed with
// everything in it when the object goes.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }
  // Writes `text` to the file `name` in the folder and returns its path.
  std::string write(const std::string& name, const std::string& text) const;

 private:
  std::filesystem::path path_;
};

std::string read_text(const std::string& path);
std::vector<std::string> lines_of(const std::string& text);

struct Outcome {
  int status = -1;  // the exit status, or -1 when the process did not exit by itself
  std::string out;  // standard output
  std::string err;  // standard error
};

// Runs `program` with `args`. The child's HOME and XDG_DATA_HOME point into
// `home` and BUS_SAVE is unset, so no run can reach the user's own save;
// `env` then sets (a value) or unsets (nullopt) further variables.
Outcome run_program(const std::string& program, const std::vector<std::string>& args,
                    const ScratchDir& home,
                    const std::map<std::string, std::optional<std::string>>& env = {});

}  // namespace nw::test
