// A fresh folder under the system's temporary directory for one test, removed
// with everything in it when the object goes.
#pragma once

#include <filesystem>
#include <string>

namespace nw::test {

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

// A whole file's bytes ("" when it cannot be read), and a file written whole.
std::string read_text(const std::string& path);
void write_text(const std::string& path, const std::string& text);

}  // namespace nw::test
