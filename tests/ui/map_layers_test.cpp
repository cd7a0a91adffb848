// The map's kept picture against the straight drawing: at rest every pixel
// must be the same, whatever way the camera came there.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <functional>
#include <string>
#include <vector>

#include "company.h"
#include "data.h"
#include "game.h"
#include "map/map_layers.h"
#include "map/map_painter.h"
#include "map/map_view.h"

namespace {

using nw::BusState;
using nw::ui::MapCamera;
using nw::ui::MapLayers;

const std::vector<std::string> ALL{"d1", "d2", "d3", "d4", "d5", "d6"};
const QColor SENTINEL(255, 0, 255);

// Equal images, or where and how much they differ.
::testing::AssertionResult same(const QImage& got, const QImage& want) {
  if (got.size() != want.size()) return ::testing::AssertionFailure() << "sizes differ";
  int differ = 0;
  QPoint first;
  for (int y = 0; y < got.height(); ++y) {
    for (int x = 0; x < got.width(); ++x) {
      if (got.pixel(x, y) == want.pixel(x, y)) continue;
      if (differ++ == 0) first = {x, y};
    }
  }
  if (differ == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << differ << " pixels differ, the first at (" << first.x() << ", " << first.y()
         << "): " << QColor(got.pixel(first)).name().toStdString() << " instead of "
         << QColor(want.pixel(first)).name().toStdString();
}

// The share of pixels whose channels differ by more than `tol` in all.
double share_differing(const QImage& a, const QImage& b, int tol) {
  int n = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
      const int d = std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) +
                    std::abs(p.blue() - q.blue());
      if (d > tol) ++n;
    }
  }
  return static_cast<double>(n) / (a.width() * a.height());
}

class MapLayersTest : public ::testing::Test {
 protected:
  nw::test::Company c;
  MapLayers layers;
  int selected = -1;
  double scale = 1.0;
  QSizeF size{400, 300};  // layout px

  MapLayersTest() {
    c.g.frac = 0.5;
    // A selected bus on its way through four places, and one of each other
    // look, some on the edges of districts.
    nw::Bus& moving = c.bus_with_driver("mid");
    moving.prev = {5.6, 17};
    moving.pos = {6, 17};
    moving.state = BusState::move;
    moving.wps = {{10, 17}, {10, 10}, {13, 6}, {24, 4}, {30, 10}};
    selected = moving.id;
    const struct {
      const char* model;
      bool driver;
      BusState state;
      nw::Point at;
    } others[] = {{"large", true, BusState::broken, {20, 9}},
                  {"mini", true, BusState::board, {10, 10}},
                  {"mid", false, BusState::idle, {3, 17}},
                  {"large", true, BusState::idle, {40.2, 20}},
                  {"mini", true, BusState::board, {50, 34}}};
    for (const auto& o : others) {
      nw::Bus& b = o.driver ? c.bus_with_driver(o.model) : c.bus(o.model);
      b.pos = b.prev = o.at;
      b.state = o.state;
    }
  }

  QImage canvas() const {
    QImage img((size * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    img.fill(SENTINEL);
    return img;
  }
  QImage straight(const MapCamera& cam) const {
    QImage img = canvas();
    QPainter p(&img);
    p.scale(scale, scale);
    nw::ui::paint_map(p, c.g, cam, selected);
    return img;
  }
  QImage kept(const MapCamera& cam, bool moving) {
    QImage img = canvas();
    QPainter p(&img);
    p.scale(scale, scale);
    layers.paint(p, c.g, cam, selected, nw::ui::NameLayout(cam).plan(c.g, selected), moving);
    return img;
  }

  // The camera a map of this size fits to the open districts, then moved to
  // `zoom` and `center` and clamped as the map clamps it.
  MapCamera camera(double zoom = 0, QPointF center = {}) const {
    nw::ui::MapView view(c.g);
    view.set_scale(scale);
    view.resize((size * scale).toSize());
    view.fit();
    if (zoom > 0) {
      view.zoom = std::max(zoom, view._min_zoom());
      view.center = center;
      view._clamp();
    }
    return view.camera();
  }

  // A camera `by` grid units away from `cam`, as a pan leaves it.
  static MapCamera panned(MapCamera cam, QPointF by) {
    cam.center += by;
    return cam;
  }
};

struct Scene {
  const char* name;
  QSizeF size;
  double scale;
  std::vector<std::string> open;
};
const Scene SCENES[] = {
    {"portrait, one district", {540, 960}, 1.0, {"d1"}},
    {"landscape, six districts", {1027, 850}, 1.0, ALL},
    {"portrait at half scale, six districts", {1080, 1920}, 0.5, ALL},
    {"landscape at 1.5, two districts", {600, 400}, 1.5, {"d1", "d2"}},
};

struct Shot {
  const char* name;
  double zoom;  // 0: fitted
  QPointF center;
};
const Shot SHOTS[] = {
    {"fitted", 0, {}},
    {"zoomed in on the route", 57.3, {10.3, 11.7}},
    {"the top-left corner at the highest zoom", 90, {0, 0}},
    {"the mountain marker", 61.7, {19.4, 0.6}},
    {"the river and a locked edge", 33.3, {21.1, 14.9}},
    {"the bottom-right corner", 44.4, {60, 40}},
    {"the whole world", 1, {30, 20}},  // as far out as the map zooms
};

TEST_F(MapLayersTest, AtRestTheKeptPictureIsTheStraightDrawing) {
  for (const Scene& scene : SCENES) {
    size = scene.size;
    scale = scene.scale;
    c.g.unlocked = scene.open;
    layers = MapLayers();
    for (const Shot& shot : SHOTS) {
      SCOPED_TRACE(::testing::Message() << scene.name << ", " << shot.name);
      const MapCamera cam = camera(shot.zoom, shot.center);
      const QImage want = straight(cam);
      // Arriving, arriving again at rest, and a frame at rest that only copies.
      kept(cam, true);
      EXPECT_TRUE(same(kept(cam, false), want));
      EXPECT_TRUE(layers.exact());
      EXPECT_TRUE(same(kept(cam, false), want));
          // Away by a pan and back: the strips the pan brought in are drawn anew
      // once it rests.
      for (const QPointF by : {QPointF(0.37, 0.21), QPointF(-1.9, 0.8), QPointF(0.6, -2.3)}) {
        kept(panned(cam, by), true);
      }
      kept(cam, true);
      EXPECT_FALSE(layers.exact());
      EXPECT_TRUE(same(kept(cam, false), want));
      EXPECT_TRUE(layers.exact());
    }
  }
}

TEST_F(MapLayersTest, APanMovesTheKeptPictureAndRestsOnAFreshOne) {
  // A pan around a loop, which carries the kept image's wrapping edges
  // through the view, then a jump beyond anything kept. On the way
  // each frame is the kept picture moved to the nearest whole pixel, with the
  // strips that came into view drawn in, and the route may lie over the places
  // it passes. Where every step is a whole number of device pixels the frames
  // differ from a straight drawing only there; elsewhere by up to half a pixel.
  struct Case {
    double scale;
    double step;  // grid units per frame, at 20 px per unit
    double most_differing;  // the share of pixels allowed to differ ...
    int by;                 // ... by more than this in all channels
  };
  const Case cases[] = {{1.0, 0.75, 0.01, 6},
                        {0.5, 1.5, 0.01, 6},
                        {2.0, 0.375, 0.01, 6},
                        {1.3, 0.61, 0.08, 60}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.scale);
    scale = k.scale;
    c.g.unlocked = ALL;
    layers = MapLayers();
    MapCamera cam{size, 20, {12, 12}};
    kept(cam, false);
    kept(cam, false);
    const QPointF steps[] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
    int frame = 0;
    for (const QPointF dir : steps) {
      for (int i = 0; i < 6; ++i) {
        cam.center += dir * k.step;
        SCOPED_TRACE(::testing::Message() << "frame " << ++frame);
        ASSERT_LT(share_differing(kept(cam, true), straight(cam), k.by), k.most_differing);
        EXPECT_FALSE(layers.exact());
      }
    }
    cam.center = {48, 30};
    EXPECT_LT(share_differing(kept(cam, true), straight(cam), k.by), k.most_differing);
    EXPECT_TRUE(same(kept(cam, false), straight(cam)));
    EXPECT_TRUE(layers.exact());
  }
}

TEST_F(MapLayersTest, WhatIsKeptFollowsEveryChange) {
  struct Change {
    const char* what;
    std::function<void(MapCamera&)> apply;
  };
  const Change changes[] = {
      {"a district opens", [this](MapCamera&) { c.g.unlocked.push_back("d4"); }},
      {"zoom", [](MapCamera& cam) { cam.zoom = 21; }},
      {"centre", [](MapCamera& cam) { cam.center += QPointF(0.25, -0.125); }},
      {"size", [this](MapCamera& cam) { cam.size = size = {420, 310}; }},
      {"layout scale",
       [this](MapCamera& cam) {
         // The same layout size on twice the pixels.
         scale = 2;
         cam.size = size;
       }},
      {"selection", [this](MapCamera&) { selected = c.g.buses[1].id; }},
      {"a bus moves", [this](MapCamera&) { c.g.buses[0].pos = c.g.buses[0].prev = {14, 10}; }},
  };
  for (const Change& k : changes) {
    SCOPED_TRACE(k.what);
    c.g.unlocked = {"d1", "d2"};
    size = {400, 300};
    scale = 1;
    selected = c.g.buses[0].id;
    layers = MapLayers();
    MapCamera cam{size, 20, {20, 15}};
    kept(cam, false);
    kept(cam, false);
    k.apply(cam);
    // The first frame after the change as the map draws it, then at rest.
    kept(cam, true);
    EXPECT_TRUE(same(kept(cam, false), straight(cam)));
    EXPECT_TRUE(same(kept(cam, false), straight(cam)));
  }
}

TEST_F(MapLayersTest, AHighDensityDeviceGetsTheSamePixelsAsAScaledPainter) {
  const MapCamera cam{size, 20, {10, 10}};
  const auto draw = [&](double dpr, double painter_scale) {
    MapLayers fresh;
    QImage img(800, 600, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(dpr);
    img.fill(SENTINEL);
    QPainter p(&img);
    p.scale(painter_scale, painter_scale);
    const nw::ui::NamePlan names = nw::ui::NameLayout(cam).plan(c.g, selected);
    for (int frame = 0; frame < 3; ++frame) fresh.paint(p, c.g, cam, selected, names, false);
    p.end();
    img.setDevicePixelRatio(1);
    return img;
  };
  EXPECT_TRUE(same(draw(2, 1), draw(1, 2)));
  scale = 2;
  EXPECT_TRUE(same(draw(2, 1), straight(cam)));
}

TEST_F(MapLayersTest, APinchShowsTheKeptPictureScaledUntilItRests) {
  c.g.unlocked = ALL;
  size = {600, 450};
  const MapCamera start{size, 30, {30, 20}};
  kept(start, false);
  kept(start, false);
  // Spreading the fingers, then bringing them together past the start: the
  // view then reaches beyond what is kept, where the small world shows.
  for (const double zoom : {36.0, 45.0, 24.0, 17.0}) {
    SCOPED_TRACE(zoom);
    MapCamera cam = start;
    cam.zoom = zoom;
    const QImage want = straight(cam);
    const QImage got = kept(cam, true);
    EXPECT_FALSE(layers.exact());
    // Blurred names and lines, but the same city in the same place: a picture
    // off by a few pixels, or missing its edges, differs in far more.
    EXPECT_LT(share_differing(got, want, 60), 0.08);
    EXPECT_LT(share_differing(got, want, 200), 0.03);
    EXPECT_TRUE(same(kept(cam, false), want));
  }
}

TEST_F(MapLayersTest, KeepsOneViewOfPixelsWhateverTheZoom) {
  // A phone's portrait map: the kept picture is the view's own size, never a
  // picture of the whole world at the zoom.
  c.g.unlocked = ALL;
  size = {1080, 1920};
  const qsizetype view_bytes = 1080 * 1920 * 4;
  const MapCamera fitted = camera();
  kept(fitted, false);
  EXPECT_LT(layers.kept_bytes(), view_bytes / 8);  // the first frame keeps no picture
  for (const double zoom : {fitted.zoom, 90.0}) {
    SCOPED_TRACE(zoom);
    const MapCamera cam = camera(zoom, {30, 20});
    kept(cam, false);
    kept(cam, false);
    EXPECT_GE(layers.kept_bytes(), view_bytes);
    EXPECT_LT(layers.kept_bytes(), view_bytes + view_bytes / 8);
  }
}

}  // namespace
