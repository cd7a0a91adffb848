// The requests to stop that come from outside as signals: SIGTERM (shutdown,
// logout, `kill`), SIGINT (Ctrl+C) and SIGHUP (the terminal closed). The
// handler does nothing but note the signal and write one byte to a pipe; the
// game reads that pipe from its event loop, the runner looks at the note
// between two minutes, and each saves the company and quits in its own time.
//
// A second signal of the same kind, while the first is still being handled,
// ends the process at once as the system would: a company stuck in a save is
// not a reason to ignore the player twice.
#pragma once

namespace nw::platform {

class StopSignals {
 public:
  // Installs the handlers. One object at a time.
  StopSignals();
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // The pipe's reading end: readable once a signal came (for a
  // QSocketNotifier). Non-blocking.
  int fd() const;
  // The first signal that came, or 0.
  int caught() const;
  // Empties the pipe; returns caught().
  int drain();

  // The exit status of a process that stopped for `signal`: 128 + its
  // number, as a shell reports a process the signal ended.
  static int exit_status(int signal) { return 128 + signal; }
};

}  // namespace nw::platform
