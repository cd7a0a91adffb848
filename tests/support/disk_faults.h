// Disks that fail, for the save file's tests: a failing read or write call
// put in where the save's bytes pass, and a small disk that really fills up
// or turns read-only.
//
// SmallDisk: a file system of its own (tmpfs) mounted on a scratch folder. It lives in a mount
// namespace of this process's own, so nothing outside sees it and it goes
// with the process; the processes the test starts afterwards share it.
// Mounting needs the right to (root here); without it `ready()` is false and
// `why_not()` says why, and the test skips.
#pragma once

#include <cstddef>
#include <string>

#include "save_io.h"
#include "scratch_dir.h"

namespace nw::test {

// The save's read or write call fails with `error` while this lives.
class FailingCall {
 public:
  enum Which { read, write };
  FailingCall(Which which, int error);
  ~FailingCall();
  FailingCall(const FailingCall&) = delete;
  FailingCall& operator=(const FailingCall&) = delete;

 private:
  SaveIoCalls saved_;
};

class SmallDisk {
 public:
  explicit SmallDisk(size_t bytes = 256 * 1024);
  ~SmallDisk();
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool ready() const { return ready_; }
  const std::string& why_not() const { return why_not_; }
  std::string file(const std::string& name) const { return dir_.file(name); }
  const std::filesystem::path& path() const { return dir_.path(); }

  // Takes every free byte with a filler file, or gives them back.
  void fill();
  void free_space();
  // Mounts the disk again read-only, or writable.
  bool set_read_only(bool read_only);

 private:
  ScratchDir dir_;
  bool ready_ = false;
  std::string why_not_;
};

}  // namespace nw::test
