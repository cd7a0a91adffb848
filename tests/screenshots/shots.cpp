/*
 * Renders a widget to a PNG in the output folder, creating the folder when needed; a failed write
 * fails the running test.
 */
#include "shots.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QPixmap>

namespace nw::shots {

QString out_dir() {
  QString dir = qEnvironmentVariable("NW_SHOTS_DIR", QStringLiteral("screenshots"));
  QDir().mkpath(dir);
  return dir;
}

void save(QWidget& w, const QString& name) {
  const QString path = QDir(out_dir()).filePath(name + QStringLiteral(".png"));
  EXPECT_TRUE(w.grab().save(path)) << path.toStdString();
}

}  // namespace nw::shots
