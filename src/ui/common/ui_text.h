// Texts between the game's core, which holds UTF-8 std::strings, and Qt.
#pragma once

#include <QString>
#include <string_view>

#include <fmt/printf.h>

namespace nw::ui {

// A text of the core as Qt holds it.
inline QString qs(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// A text of the game written printf-style, as the game's texts are written.
template <class... Args>
QString text(const char* format, const Args&... args) {
  return qs(fmt::sprintf(format, args...));
}

}  // namespace nw::ui
