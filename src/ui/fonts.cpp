/*
 * Registers the two bundled font files once and builds fonts from the family name they yield.
 * load_fonts() belongs before game_font(), since a font made earlier carries the default name even
 * if the file reports another.
 */
#include "fonts.h"

#include <QApplication>
#include <QFontDatabase>

namespace nw::ui {

namespace {

QString& family() {
  static QString f = QStringLiteral("NanumGothic");
  return f;
}

}  // namespace

bool load_fonts() {
  // -1 means not tried yet; a failure is kept as 0 and not retried.
  static int ok = -1;
  if (ok >= 0) return ok == 1;
  const int regular = QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/NanumGothic.ttf"));
  const int bold = QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/NanumGothicBold.ttf"));
  ok = regular >= 0 && bold >= 0 ? 1 : 0;
  if (regular >= 0) {
    const QStringList families = QFontDatabase::applicationFontFamilies(regular);
    if (!families.isEmpty()) family() = families.front();
  }
  if (qobject_cast<QApplication*>(QCoreApplication::instance())) QApplication::setFont(game_font(24));
  return ok == 1;
}

QString font_family() { return family(); }

QFont game_font(double pixel_size, bool bold) {
  QFont f(family());
  // Rounds to the nearest pixel (23.5 gives 24), with a floor of 1 because Qt rejects sizes of
  // zero or less.
  f.setPixelSize(std::max(1, static_cast<int>(pixel_size + 0.5)));
  f.setBold(bold);
  f.setHintingPreference(QFont::PreferNoHinting);
  return f;
}

}  // namespace nw::ui
