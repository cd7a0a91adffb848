/*
 * Makes saving fail in two ways. FailingCall swaps an entry in the shared save_io_calls() table
 * for a function that only sets errno and returns -1. SmallDisk mounts a tmpfs of limited size on
 * its scratch folder, after the process has once moved into its own mount namespace; if either
 * step fails, ready_ stays false and why_not_ keeps the reason.
 */
#include "disk_faults.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace nw::test {

namespace {

constexpr const char* FILLER = ".filler";

// Once per process: a mount namespace of its own whose mounts stay private.
bool own_mount_namespace(std::string& why) {
  // -1 is not tried yet, 0 failed, 1 done; later calls repeat the first result and its reason.
  static int done = -1;
  static std::string failure;
  if (done < 0) {
    if (::unshare(CLONE_NEWNS) != 0) {
      failure = std::string("no mount namespace of its own: ") + std::strerror(errno);
      done = 0;
    } else if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      failure = std::string("mounts cannot be made private: ") + std::strerror(errno);
      done = 0;
    } else {
      done = 1;
    }
  }
  why = failure;
  return done == 1;
}

std::string size_option(size_t bytes) {
  return "size=" + std::to_string(bytes) + ",mode=0755";
}

// Carries the error to the two functions below, whose signatures have no room for it; the
// FailingCall made last sets it.
int g_error = 0;

ssize_t failing_read(int, void*, size_t) {
  errno = g_error;
  return -1;
}

ssize_t failing_write(int, const void*, size_t) {
  errno = g_error;
  return -1;
}

}  // namespace

FailingCall::FailingCall(Which which, int error) : saved_(save_io_calls()) {
  g_error = error;
  if (which == read) save_io_calls().read = failing_read;
  if (which == write) save_io_calls().write = failing_write;
}

FailingCall::~FailingCall() {
  // Puts the whole table back, so nested objects must go in reverse order of their making.
  save_io_calls() = saved_;
}

SmallDisk::SmallDisk(size_t bytes) {
  if (!own_mount_namespace(why_not_)) return;
  const std::string options = size_option(bytes);
  if (::mount("nuriwheel-test", dir_.path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
              options.c_str()) != 0) {
    why_not_ = std::string("cannot mount a small disk: ") + std::strerror(errno);
    return;
  }
  ready_ = true;
}

// Runs before dir_ is destroyed, so the folder is unmounted before it is removed; MNT_DETACH works
// even with files still open.
SmallDisk::~SmallDisk() {
  if (ready_) ::umount2(dir_.path().c_str(), MNT_DETACH);
}

void SmallDisk::fill() {
  const int fd = ::open(file(FILLER).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return;
  std::vector<char> block(4096, 'x');
  // Halving from 4096 down to 1 fills the gaps that a larger block no longer fits into.
  for (size_t size = block.size(); size > 0; size /= 2) {
    while (::write(fd, block.data(), size) == static_cast<ssize_t>(size)) {
    }
  }
  ::close(fd);
}

void SmallDisk::free_space() {
  ::unlink(file(FILLER).c_str());
}

bool SmallDisk::set_read_only(bool read_only) {
  if (!ready_) return false;
  // A remount replaces the flags, so nosuid and nodev are given again to keep them.
  const unsigned long flags = MS_REMOUNT | MS_NOSUID | MS_NODEV | (read_only ? MS_RDONLY : 0);
  return ::mount(nullptr, dir_.path().c_str(), nullptr, flags, nullptr) == 0;
}

}  // namespace nw::test
