#include "scratch.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace nw::test {

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

Exited run_program(const std::string& program, const std::vector<std::string>& args,
                    const ScratchDir& home,
                    const std::map<std::string, std::optional<std::string>>& env) {
  ScratchDir capture;
  const std::string out_path = capture.file("out");
  const std::string err_path = capture.file("err");
  const std::string home_dir = (home.path() / "home").string();
  std::filesystem::create_directories(home_dir);

  std::vector<std::string> argv_text{program};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);

  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("cannot start the runner");
  if (pid == 0) {
    const int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) ::_exit(127);
    ::setenv("HOME", home_dir.c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home_dir + "/.local/share").c_str(), 1);
    ::unsetenv("BUS_SAVE");
    for (const auto& [name, value] : env) {
      if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) throw std::runtime_error("lost the runner");
  }
  Exited o;
  o.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  o.out = read_text(out_path);
  o.err = read_text(err_path);
  return o;
}

}  // namespace nw::test
