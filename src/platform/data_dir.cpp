/*
 * Derives the default save path from the application's names through Qt's standard locations.
 */
#include "data_dir.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace nw::platform {

void name_application() {
  QCoreApplication::setOrganizationName("NuriWheel");
  QCoreApplication::setApplicationName("nuriwheel");
}

std::string default_save_path() {
  // AppDataLocation contains both names, so they must be set before the lookup.
  name_application();
  const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  QDir().mkpath(dir);
  return QDir(dir).filePath("save.json").toStdString();
}

}  // namespace nw::platform
