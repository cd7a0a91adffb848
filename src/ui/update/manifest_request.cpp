#include "update/manifest_request.h"

#include <QCoreApplication>
#include <QLibrary>

// The build says where the network library lies from the program's folder
// (cmake/Packaging.cmake), the same in the build tree and once installed. On
// Android it lies beside the game's own library, where the loader finds it by
// its name alone.
#ifndef NW_UPDATE_NET_DIR
#define NW_UPDATE_NET_DIR "."
#endif

namespace nw::ui {

namespace {

QString library_path() {
#ifdef Q_OS_ANDROID
  return QStringLiteral("nuriwheel-update-net");
#else
  return QCoreApplication::applicationDirPath() + QStringLiteral("/" NW_UPDATE_NET_DIR) +
         QStringLiteral("/nuriwheel-update-net");
#endif
}

}  // namespace

std::unique_ptr<ManifestRequest> load_manifest_request() {
  QLibrary library(library_path());
  const auto make = reinterpret_cast<MakeManifestRequest>(library.resolve(MAKE_MANIFEST_REQUEST));
  if (!make) return nullptr;
  // The QLibrary goes, the library stays: nothing here ever unloads it.
  return std::unique_ptr<ManifestRequest>(make());
}

}  // namespace nw::ui
