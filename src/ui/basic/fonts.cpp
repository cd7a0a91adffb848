#include "basic/fonts.h"

#include <QApplication>
#include <QFontDatabase>
#include <QResource>

namespace nw::ui {

namespace {

QString& family() {
  static QString f = QStringLiteral("NuriWheel Gothic");
  return f;
}

// The faces are packaged uncompressed, so the font engine can read them where
// they lie in the program: half the start-up time of copying them, and no
// second copy of them in memory.
int add_face(const QString& path) {
  const QResource r(path);
  if (r.isValid() && r.compressionAlgorithm() == QResource::NoCompression && r.data()) {
    return QFontDatabase::addApplicationFontFromData(QByteArray::fromRawData(
        reinterpret_cast<const char*>(r.data()), static_cast<qsizetype>(r.size())));
  }
  return QFontDatabase::addApplicationFont(path);
}

}  // namespace

bool load_fonts() {
  static int ok = -1;
  if (ok >= 0) return ok == 1;
  const int regular = add_face(QStringLiteral(":/fonts/NuriWheelGothic.ttf"));
  const int bold = add_face(QStringLiteral(":/fonts/NuriWheelGothicBold.ttf"));
  ok = regular >= 0 && bold >= 0 ? 1 : 0;
  if (regular >= 0) {
    const QStringList families = QFontDatabase::applicationFontFamilies(regular);
    if (!families.isEmpty()) family() = families.front();
  }
  if (qobject_cast<QApplication*>(QCoreApplication::instance()))
    QApplication::setFont(game_font(24));
  return ok == 1;
}

QString font_family() {
  return family();
}

QFont game_font(double pixel_size, bool bold) {
  QFont f(family());
  f.setPixelSize(std::max(1, static_cast<int>(pixel_size + 0.5)));
  f.setBold(bold);
  f.setHintingPreference(QFont::PreferNoHinting);
  return f;
}

}  // namespace nw::ui
