// Compares two folders of screenshots pixel by pixel: every PNG of the first
// must exist in the second with the same size and the same pixels. Prints one
// line per picture that differs (how many pixels, and the box around them)
// and exits 1 when any does, so a change meant to keep the look can prove it.
//   nuriwheel-shots-diff BEFORE_DIR AFTER_DIR
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QRect>
#include <cstdio>

namespace {

int compare(const QString& before, const QString& after) {
  const QImage a = QImage(before).convertToFormat(QImage::Format_ARGB32);
  const QImage b = QImage(after).convertToFormat(QImage::Format_ARGB32);
  if (a.isNull() || b.isNull()) return -1;
  if (a.size() != b.size()) return -2;
  int differing = 0;
  QRect box;
  for (int y = 0; y < a.height(); ++y) {
    const auto* ra = reinterpret_cast<const QRgb*>(a.constScanLine(y));
    const auto* rb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
    for (int x = 0; x < a.width(); ++x) {
      if (ra[x] == rb[x]) continue;
      ++differing;
      box |= QRect(x, y, 1, 1);
    }
  }
  if (differing > 0)
    std::printf("  %d pixels in %dx%d at (%d, %d)", differing, box.width(), box.height(), box.x(),
                box.y());
  return differing;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: nuriwheel-shots-diff BEFORE_DIR AFTER_DIR\n");
    return 2;
  }
  const QDir before(QString::fromLocal8Bit(argv[1]));
  const QDir after(QString::fromLocal8Bit(argv[2]));
  const QStringList names = before.entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
  if (names.isEmpty()) {
    std::fprintf(stderr, "no pictures in %s\n", argv[1]);
    return 2;
  }
  int bad = 0;
  for (const QString& name : names) {
    if (!after.exists(name)) {
      std::printf("%s: missing\n", qPrintable(name));
      ++bad;
      continue;
    }
    std::printf("%s", qPrintable(name));
    const int d = compare(before.filePath(name), after.filePath(name));
    if (d == -1) std::printf("  unreadable");
    if (d == -2) std::printf("  other size");
    std::printf("%s\n", d == 0 ? "  same" : "");
    if (d != 0) ++bad;
  }
  for (const QString& name : after.entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name))
    if (!before.exists(name)) std::printf("%s: new\n", qPrintable(name));
  std::printf("%d of %d pictures differ\n", bad, static_cast<int>(names.size()));
  return bad == 0 ? 0 : 1;
}
