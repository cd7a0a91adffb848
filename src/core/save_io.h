// The save file as a file: reading it whole, writing it so that a crash never
// leaves half a company, tidying up after a write that was cut short, and
// keeping a file aside that could not be read as a company. What the text
// holds is save_file.cpp's business.
#pragma once

#include <optional>
#include <string>

namespace nw {

// Whether anything at all stands at `path` (a link counts, even a dangling one).
bool save_exists(const std::string& path);
// The file's whole text, or nothing with the reason in `why`.
std::optional<std::string> read_save(const std::string& path, std::string& why);
// Replaces the file at `path` by `text` through a temporary file beside it:
// afterwards either the whole new text is in place or the old file is as it
// was. The reason for a failure goes to standard error.
bool write_save(const std::string& path, const std::string& text);
// Removes what writes cut short left beside the save.
void remove_torn_writes(const std::string& path);
// Moves an unreadable save aside so that the new game about to take its place
// cannot overwrite it. False when the file is there and could not be moved:
// then it must not be written over either.
bool keep_unreadable(const std::string& path);

}  // namespace nw
