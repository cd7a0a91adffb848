// The save file as a file: its lock, reading it whole, writing it so that a
// crash never leaves half a company, tidying up after a write that was cut
// short, and keeping a file aside that could not be read as a company. What
// the text holds is save_file.cpp's business.
//
// Beside a save "save.json" the game makes only these names, and touches no
// other file of the folder:
//   .save.json.nuriwheel-lock          the lock of the one process writing it
//   .save.json.nuriwheel-tmp-XXXXXX    a new text on its way in
//   save.json.broken, save.json.broken-2, ...   unreadable files, kept
// A temporary file left by a write cut short after its last byte holds the
// newest company: it is taken up, never removed while it may be the newest.
// A save name too long to carry these additions gives them a shortened stem
// (its first part and a hash of the whole name), so any name a folder can
// hold can be saved.
//
// A save reached through a symbolic link is the file the link leads to: it is
// read there, written there (the link stays a link) and locked beside it. A
// hard link is another name of the same file with a lock of its own beside
// it, so the lock also holds the file itself: a second process on any of its
// names finds the company taken. (The first save replaces the file, and the
// other name keeps the company as it was then.)
#pragma once

#include <sys/types.h>
#include <time.h>

#include <string>
#include <vector>

namespace nw {

// The names the game makes beside the save named `save_name` (a file name,
// no folder). `n` counts kept files from 1.
std::string save_lock_name(const std::string& save_name);
std::string save_temp_prefix(const std::string& save_name);
std::string save_kept_name(const std::string& save_name, int n);

// The file `path` names once symbolic links are followed (a link that leads
// nowhere yet names the file a save would create there). Empty, with errno
// set, when the links go round in a circle.
std::string save_target(const std::string& path);

// What stands at `path` when it is something other than a regular file the
// game could read and replace ("a folder", "a pipe", "a device", "a socket",
// or links that go round in a circle); empty when it is a file or nothing yet.
std::string save_path_refusal(const std::string& path);

// The one lock every process of the game takes before it writes a save: the
// game's window and the headless runner alike. An advisory lock (flock) on a
// hidden file beside the save and on the save file found there, so the system
// releases it when the process ends, however it ends.
class SaveLock {
 public:
  enum State { held, busy, unavailable };

  // Tries once, without waiting. `busy`: another process (or another lock of
  // this one) holds it. `unavailable`: the lock file cannot be made there (no
  // such folder, a read-only disk), and then the save cannot be written
  // either.
  static SaveLock take(const std::string& save_path);

  SaveLock() = default;
  SaveLock(SaveLock&& other) noexcept;
  SaveLock& operator=(SaveLock&& other) noexcept;
  SaveLock(const SaveLock&) = delete;
  SaveLock& operator=(const SaveLock&) = delete;
  ~SaveLock();

  State state() const { return state_; }
  bool is_held() const { return fd_ >= 0; }
  // The save path it was taken for, as given.
  const std::string& save_path() const { return save_path_; }
  // Why it is unavailable, and the system's error number of the call that failed.
  const std::string& why() const { return why_; }
  int error() const { return error_; }
  // After a write has put a new file at `target`: that file is held too.
  void lock_written(const std::string& target);
  void release();

 private:
  bool lock_save_file(const std::string& target);

  int fd_ = -1;
  int file_fd_ = -1;     // the save file itself as it was found, when there was one
  int written_fd_ = -1;  // the file the last write put there
  State state_ = unavailable;
  std::string save_path_;
  std::string file_;
  std::string why_;
  int error_ = 0;
};

// What reading the save found.
struct SaveRead {
  enum Kind {
    missing,  // nothing there yet: a first start
    refused,  // not a regular file (a folder, a pipe, a device): left alone
    failed,   // a regular file that could not be read (`why` says how)
    found,    // a regular file, read whole into `text`
  };
  Kind kind = missing;
  std::string text;
  std::string why;
  // The game's temporary file the text was taken from, when a write cut short
  // left a company there newer than the save (or beside a save that is not
  // one); empty when the text is the save's.
  std::string temp;
  // Then: the save itself stands there and is no company (it is to be kept).
  bool save_unreadable = false;
  // Temporary files of the game kept aside under kept names: complete texts
  // that may be the newest but are no company.
  std::vector<std::string> kept;
};

// What a text left in one of the game's temporary files is: cut short, a
// whole text that is no company, or a company.
enum class LeftText { torn, other, company };
using LeftTextJudge = LeftText (*)(const std::string& text);

// Why a save did not reach the disk, in the terms the player is told.
enum class SaveError {
  none,
  no_space,             // the disk (or the player's share of it) is full
  not_allowed,          // the folder cannot be written: permissions, a read-only disk
  not_a_file,           // a folder, a pipe or a device stands at the save path
  open_elsewhere,       // another process of the game holds the save's lock
  unreadable_in_place,  // an unreadable file there could not yet be moved aside
  other,
};

struct SaveWrite {
  SaveError error = SaveError::none;
  std::string why;   // for standard error
  std::string kept;  // an unreadable file moved aside on the way, when one was
  bool ok() const { return error == SaveError::none; }
};

// The system calls through which the save's bytes pass. Tests put a failing
// one in to stand for a disk that breaks; nothing else changes them.
struct SaveIoCalls {
  ssize_t (*read)(int fd, void* buf, size_t n);
  ssize_t (*write)(int fd, const void* buf, size_t n);
};
SaveIoCalls& save_io_calls();

// The file side of one game's save: the lock it holds for its run, and what
// it remembers between the save points (a failure going on, an unreadable
// file it must not write over).
class SaveFiles {
 public:
  SaveFiles() = default;
  // A copy of a game (a benchmark's, a test's) remembers what this one does
  // but holds no lock: one process, one lock.
  SaveFiles(const SaveFiles& other);
  SaveFiles& operator=(const SaveFiles& other);

  // Takes the save's lock and holds it until another path is locked or this
  // object goes; when it cannot be had now, the first write that can take it
  // keeps it. Without a lock asked for, each read, keep and write below takes
  // it for its own moment only.
  SaveLock::State lock(const std::string& save_path);
  bool holds(const std::string& save_path) const;

  // Reads the save whole. Never blocks on a pipe, never throws. When no
  // other process holds the lock, the game's own temporary files beside it,
  // left by writes that were cut short, are settled as `judge` finds them:
  // the newest company among those newer than the save, or than a save that
  // is no company, is read instead of the save and stays until the next
  // write has put a company in place; a whole text that is no company is
  // kept aside; what was cut short, or is older than the save, is removed.
  SaveRead read(const std::string& save_path, LeftTextJudge judge);

  // Moves an unreadable save aside under the first free kept name, never
  // replacing one; the kept file's path, or empty with the reason in `why`.
  // A file that cannot be moved now is remembered: no write replaces it, and
  // each write tries again to move it first.
  std::string keep_unreadable(const std::string& save_path, std::string& why);

  // Replaces the save by `text` through a temporary file beside it: after
  // this either the whole new text is in place or the old file is as it was.
  // Refuses at once what is not a regular file, and a save whose lock another
  // process holds.
  SaveWrite write(const std::string& save_path, const std::string& text);

  // Whether the last write failed, and why; the game tells the player when
  // this begins and when it ends.
  bool failing = false;
  SaveError last_error = SaveError::none;
  // Where the unreadable file the last read found was kept ("" when there
  // was none, or it still stands in place).
  std::string last_kept;
  // Saves that reached the disk.
  long writes = 0;

 private:
  SaveLock lock_;
  std::string wanted_;    // the save path lock() was asked for
  std::string in_place_;  // a save path whose unreadable file still stands there
  std::string taken_up_;  // a temporary file read as the company, until a write replaces it
  std::string taken_up_for_;  // the save path it stands for

  void settle_temps(const std::string& save_path, const std::string& target,
                    const struct timespec& save_written, LeftTextJudge judge, SaveRead& r);
};

}  // namespace nw
