#include "save_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>

namespace nw {

namespace {

std::string errno_text() {
  return std::strerror(errno);
}

std::string dir_of(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

void sync_dir(const std::string& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  // Some file systems cannot sync a directory; the rename itself has happened.
  (void)::fsync(fd);
  ::close(fd);
}

bool write_all(int fd, const std::string& text) {
  const char* p = text.data();
  size_t left = text.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

// Writes `text` to `path` through a temporary file in the same directory.
// Either the whole new text is in place afterwards, or the old file is as it
// was; the reason for a failure goes to standard error.
bool write_atomically(const std::string& path, const std::string& text) {
  std::string tmp = path + ".XXXXXX";
  const int fd = ::mkstemp(tmp.data());
  if (fd < 0) {
    std::cerr << "save failed: cannot create a file beside " << path << ": " << errno_text()
              << '\n';
    return false;
  }
  // The new file keeps the old one's permissions; a first save stays private
  // to the player, as the temporary file was created.
  struct stat old {};
  if (::stat(path.c_str(), &old) == 0) (void)::fchmod(fd, old.st_mode & 07777);
  const char* step = nullptr;
  if (!write_all(fd, text)) {
    step = "write";
  } else if (::fsync(fd) != 0) {
    step = "flush";
  }
  if (::close(fd) != 0 && !step) step = "close";
  if (!step && ::rename(tmp.c_str(), path.c_str()) != 0) step = "rename";
  if (step) {
    const std::string why = errno_text();
    ::unlink(tmp.c_str());
    std::cerr << "save failed (" << step << ") for " << path << ": " << why << '\n';
    return false;
  }
  sync_dir(dir_of(path));
  return true;
}

bool is_regular_file(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

bool save_exists(const std::string& path) {
  return exists(path);
}

std::optional<std::string> read_save(const std::string& path, std::string& why) {
  std::ifstream in(path, std::ios::binary);
  if (in) {
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.bad()) return text;
  }
  why = "cannot be read: " + errno_text();
  return std::nullopt;
}

bool write_save(const std::string& path, const std::string& text) {
  return write_atomically(path, text);
}

// A write cut short (the process killed, the power gone) leaves its temporary
// file "<save>.XXXXXX" beside an intact save. Nothing else in the folder
// carries that shape; remove them so they don't pile up over the years.
void remove_torn_writes(const std::string& path) {
  namespace fs = std::filesystem;
  const fs::path save(path);
  const std::string prefix = save.filename().string() + ".";
  std::error_code ec;
  const fs::path dir = save.has_parent_path() ? save.parent_path() : fs::path(".");
  for (const fs::directory_entry& e : fs::directory_iterator(dir, ec)) {
    const std::string name = e.path().filename().string();
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
    if (name == prefix + "broken") continue;  // the same shape, but a kept company
    const bool temp_shape =
        std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                    [](unsigned char ch) { return std::isalnum(ch); });
    if (temp_shape && e.is_regular_file(ec)) fs::remove(e.path(), ec);
  }
}

bool keep_unreadable(const std::string& path) {
  if (!is_regular_file(path)) return true;  // not a file the game wrote; saving fails by itself
  const std::string kept = path + ".broken";
  if (::rename(path.c_str(), kept.c_str()) == 0) {
    sync_dir(dir_of(path));
    std::cerr << "kept it as " << kept << '\n';
    return true;
  }
  std::cerr << "could not keep it as " << kept << " (" << errno_text()
            << "); saving is off for this run so that it is not overwritten\n";
  return false;
}

}  // namespace nw
