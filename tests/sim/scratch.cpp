/*
 * Runs a program as a child process in a home folder of the test's choosing and gathers how it
 * ended and what it wrote. The constructor forks, points both output streams at files in a capture
 * folder and executes the program. wait reaps the child, reads those files back and keeps the
 * result, which the destructor checks to see whether there is still a child to kill.
 */
#include "scratch.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace nw::test {

namespace {

// However a run goes wrong (a save that blocks, a loop), the test ends.
constexpr unsigned RUN_LIMIT_SECONDS = 600;

}  // namespace

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

Running::Running(const std::string& program, const std::vector<std::string>& args,
                 const ScratchDir& home, const Env& env) {
  const std::string out_path = capture_.file("out");
  const std::string err_path = capture_.file("err");
  const std::string home_dir = (home.path() / "home").string();
  std::filesystem::create_directories(home_dir);

  // argv holds pointers into these strings, so the vector must be complete before they are taken.
  std::vector<std::string> argv_text{program};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);

  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("cannot start the program");
  if (pid_ == 0) {
    const int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // The child leaves by _exit, so it neither returns into the test nor flushes the test's
    // buffered output a second time.
    if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) ::_exit(127);
    ::setenv("HOME", home_dir.c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home_dir + "/.local/share").c_str(), 1);
    ::unsetenv("BUS_SAVE");
    // Applied last, so a caller can override the home folder or put BUS_SAVE back.
    for (const auto& [name, value] : env) {
      if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
    // The test's own handlers and blocked signals are not the program's.
    sigset_t none;
    // A signal mask outlives execv, and so does the alarm set below.
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::alarm(RUN_LIMIT_SECONDS);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
}

Running::~Running() {
  if (!done_) {
    signal(SIGKILL);
    wait();
  }
}

void Running::signal(int sig) const {
  // To kill, 0 or -1 would mean a whole group of processes.
  if (pid_ > 0) ::kill(pid_, sig);
}

Exited Running::wait() {
  // A child can be reaped only once, so later calls get the kept result.
  if (done_) return *done_;
  int status = 0;
  while (::waitpid(pid_, &status, 0) < 0) {
    if (errno != EINTR) throw std::runtime_error("lost the program");
  }
  Exited o;
  // An exit with 3 gives status 3 and signal 0; a SIGKILL gives -1 and 9.
  o.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  o.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  o.out = read_text(capture_.file("out"));
  o.err = read_text(capture_.file("err"));
  done_ = o;
  return o;
}

std::string Running::err_so_far() const {
  return read_text(capture_.file("err"));
}

void wait_for_change(const std::string& path, std::filesystem::file_time_type before,
                     int seconds) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < give_up) {
    // With an error code, a file not there yet is polled again instead of throwing.
    std::error_code ec;
    const auto t = std::filesystem::last_write_time(path, ec);
    if (!ec && t != before) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

Exited run_program(const std::string& program, const std::vector<std::string>& args,
                   const ScratchDir& home, const Env& env) {
  return Running(program, args, home, env).wait();
}

}  // namespace nw::test
