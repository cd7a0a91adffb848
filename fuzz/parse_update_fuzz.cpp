// Arbitrary bytes as the update manifest: never a crash, and an offer only for
// an address at the site's package prefix.
#include <cstdio>
#include <cstdlib>

#include "update/update_checker.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray raw(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const nw::ui::UpdateInfo info = nw::ui::UpdateChecker::parse_update(raw, 12);
  if (!info.empty() && (!info.url.startsWith(nw::ui::UpdateChecker::APK_PREFIX) ||
                        !info.url.endsWith(QStringLiteral(".apk")))) {
    std::fprintf(stderr, "an offer outside the package prefix\n");
    std::abort();
  }
  return 0;
}
