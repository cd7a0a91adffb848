/*
 * Renders a Portrait by itself into a transparent image and judges it by the pixels it leaves
 * there. Shot holds the widget and draws it at a chosen size, at() turns a point of the 100 × 100
 * frame into a pixel, and near() compares that pixel with the wanted colour. Two parameter tables
 * drive the checks of the face's layers and of the centring. A fixture then writes small pictures
 * to a temporary folder to test the choice between art and a drawn face. The last test needs a
 * shown window, because it sends a real mouse press.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <optional>
#include <string>
#include <vector>

#include "basic/theme.h"
#include "portrait/portrait.h"

namespace {

using nw::Face;
using nw::ui::Portrait;

// Must equal the background colour the portrait paints, since near() allows only a few steps per
// channel.
const QColor BG{0xdf, 0xe7, 0xf1};

QColor hex(const char* text) {
  return QColor::fromString(QLatin1String(text));
}

// Scales each channel by 1 - k and gives an opaque colour. With k = 0.12 the skin's red of 224
// becomes 224 × 0.88, about 197.
QColor darkened(const QColor& c, double k) {
  return QColor::fromRgbF(static_cast<float>(c.redF() * (1 - k)),
                          static_cast<float>(c.greenF() * (1 - k)),
                          static_cast<float>(c.blueF() * (1 - k)));
}

QColor mixed(const QColor& over, const QColor& under, double a) {
  return QColor::fromRgbF(static_cast<float>(over.redF() * a + under.redF() * (1 - a)),
                          static_cast<float>(over.greenF() * a + under.greenF() * (1 - a)),
                          static_cast<float>(over.blueF() * a + under.blueF() * (1 - a)));
}

// What the portrait itself paints, over a transparent image (no window
// background), inside a host as in the game.
struct Shot {
  // Owns the portrait as its Qt parent, so p is never deleted by hand.
  QWidget host;
  Portrait* p = new Portrait(&host);

  // Can be called again with another size on the same Shot: the widget is resized and the image
  // starts afresh each time.
  QImage draw(QSize size = {300, 300}) {
    p->resize(size);
    QImage img(size, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels. Clearing it also makes alpha 0 mean "not painted",
    // which the corner and centring checks rely on.
    img.fill(Qt::transparent);
    // The empty flags replace Qt's defaults, which would also draw the window background and child
    // widgets.
    p->render(&img, QPoint(), QRegion(), QWidget::RenderFlags());
    return img;
  }
};

// The pixel under a point of the 100 × 100 frame of a square control.
QColor at(const QImage& img, double x, double y) {
  // Pixels per frame unit, taken from the shorter side. The square is then centred along the
  // longer one: a 300 × 100 image gives u = 1 and ox = 100. In the usual 300 × 300 image u is 3,
  // so the point (50, 44) reads pixel (150, 132). Fractions are cut off, not rounded.
  const double u = std::min(img.width(), img.height()) / 100.0;
  const double ox = (img.width() - 100 * u) / 2;
  const double oy = (img.height() - 100 * u) / 2;
  return img.pixelColor(static_cast<int>(ox + x * u), static_cast<int>(oy + y * u));
}

// Each channel may differ by tol, which leaves room for rounding in blended colours. The pixel
// must also be fully opaque, so a spot left unpainted fails even where its colour would match.
testing::AssertionResult near(const QColor& got, const QColor& want, int tol = 3) {
  const bool ok = std::abs(got.red() - want.red()) <= tol &&
                  std::abs(got.green() - want.green()) <= tol &&
                  std::abs(got.blue() - want.blue()) <= tol && got.alpha() == 255;
  if (ok) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "got " << got.name(QColor::HexArgb).toStdString()
                                     << ", want " << want.name().toStdString();
}

// A face with each field these tests care about set. The three colour strings are repeated in
// SKIN, HAIR and SHIRT below and have to change together with them.
Face face(std::string role, int style = 0) {
  Face f;
  f.female = false;
  f.role = std::move(role);
  f.skin = "#e0ac85";
  f.hair = "#3b2a20";
  f.shirt = "#2e7d32";
  f.hair_style = style;
  f.glasses = false;
  f.mustache = false;
  return f;
}

const QColor SKIN = hex("#e0ac85");
const QColor HAIR = hex("#3b2a20");
const QColor SHIRT = hex("#2e7d32");

// One pixel to check: the face and expression to draw, a point in frame units rather than pixels,
// and the colour expected there.
struct PointCase {
  const char* what;
  Face face;
  QString expr;
  double x, y;
  QColor want;
};

// googletest finds this overload through the argument's type and uses it to name the case in a
// failure, instead of dumping the struct's bytes.
void PrintTo(const PointCase& c, std::ostream* os) {
  *os << c.what;
}

class FacePoints : public testing::TestWithParam<PointCase> {};

TEST_P(FacePoints, ShowTheirLayer) {
  const PointCase& c = GetParam();
  // A new widget for each case, so nothing carries over from the face drawn before.
  Shot s;
  s.p->setup(c.face, c.expr);
  EXPECT_TRUE(near(at(s.draw(), c.x, c.y), c.want));
}

Face with_glasses_and_moustache() {
  Face f = face("client");
  f.glasses = true;
  f.mustache = true;
  return f;
}

// This one field is what sets the record apart from Face{}, which is expected to draw no face at
// all. Role, colours and style stay at their defaults.
Face only_female() {
  Face f;
  f.female = true;
  return f;
}

// Only the skin is unreadable. The other colours stay valid, so a wrong pixel at the skin point
// comes from the handling of that one string.
Face bad_colours() {
  Face f = face("client");
  f.skin = "not a colour";
  return f;
}

const QColor CAP = hex("#1a237e");
// Built from HAIR while the globals are initialised, which happens in the order they are defined
// in a file, so it has to stay below HAIR.
const QColor BROW = darkened(HAIR, 0.2);

// Many points come in pairs: one case shows the feature, another reads the same spot without it.
// At (33, 50) the glasses give #37474f and the bare face gives skin. A shape moved in the portrait
// therefore needs its points moved in both cases, or the negative one passes without testing
// anything.
INSTANTIATE_TEST_SUITE_P(
    Portrait, FacePoints,
    testing::Values(
        PointCase{"client skin", face("client"), "normal", 50, 44, SKIN},
        PointCase{"client hair", face("client"), "normal", 50, 22, HAIR},
        PointCase{"client shirt", face("client"), "normal", 22, 96, SHIRT},
        PointCase{"neck", face("client"), "normal", 45, 77, darkened(SKIN, 0.12)},
        PointCase{"client collar", face("client"), "normal", 50, 84, darkened(SKIN, 0.12)},
        PointCase{"ear", face("client"), "normal", 23, 52, darkened(SKIN, 0.05)},
        PointCase{"background", face("client"), "normal", 5, 50, BG},
        PointCase{"driver cap", face("driver"), "normal", 40, 22, CAP},
        PointCase{"driver cap band", face("driver"), "normal", 30, 28.3, hex("#fbc02d")},
        PointCase{"driver brim", face("driver"), "normal", 50, 35, darkened(CAP, 0.3)},
        PointCase{"driver tie", face("driver"), "normal", 50, 96, hex("#c62828")},
        PointCase{"driver collar", face("driver"), "normal", 34, 85, hex("#ffffff")},
        PointCase{"no collar triangle on a driver", face("driver"), "normal", 50, 84, SHIRT},
        PointCase{"manager collar", face("manager"), "normal", 50, 96, hex("#ffffff")},
        PointCase{"no collar triangle on a manager", face("manager"), "normal", 50, 84, SHIRT},
        PointCase{"glasses", with_glasses_and_moustache(), "normal", 33, 50, hex("#37474f")},
        PointCase{"moustache", with_glasses_and_moustache(), "normal", 50, 61, HAIR},
        PointCase{"no glasses", face("client"), "normal", 33, 50, SKIN},
        PointCase{"no moustache", face("client"), "normal", 50, 61, SKIN},
        // A record holding only `female` draws a client with every default.
        PointCase{"default skin", only_female(), "normal", 50, 44, hex("#f0c8a0")},
        PointCase{"default hair, style 0", only_female(), "normal", 50, 22, hex("#222222")},
        PointCase{"default style keeps the forehead", only_female(), "normal", 50, 40,
                  hex("#f0c8a0")},
        PointCase{"default shirt", only_female(), "normal", 22, 96, hex("#455a64")},
        PointCase{"default collar", only_female(), "normal", 50, 84,
                  darkened(hex("#f0c8a0"), 0.12)},
        PointCase{"default no glasses", only_female(), "normal", 33, 50, hex("#f0c8a0")},
        PointCase{"default no moustache", only_female(), "normal", 50, 61, hex("#f0c8a0")},
        PointCase{"unreadable colour takes the default", bad_colours(), "normal", 50, 44,
                  hex("#f0c8a0")},
        // Hair styles.
        PointCase{"style 2 back hair", face("client", 2), "normal", 22, 70, HAIR},
        PointCase{"no back hair in style 0", face("client", 0), "normal", 22, 70, BG},
        PointCase{"style 3 is translucent", face("client", 3), "normal", 50, 24,
                  mixed(HAIR, SKIN, 0.75)},
        PointCase{"style 4 bun", face("client", 4), "normal", 50, 7, HAIR},
        PointCase{"no bun in style 0", face("client", 0), "normal", 50, 7, BG},
        PointCase{"style 1 reaches the left temple", face("client", 1), "normal", 26, 47, HAIR},
        PointCase{"unknown style: the bare arc covers the forehead", face("client", 7), "normal",
                  50, 40, HAIR},
        // Expressions.
        PointCase{"tired sweat drop", face("client"), "tired", 76, 36, hex("#64b5f6")},
        PointCase{"surprised sweat drop", face("client"), "surprised", 76, 36, hex("#64b5f6")},
        PointCase{"no sweat drop", face("client"), "normal", 76, 36, BG},
        PointCase{"no sweat drop for an unknown expression", face("client"), "wink", 76, 36, BG},
        PointCase{"happy blush", face("client"), "happy", 32, 61,
                  mixed(QColor::fromRgbF(1, 0.4f, 0.45f), SKIN, 0.35)},
        PointCase{"no blush", face("client"), "normal", 32, 61, SKIN},
        PointCase{"happy mouth is open", face("client"), "happy", 50, 66.5, hex("#8d2f2f")},
        PointCase{"normal mouth is a line", face("client"), "normal", 50, 66.5, SKIN},
        PointCase{"surprised eye is white around", face("client"), "surprised", 40, 46.2,
                  hex("#ffffff")},
        PointCase{"sad brow", face("client"), "sad", 35, 42.67, BROW},
        PointCase{"tired shares the sad brow", face("client"), "tired", 35, 42.67, BROW},
        PointCase{"angry brow is elsewhere", face("client"), "angry", 35, 42.67, SKIN},
        PointCase{"angry brow", face("client"), "angry", 40, 41.5, BROW},
        PointCase{"normal brow is elsewhere", face("client"), "normal", 35, 42.67, SKIN}));

// Compares whole images for each pair of the six expressions, 15 in all, since j starts after i.
// "normal" has to stay first in the list, because images[0] is what the unknown "wink" is compared
// with at the end.
TEST(Portrait, SixExpressionsLookDifferentAndUnknownOnesLookNormal) {
  const QStringList exprs{"normal", "happy", "sad", "angry", "surprised", "tired"};
  std::vector<QImage> images;
  for (const QString& e : exprs) {
    Shot s;
    s.p->setup(face("client"), e);
    images.push_back(s.draw());
  }
  for (size_t i = 0; i < images.size(); ++i) {
    for (size_t j = i + 1; j < images.size(); ++j) {
      EXPECT_NE(images[i], images[j]) << exprs[static_cast<qsizetype>(i)].toStdString() << " vs "
                                      << exprs[static_cast<qsizetype>(j)].toStdString();
    }
  }
  Shot wink;
  wink.p->setup(face("client"), "wink");
  EXPECT_EQ(wink.draw(), images[0]);
}

// Every pixel is the background, or transparent where the corners are rounded.
void expect_background_only(const QImage& img) {
  int transparent = 0;
  for (int y = 0; y < img.height(); ++y) {
    for (int x = 0; x < img.width(); ++x) {
      const QColor c = img.pixelColor(x, y);
      // Pixels on the edge of a rounded corner can be partly transparent. Their colour is no plain
      // BG, so they are counted here and not compared.
      if (c.alpha() < 255) {
        ++transparent;
        continue;
      }
      // A failed ASSERT leaves only this helper, after the first wrong pixel; the calling test
      // goes on.
      ASSERT_TRUE(near(c, BG, 1)) << "at " << x << "," << y;
    }
  }
  EXPECT_EQ(img.pixelColor(0, 0).alpha(), 0);
  // Bounds the corners to under a fiftieth of the image, 1800 of 90,000 pixels at 300 × 300.
  // Without it, a portrait that painted nothing would pass.
  EXPECT_LT(transparent, img.width() * img.height() / 50);
}

// A portrait that was never set up and one given an empty face have to look alike, even when an
// expression is named.
TEST(Portrait, NewAndEmptyFacesShowOnlyTheBackgroundSquare) {
  Shot fresh;
  expect_background_only(fresh.draw());

  Shot empty;
  empty.p->setup(Face{}, "happy");
  expect_background_only(empty.draw());
}

// Here the pixel is in image coordinates, not in frame units. In a 300 × 100 control the square
// covers x from 100 to 199, so pixel (150, 44) is frame point (50, 44) and x = 10 lies outside it.
struct FrameCase {
  QSize size;
  QPoint pixel;
  std::optional<QColor> want;  // nullopt: transparent
};

class Centring : public testing::TestWithParam<FrameCase> {};

TEST_P(Centring, SquareSitsInTheMiddle) {
  const FrameCase& c = GetParam();
  Shot s;
  s.p->setup(face("client"));
  const QColor got = s.draw(c.size).pixelColor(c.pixel);
  // An empty `want` checks alpha alone, as the colour of a fully transparent pixel means nothing.
  if (c.want) {
    EXPECT_TRUE(near(got, *c.want));
  } else {
    EXPECT_EQ(got.alpha(), 0) << got.name(QColor::HexArgb).toStdString();
  }
}

// Frame point (50, 44) is skin; (5, 50) background.
INSTANTIATE_TEST_SUITE_P(
    Portrait, Centring,
    testing::Values(FrameCase{{300, 100}, {10, 50}, std::nullopt},
                    FrameCase{{300, 100}, {290, 50}, std::nullopt},
                    FrameCase{{300, 100}, {150, 44}, SKIN}, FrameCase{{300, 100}, {105, 50}, BG},
                    FrameCase{{100, 300}, {50, 10}, std::nullopt},
                    FrameCase{{100, 300}, {50, 144}, SKIN}, FrameCase{{100, 300}, {5, 150}, BG},
                    // Below the square the shirt goes on to the control's bottom edge.
                    FrameCase{{100, 300}, {50, 250}, SHIRT},
                    FrameCase{{100, 300}, {5, 250}, std::nullopt}));

// Gives the tests one set of art, "boss", with a red happy picture, a blue normal one and an angry
// one that is no picture. There is none for "sad", and the tests depend on that gap.
class PortraitImages : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkpath("art/portraits"));
    image("boss_happy", Qt::red);
    image("boss_normal", Qt::blue);
    // The QFile closes when SetUp returns, so the bytes are on disk before a test body draws.
    QFile broken(dir.filePath("art/portraits/boss_angry.png"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not an image");
  }
  // A single flat colour keeps its value at any scale, so the 8 × 8 picture can be checked at any
  // pixel of the 300 × 300 drawing.
  void image(const QString& name, QColor c) {
    QImage img(8, 8, QImage::Format_ARGB32);
    img.fill(c);
    ASSERT_TRUE(img.save(dir.filePath("art/portraits/" + name + ".png")));
  }
  // The portrait finds its pictures under art_root as art/portraits/<art>_<expression>.png, the
  // names SetUp writes.
  QImage draw(const Face& f, const QString& expr, const QString& art) {
    s.p->art_root = dir.path();
    s.p->setup(f, expr, art);
    return s.draw();
  }
  QTemporaryDir dir;
  Shot s;
};

TEST_F(PortraitImages, ExpressionImageCoversTheWholeSquare) {
  const QImage img = draw(face("client"), "happy", "boss");
  EXPECT_TRUE(near(at(img, 50, 44), Qt::red));
  EXPECT_TRUE(near(img.pixelColor(0, 0), Qt::red));  // corners included
  EXPECT_TRUE(near(img.pixelColor(299, 299), Qt::red));
}

// The second case passes an empty face, which alone would leave just the background. Blue there
// shows that the picture does not depend on the face.
TEST_F(PortraitImages, MissingExpressionFallsBackToTheNormalImage) {
  EXPECT_TRUE(near(at(draw(face("client"), "sad", "boss"), 50, 44), Qt::blue));
  EXPECT_TRUE(near(at(draw(Face{}, "wink", "boss"), 50, 44), Qt::blue));
}

TEST_F(PortraitImages, WithoutAnyImageTheFaceIsDrawn) {
  EXPECT_TRUE(near(at(draw(face("client"), "happy", "nobody"), 50, 44), SKIN));
  expect_background_only(draw(Face{}, "happy", "nobody"));
}

// The result is the drawn face and not the blue normal picture, although boss_normal.png exists.
// The fallback to "normal" serves a missing file, not one that fails to load.
TEST_F(PortraitImages, UnreadableImageCountsAsNone) {
  EXPECT_TRUE(near(at(draw(face("client"), "angry", "boss"), 50, 44), SKIN));
}

TEST(Portrait, PressesReachTheButtonBeneath) {
  QWidget window;
  window.resize(300, 300);
  // Declared after the window, so it is destroyed first and leaves its parent before the window
  // deletes its remaining children.
  QPushButton button(&window);
  button.setGeometry(0, 0, 300, 300);
  // Created after the button and so stacked above it. The click at (150, 150) falls inside the
  // portrait's area, from 50 to 249 both ways.
  Portrait* p = new Portrait(&window);
  p->setGeometry(50, 50, 200, 200);
  p->setup(face("client"));
  int clicks = 0;
  QObject::connect(&button, &QPushButton::clicked, [&] { ++clicks; });
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // Sent to the native window, so Qt itself picks the widget under the point. A click sent
  // straight to the button would pass even if the portrait swallowed presses.
  QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(150, 150));
  EXPECT_EQ(clicks, 1);
}

}  // namespace
