/*
 * Makes a uniquely named temporary folder, removes it with the object, and reads and writes whole
 * files as raw bytes.
 */
#include "scratch_dir.h"

#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace nw::test {

ScratchDir::ScratchDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "nuriwheel-test-XXXXXX").string();
  // mkdtemp writes the final name over the X's in place, so path_ can be taken from pattern only
  // afterwards.
  if (::mkdtemp(pattern.data()) == nullptr)
    throw std::runtime_error("cannot make a scratch folder");
  path_ = pattern;
}

ScratchDir::~ScratchDir() {
  // The error_code overloads report failure here instead of throwing out of the destructor.
  std::error_code ec;
  // A test may have taken the folder's permissions away to make saving fail.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
  std::filesystem::remove_all(path_, ec);
}

std::string ScratchDir::write(const std::string& name, const std::string& text) const {
  const std::string p = file(name);
  write_text(p, text);
  return p;
}

std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_text(const std::string& path, const std::string& text) {
  // The temporary stream closes at the end of this statement, so the text is flushed before the
  // return.
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace nw::test
