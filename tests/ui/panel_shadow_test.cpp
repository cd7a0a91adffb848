// The kept corners of a panel's shadow, stretched, against the shadow of the
// whole panel: every pixel the same, at every size and scale.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <functional>

#include "basic/panel_shadow.h"

namespace {

using nw::ui::PanelShadow;

// A backdrop with the shadow drawn on it at (7, 5), as a widget draws it.
QImage drawn(const std::function<void(QPainter&)>& draw, QSize panel, int spread) {
  QImage img(panel + QSize(2 * spread + 20, 2 * spread + 16), QImage::Format_ARGB32_Premultiplied);
  img.fill(QColor(40, 160, 90));
  QPainter p(&img);
  draw(p);
  return img;
}

struct Case {
  QSize panel;
  double radius;
  int spread;
};
const Case CASES[] = {
    {{508, 220}, 18, 8},    // the dialogue box on a narrow phone
    {{1016, 440}, 36, 16},  // the same at twice the scale
    {{741, 305}, 27, 12},   // at 1.5
    {{300, 120}, 9, 4},     // at half scale
    {{120, 90}, 18, 8},     // barely more than its corners
    {{40, 30}, 18, 8},      // smaller than its corners: drawn whole
    {{500, 200}, 0.75, 1},  // the least spread
};

TEST(PanelShadowTest, DrawsThePixelsOfTheWholePanelsShadow) {
  for (const Case& k : CASES) {
    SCOPED_TRACE(::testing::Message() << k.panel.width() << "x" << k.panel.height() << " r"
                                      << k.radius << " s" << k.spread);
    PanelShadow shadow;
    shadow.set(k.panel, k.radius, k.spread);
    const QPoint at(7 + k.spread, 5 + k.spread);
    const QImage want = drawn(
        [&](QPainter& p) {
          p.drawImage(at - QPoint(k.spread, k.spread),
                      nw::ui::panel_shadow(k.panel, k.radius, k.spread));
        },
        k.panel, k.spread);
    const QImage got = drawn([&](QPainter& p) { shadow.paint(p, at); }, k.panel, k.spread);
    EXPECT_EQ(got, want);
    // Not a plain backdrop: the shadow is there.
    EXPECT_NE(want, drawn([](QPainter&) {}, k.panel, k.spread));
  }
}

TEST(PanelShadowTest, FollowsAResizeAndKeepsOnlyItsCorners) {
  PanelShadow shadow;
  shadow.set({508, 220}, 18, 8);
  const qsizetype kept = shadow.kept_bytes();
  // A shadow of a whole panel of this size takes hundreds of kilobytes.
  EXPECT_LT(kept * 20, nw::ui::panel_shadow({508, 220}, 18, 8).sizeInBytes());
  for (const QSize panel : {QSize(630, 260), QSize(200, 300), QSize(508, 220)}) {
    SCOPED_TRACE(::testing::Message() << panel.width() << "x" << panel.height());
    shadow.set(panel, 18, 8);
    EXPECT_EQ(shadow.kept_bytes(), kept);
    const QImage want =
        drawn([&](QPainter& p) { p.drawImage(QPoint(7, 5), nw::ui::panel_shadow(panel, 18, 8)); },
              panel, 8);
    EXPECT_EQ(drawn([&](QPainter& p) { shadow.paint(p, {15, 13}); }, panel, 8), want);
  }
  // New corners make a new picture.
  shadow.set({508, 220}, 27, 12);
  const QImage want = drawn(
      [&](QPainter& p) {
        p.drawImage(QPoint(7, 5), nw::ui::panel_shadow({508, 220}, 27, 12));
      },
      {508, 220}, 12);
  EXPECT_EQ(drawn([&](QPainter& p) { shadow.paint(p, {19, 17}); }, {508, 220}, 12), want);
}

}  // namespace
