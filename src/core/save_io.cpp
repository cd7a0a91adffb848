#include "save_io.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>

#include "save_file.h"

namespace nw {

namespace {

// The longest file name the folders the game saves into take.
constexpr size_t NAME_MAX_BYTES = 255;
constexpr const char* TEMP_MARK = ".nuriwheel-tmp-";
constexpr const char* LOCK_MARK = ".nuriwheel-lock";
constexpr const char* KEPT_MARK = ".broken";
constexpr int MKSTEMP_TAIL = 6;  // the "XXXXXX" a temporary name ends in
// The most any name takes on top of the save's: a hidden dot, the temporary
// mark and its six random characters. Kept names, ".broken-" and a number,
// stay below it.
constexpr size_t LONGEST_ADDITION = 1 + std::char_traits<char>::length(TEMP_MARK) + MKSTEMP_TAIL;
constexpr size_t STEM_MAX = NAME_MAX_BYTES - LONGEST_ADDITION;
// Past this many kept files something else is wrong; the game stops adding.
constexpr int KEPT_MAX = 9999;
// Symbolic links followed before the path counts as a circle, as the system counts.
constexpr int LINK_HOPS_MAX = 40;

std::string errno_text(int e) {
  return std::strerror(e);
}

uint64_t fnv1a(const std::string& s) {
  uint64_t h = 14695981039346656037ull;
  for (unsigned char c : s) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

// The save's name, or for a name too long to take the game's additions its
// first part, cut between two characters, and a hash of the whole.
std::string stem(const std::string& name) {
  if (name.size() <= STEM_MAX) return name;
  char hash[18];
  std::snprintf(hash, sizeof hash, "~%016llx", static_cast<unsigned long long>(fnv1a(name)));
  size_t keep = STEM_MAX - (sizeof hash - 1);
  while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
  return name.substr(0, keep) + hash;
}

std::string dir_of(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string name_of(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// `name` in the folder of `target`, spelled as `target` spells its folder.
std::string beside(const std::string& target, const std::string& name) {
  const auto slash = target.rfind('/');
  return slash == std::string::npos ? name : target.substr(0, slash + 1) + name;
}

void sync_dir(const std::string& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  // Some file systems cannot sync a directory; the rename itself has happened.
  (void)::fsync(fd);
  ::close(fd);
}

SaveError error_of(int e) {
  switch (e) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return SaveError::no_space;
    case EACCES:
    case EPERM:
    case EROFS:
    case ENOENT:
    case ENOTDIR: return SaveError::not_allowed;
    case EISDIR: return SaveError::not_a_file;
    default: return SaveError::other;
  }
}

SaveWrite failure(SaveError error, std::string why) {
  SaveWrite w;
  w.error = error;
  w.why = std::move(why);
  return w;
}

const char* kind_of(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a pipe";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

bool write_all(int fd, const std::string& text) {
  const char* p = text.data();
  size_t left = text.size();
  while (left > 0) {
    const ssize_t n = save_io_calls().write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {
      errno = ENOSPC;  // a write that takes nothing and says nothing: the disk has no room
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

// Writes `text` to `target` through a temporary file in the same folder.
// Either the whole new text is in place afterwards, or the old file is as it
// was and the temporary file gone. `old_mode` is the replaced file's, if any.
SaveWrite write_atomically(const std::string& target, const std::string& text,
                           const struct stat* old) {
  std::string tmp = beside(target, save_temp_prefix(name_of(target)) + "XXXXXX");
  const int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
  if (fd < 0) {
    const int e = errno;
    return failure(error_of(e), "cannot create a file beside " + target + ": " + errno_text(e));
  }
  // The new file keeps the old one's permissions; a first save stays private
  // to the player, as the temporary file was created.
  if (old) (void)::fchmod(fd, old->st_mode & 07777);
  const char* step = nullptr;
  int e = 0;
  if (!write_all(fd, text)) {
    step = "write";
  } else if (::fsync(fd) != 0) {
    step = "flush";
  }
  if (step) e = errno;
  if (::close(fd) != 0 && !step) {
    step = "close";
    e = errno;
  }
  if (!step && ::rename(tmp.c_str(), target.c_str()) != 0) {
    step = "rename";
    e = errno;
  }
  if (step) {
    ::unlink(tmp.c_str());
    return failure(error_of(e),
                   std::string("save failed (") + step + ") for " + target + ": " + errno_text(e));
  }
  sync_dir(dir_of(target));
  return {};
}

// A temporary file of the game beside a save, and when it was last written.
struct LeftFile {
  std::string path;
  struct timespec written;
};

bool later(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

// The game's own temporary files of this save, newest first: what writes cut
// short (the process killed, the power gone) leave beside the save. Only
// regular files of the game's shape of name; a link or a folder so named is
// not the game's.
std::vector<LeftFile> own_temps(const std::string& target) {
  namespace fs = std::filesystem;
  const std::string prefix = save_temp_prefix(name_of(target));
  std::vector<LeftFile> found;
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(dir_of(target), ec)) {
    const std::string name = e.path().filename().string();
    if (name.size() != prefix.size() + MKSTEMP_TAIL || !name.starts_with(prefix)) continue;
    const bool temp_shape =
        std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                    [](unsigned char ch) { return std::isalnum(ch); });
    const std::string path = beside(target, name);
    struct stat st {};
    if (temp_shape && ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
      found.push_back({path, st.st_mtim});
  }
  std::sort(found.begin(), found.end(),
            [](const LeftFile& a, const LeftFile& b) { return later(a.written, b.written); });
  return found;
}

// Gives the file `from` the first kept name of the save `target` not yet
// taken; never replaces a file.
std::string move_aside(const std::string& from, const std::string& target, std::string& why) {
  const std::string name = name_of(target);
  for (int n = 1; n <= KEPT_MAX; ++n) {
    const std::string kept = beside(target, save_kept_name(name, n));
    // A second name for the file, refused when the name is taken; then the
    // first name goes. Where the file system has no such names, a rename
    // after a look: the lock keeps the game's other processes out meanwhile.
    if (::link(from.c_str(), kept.c_str()) == 0) {
      if (::unlink(from.c_str()) != 0) {
        const int e = errno;
        ::unlink(kept.c_str());
        why = "cannot move it: " + errno_text(e);
        return {};
      }
    } else if (errno == EEXIST) {
      continue;
    } else if (errno == EPERM || errno == EOPNOTSUPP || errno == ENOSYS || errno == EMLINK) {
      struct stat st {};
      if (::lstat(kept.c_str(), &st) == 0) continue;
      if (::rename(from.c_str(), kept.c_str()) != 0) {
        why = "cannot move it: " + errno_text(errno);
        return {};
      }
    } else {
      why = "cannot move it: " + errno_text(errno);
      return {};
    }
    sync_dir(dir_of(target));
    return kept;
  }
  why = "every kept name up to " + save_kept_name(name, KEPT_MAX) + " is taken";
  return {};
}

// Reads the regular file `path` whole, bounded, and when it was last written.
SaveRead read_whole(const std::string& path, struct timespec* written) {
  SaveRead r;
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return r;  // missing
    r.kind = SaveRead::failed;
    r.why = "cannot be read: " + errno_text(errno);
    return r;
  }
  if (!S_ISREG(st.st_mode)) {
    r.kind = SaveRead::refused;
    r.why = std::string("it is ") + kind_of(st.st_mode);
    return r;
  }
  if (written) *written = st.st_mtim;
  // Without blocking: what is a regular file now may be a pipe by the time
  // it is opened.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW);
  if (fd < 0) {
    r.kind = SaveRead::failed;
    r.why = "cannot be read: " + errno_text(errno);
    return r;
  }
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    r.kind = SaveRead::refused;
    r.why = "it is not a regular file";
    return r;
  }
  // Larger than any company: refused before a byte is read, and again should
  // it grow while it is read.
  const auto too_large = [&r, fd] {
    ::close(fd);
    r.text.clear();
    r.kind = SaveRead::failed;
    r.why = "it is larger than " + std::to_string(SAVE_MAX_BYTES) + " bytes";
    return r;
  };
  if (static_cast<uint64_t>(std::max<off_t>(st.st_size, 0)) > SAVE_MAX_BYTES) return too_large();
  r.text.reserve(static_cast<size_t>(std::max<off_t>(st.st_size, 0)));
  char buf[1 << 16];
  for (;;) {
    const ssize_t n = save_io_calls().read(fd, buf, sizeof buf);
    if (n > 0) {
      r.text.append(buf, static_cast<size_t>(n));
      if (r.text.size() > SAVE_MAX_BYTES) return too_large();
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      const int e = errno;
      ::close(fd);
      r.kind = SaveRead::failed;
      r.text.clear();
      r.why = "cannot be read: " + errno_text(e);
      return r;
    }
  }
  ::close(fd);
  r.kind = SaveRead::found;
  return r;
}

}  // namespace

std::string save_lock_name(const std::string& save_name) {
  return "." + stem(save_name) + LOCK_MARK;
}

std::string save_temp_prefix(const std::string& save_name) {
  return "." + stem(save_name) + TEMP_MARK;
}

std::string save_kept_name(const std::string& save_name, int n) {
  std::string kept = stem(save_name) + KEPT_MARK;
  if (n > 1) kept += "-" + std::to_string(n);
  return kept;
}

std::string save_target(const std::string& path) {
  std::string p = path;
  for (int hops = 0; hops <= LINK_HOPS_MAX; ++hops) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
    std::string to(PATH_MAX, '\0');
    const ssize_t n = ::readlink(p.c_str(), to.data(), to.size());
    if (n < 0) return p;  // gone meanwhile: the path itself is what there is
    if (static_cast<size_t>(n) == to.size()) break;  // longer than any path the system takes
    to.resize(static_cast<size_t>(n));
    p = to.starts_with('/') ? to : beside(p, to);
  }
  errno = ELOOP;
  return {};
}

std::string save_path_refusal(const std::string& path) {
  const std::string target = save_target(path);
  if (target.empty()) return "symbolic links that go round in a circle";
  struct stat st {};
  if (::lstat(target.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return {};
  return kind_of(st.st_mode);
}

SaveIoCalls& save_io_calls() {
  static SaveIoCalls calls{::read, ::write};
  return calls;
}

// ---- the lock ----

SaveLock SaveLock::take(const std::string& save_path) {
  SaveLock l;
  l.save_path_ = save_path;
  const std::string target = save_target(save_path);
  if (target.empty()) {
    l.why_ = "the links of " + save_path + " go round in a circle";
    l.error_ = ELOOP;
    return l;
  }
  l.file_ = beside(target, save_lock_name(name_of(target)));
  const auto fail = [&l](std::string why, int e) {
    l.why_ = std::move(why) + ": " + errno_text(e);
    l.error_ = e;
    return std::move(l);
  };
  for (int attempt = 0; attempt < 8; ++attempt) {
    int fd = ::open(l.file_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600);
    if (fd < 0 && (errno == EACCES || errno == EROFS)) {
      // An existing lock file on a disk that is read-only now still locks;
      // without one, the refusal to make it is the cause.
      const int refused = errno;
      fd = ::open(l.file_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY);
      if (fd < 0 && errno == ENOENT) errno = refused;
    }
    if (fd < 0) return fail("cannot make the lock " + l.file_, errno);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int e = errno;
      ::close(fd);
      if (e != EWOULDBLOCK) return fail("cannot lock " + l.file_, e);
      l.state_ = busy;
      return l;
    }
    // The holder before us removes the file as it lets go; a lock on the
    // file it removed locks nothing, so it must still be the file there.
    struct stat locked {
    }, there{};
    if (::fstat(fd, &locked) == 0 && ::lstat(l.file_.c_str(), &there) == 0 &&
        locked.st_dev == there.st_dev && locked.st_ino == there.st_ino) {
      l.fd_ = fd;
      l.state_ = held;
      if (!l.lock_save_file(target)) {
        l.release();
        l.state_ = busy;
      }
      return l;
    }
    ::close(fd);
  }
  return fail("the lock " + l.file_ + " keeps changing", EAGAIN);
}

// The save file under all its names: another process that has it by a hard
// link holds it. Only a regular file is opened (a device might answer an
// open); one that cannot be opened at all is locked by its name alone.
bool SaveLock::lock_save_file(const std::string& target) {
  struct stat st {};
  if (::lstat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return true;
  const int fd = ::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY);
  if (fd < 0) return true;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int e = errno;
    ::close(fd);
    return e != EWOULDBLOCK;
  }
  // The file found first stays locked for as long as the lock is held: any
  // other name of it holds the company as it was then. A later one replaces
  // the one before it.
  if (file_fd_ < 0) {
    file_fd_ = fd;
  } else {
    if (written_fd_ >= 0) ::close(written_fd_);
    written_fd_ = fd;
  }
  return true;
}

void SaveLock::lock_written(const std::string& target) {
  if (fd_ >= 0) (void)lock_save_file(target);
}

SaveLock::SaveLock(SaveLock&& other) noexcept {
  *this = std::move(other);
}

SaveLock& SaveLock::operator=(SaveLock&& other) noexcept {
  if (this != &other) {
    release();
    fd_ = std::exchange(other.fd_, -1);
    file_fd_ = std::exchange(other.file_fd_, -1);
    written_fd_ = std::exchange(other.written_fd_, -1);
    state_ = std::exchange(other.state_, unavailable);
    save_path_ = std::move(other.save_path_);
    file_ = std::move(other.file_);
    why_ = std::move(other.why_);
    error_ = other.error_;
  }
  return *this;
}

SaveLock::~SaveLock() {
  release();
}

void SaveLock::release() {
  for (int* fd : {&file_fd_, &written_fd_}) {
    if (*fd >= 0) ::close(std::exchange(*fd, -1));
  }
  if (fd_ < 0) return;
  // Removed while still held, so whoever opens the name next makes a new
  // file and sees no lock left behind.
  ::unlink(file_.c_str());
  ::close(fd_);
  fd_ = -1;
  state_ = unavailable;
}

// ---- the save's files ----

SaveFiles::SaveFiles(const SaveFiles& other)
    : failing(other.failing),
      last_error(other.last_error),
      last_kept(other.last_kept),
      writes(other.writes),
      in_place_(other.in_place_),
      taken_up_(other.taken_up_),
      taken_up_for_(other.taken_up_for_) {}  // nor does it want one

SaveFiles& SaveFiles::operator=(const SaveFiles& other) {
  if (this != &other) {
    failing = other.failing;
    last_error = other.last_error;
    last_kept = other.last_kept;
    writes = other.writes;
    in_place_ = other.in_place_;  // the lock stays: it is this object's own
    taken_up_ = other.taken_up_;
    taken_up_for_ = other.taken_up_for_;
  }
  return *this;
}

SaveLock::State SaveFiles::lock(const std::string& save_path) {
  wanted_ = save_path;
  if (holds(save_path)) return SaveLock::held;
  lock_.release();
  lock_ = SaveLock::take(save_path);
  return lock_.state();
}

bool SaveFiles::holds(const std::string& save_path) const {
  return lock_.is_held() && lock_.save_path() == save_path;
}

SaveRead SaveFiles::read(const std::string& save_path, LeftTextJudge judge) {
  last_kept.clear();
  const std::string target = save_target(save_path);
  if (target.empty()) {
    SaveRead r;
    r.kind = SaveRead::refused;
    r.why = "its symbolic links go round in a circle";
    return r;
  }
  SaveLock now;
  const bool locked = holds(save_path) || (now = SaveLock::take(save_path)).is_held();
  struct timespec written {};
  SaveRead r = read_whole(target, &written);
  // Another process's temporary file may be a write still going on.
  if (locked && r.kind != SaveRead::refused) settle_temps(save_path, target, written, judge, r);
  return r;
}

// The save stands when it is a company; a temporary file newer than it (or
// any, beside a save that is none) may hold the newest company.
void SaveFiles::settle_temps(const std::string& save_path, const std::string& target,
                             const struct timespec& save_written, LeftTextJudge judge,
                             SaveRead& r) {
  const std::vector<LeftFile> temps = own_temps(target);
  if (temps.empty()) return;
  const bool save_stands = r.kind == SaveRead::found && judge(r.text) == LeftText::company;
  taken_up_.clear();
  taken_up_for_ = save_path;
  for (const LeftFile& t : temps) {
    LeftText left = LeftText::torn;
    SaveRead text;
    if (!save_stands || later(t.written, save_written)) {
      text = read_whole(t.path, nullptr);
      // One that cannot be read now may be the newest: it stays for a later start.
      if (text.kind != SaveRead::found) continue;
      left = judge(text.text);
    }
    if (left == LeftText::company && taken_up_.empty()) {
      // The first, newest, company: read in the save's stead. The save is
      // replaced by the next write, and only then this file goes.
      r.save_unreadable = r.kind != SaveRead::missing && !save_stands;
      r.kind = SaveRead::found;
      r.text = std::move(text.text);
      r.why.clear();
      r.temp = t.path;
      taken_up_ = t.path;
    } else if (left == LeftText::other) {
      std::string why;
      const std::string kept = move_aside(t.path, target, why);
      if (!kept.empty()) r.kept.push_back(kept);
    } else {
      // Cut short, older than the save or than the company taken up.
      ::unlink(t.path.c_str());
    }
  }
}

std::string SaveFiles::keep_unreadable(const std::string& save_path, std::string& why) {
  const std::string target = save_target(save_path);
  std::string kept;
  if (target.empty()) {
    why = "its symbolic links go round in a circle";
  } else if (holds(save_path)) {
    kept = move_aside(target, target, why);
  } else if (SaveLock now = SaveLock::take(save_path); now.is_held()) {
    kept = move_aside(target, target, why);
  } else {
    why = now.state() == SaveLock::busy ? "another process of the game has it open" : now.why();
  }
  if (kept.empty()) {
    in_place_ = save_path;
  } else if (in_place_ == save_path) {
    in_place_.clear();
  }
  last_kept = kept;
  return kept;
}

SaveWrite SaveFiles::write(const std::string& save_path, const std::string& text) {
  const std::string target = save_target(save_path);
  if (target.empty()) {
    return failure(SaveError::not_a_file,
                   "the symbolic links of " + save_path + " go round in a circle");
  }
  struct stat st {};
  bool existed = ::lstat(target.c_str(), &st) == 0;
  if (existed && !S_ISREG(st.st_mode)) {
    return failure(SaveError::not_a_file,
                   target + " is " + kind_of(st.st_mode) + ", not a save; it is left alone");
  }
  SaveLock now;
  if (!holds(save_path)) {
    now = SaveLock::take(save_path);
    if (now.state() == SaveLock::busy) {
      return failure(SaveError::open_elsewhere,
                     "another process of the game has " + save_path + " open");
    }
    if (now.state() == SaveLock::unavailable) return failure(error_of(now.error()), now.why());
    // A game that could not lock its save at the start (no folder yet) holds
    // the lock from the first save that can take it.
    if (wanted_ == save_path) lock_ = std::move(now);
  }
  SaveWrite done;
  if (in_place_ == save_path && existed) {
    std::string why;
    done.kept = move_aside(target, target, why);
    if (done.kept.empty()) {
      return failure(
          SaveError::unreadable_in_place,
          "the unreadable " + target + " is still in place (" + why + "); it is not written over");
    }
    existed = false;
  }
  if (in_place_ == save_path) in_place_.clear();
  if (!done.kept.empty()) last_kept = done.kept;
  SaveWrite written = write_atomically(target, text, existed ? &st : nullptr);
  written.kept = std::move(done.kept);
  if (written.ok()) {
    ++writes;
    // A hard link made to the new file finds it taken too.
    if (holds(save_path)) lock_.lock_written(target);
    // The company taken up from a cut-short write is in place now.
    if (taken_up_for_ == save_path && !taken_up_.empty())
      ::unlink(std::exchange(taken_up_, {}).c_str());
  }
  return written;
}

}  // namespace nw
