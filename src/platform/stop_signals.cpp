/*
 * Turns the first stop signal into a process-wide note plus a byte in a pipe, so an event loop can
 * wait on the descriptor while a plain loop polls the note.
 */
#include "stop_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>

namespace nw::platform {

namespace {

constexpr std::array<int, 3> STOP_SIGNALS{SIGTERM, SIGINT, SIGHUP};

volatile std::sig_atomic_t g_caught = 0;
int g_pipe[2] = {-1, -1};
struct sigaction g_before[STOP_SIGNALS.size()];

void on_signal(int signal) {
  // The write may change errno, which the interrupted code could be about to read.
  const int saved_errno = errno;
  if (g_caught == 0) g_caught = signal;
  const char byte = static_cast<char>(signal);
  // Full or closed, the note above is enough.
  (void)!::write(g_pipe[1], &byte, 1);
  errno = saved_errno;
}

}  // namespace

StopSignals::StopSignals() {
  g_caught = 0;
  // Without a pipe both ends are -1: the handler's write fails, but the note still works.
  if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) g_pipe[0] = g_pipe[1] = -1;
  struct sigaction sa {};
  sa.sa_handler = on_signal;
  sigemptyset(&sa.sa_mask);
  // Interrupted calls go on; the handler resets itself, so the same signal
  // again ends the process.
  sa.sa_flags = SA_RESTART | SA_RESETHAND;
  for (size_t i = 0; i < STOP_SIGNALS.size(); ++i) ::sigaction(STOP_SIGNALS[i], &sa, &g_before[i]);
}

StopSignals::~StopSignals() {
  // The old handlers return first, so on_signal cannot write to a descriptor already closed.
  for (size_t i = 0; i < STOP_SIGNALS.size(); ++i)
    ::sigaction(STOP_SIGNALS[i], &g_before[i], nullptr);
  for (int& fd : g_pipe) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
}

int StopSignals::fd() const {
  return g_pipe[0];
}

int StopSignals::caught() const {
  return g_caught;
}

int StopSignals::drain() {
  char buf[64];
  while (g_pipe[0] >= 0 && ::read(g_pipe[0], buf, sizeof buf) > 0) {
  }
  return g_caught;
}

}  // namespace nw::platform
