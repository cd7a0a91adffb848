/*
 * Drives a map widget with synthetic mouse, wheel, trackpad and touch input and checks its camera,
 * selection, signals and repaints. The fixture owns a game, the view built on it and a log of
 * raised signals; most tests build a view with `make()`, place the camera directly, send input and
 * compare results worked out by hand. Layout pixels are widget pixels divided by the scale, and
 * the camera works in layout pixels. Tests of drawing put event filters on the view, wait until it
 * is quiet, then count or collect its paint events frame by frame.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QNativeGestureEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QPointingDevice>
#include <QScrollArea>
#include <QScreen>
#include <QTest>
#include <QWheelEvent>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "basic/card_panel.h"
#include "basic/label.h"
#include "basic/overlay_dialog.h"
#include "basic/theme.h"
#include "company.h"
#include "data.h"
#include "game.h"
#include "map/map_painter.h"
#include "map/map_view.h"

namespace {

using nw::ui::MapView;

// Slack for doubles that went through a division, such as 600 / 21.6; a few checks with longer
// arithmetic use a looser bound of their own.
constexpr double EPS = 1e-9;
// The typographic minus sign U+2212, not the ASCII hyphen: `button()` compares the whole text, so
// a "-" would find nothing.
const QString MINUS = QString(QChar(0x2212));

// One device serves every test in the process. Being a function-local static it is created at the
// first call, not during static initialisation. Because it is shared, a finger left down by one
// test would still be down in the next.
QPointingDevice* touch_device() {
  static QPointingDevice* device = QTest::createTouchDevice();
  return device;
}

class MapViewTest : public ::testing::Test {
 protected:
  // Declared before `view`, so it is destroyed after it: the view is built on `c.g` and must not
  // outlive it.
  nw::test::Company c;
  std::unique_ptr<MapView> view;
  std::vector<std::string> heard;  // "bus <id>" and "district <key>", in the order raised

  // A shown map of w × h logical px at layout scale s, after its first frame.
  MapView& make(int w = 1000, int h = 600, double s = 1.0) {
    // A second call replaces the view, so loops get a fresh camera and selection for each case.
    // The game and `heard` carry over; a loop that needs them empty clears them itself.
    view = std::make_unique<MapView>(c.g);
    view->set_scale(s);
    view->resize(w, h);
    view->show();
    view->step_frame();
    // Connected after the first frame, so `heard` holds just what a test's own input raises.
    QObject::connect(view.get(), &MapView::bus_selected,
                     [this](int id) { heard.push_back("bus " + std::to_string(id)); });
    QObject::connect(view.get(), &MapView::district_tapped,
                     [this](const QString& d) { heard.push_back("district " + d.toStdString()); });
    // The expected pixel figures assume this exact size, so a window forced to another size is
    // reported here rather than as a puzzling camera error.
    EXPECT_EQ(view->size(), QSize(w, h));
    return *view;
  }

  // A bus with a driver standing at (x, y); returns its id.
  int bus_at(double x, double y) {
    nw::Bus& b = c.bus_with_driver();
    // With both ends of the minute equal the bus stands still whatever `frac` is, so its place on
    // the screen depends on the camera alone.
    b.pos = b.prev = {x, y};
    return b.id;
  }

  // Sets the camera directly, as a zoom step would leave it, without a clamp.
  void camera(double zoom, QPointF center) {
    view->zoom = zoom;
    view->center = center;
    // Marks the camera as the player's, so a later resize or frame does not fit it again and undo
    // these values.
    view->_user_moved = true;
  }

  // Looks a button up by its exact text and returns the first match. Hidden buttons are found too,
  // which the test of following relies on when it asks whether one is visible. A missing button
  // fails the test but does not stop it, and null comes back.
  QAbstractButton* button(const QString& text) {
    for (QAbstractButton* b : view->findChildren<QAbstractButton*>()) {
      if (b->text() == text) return b;
    }
    ADD_FAILURE() << "no button " << text.toStdString();
    return nullptr;
  }

  // Widget (logical) position of a layout point.
  QPoint logical(QPointF layout) const { return (layout * view->scale()).toPoint(); }
};

// The fit leaves 0.8 units on each side of the open districts, then keeps the camera from showing
// more than one unit beyond the world. For d1 at 1000x600 the height decides: 600 / 21.6 = 27.8.
// That view is 36 units wide, so centring on x = 10 would show down to -8; the limit of -1 moves
// the centre to -1 + 18 = 17.
TEST_F(MapViewTest, FitsTheOpenDistrictsInLayoutPixels) {
  struct Case {
    std::vector<std::string> open;
    int w, h;
    double s;
    double zoom;
    QPointF center;
  };
  const std::vector<std::string> all{"d1", "d2", "d3", "d4", "d5", "d6"};
  // The half-scale rows have the same 1000x600 layout as the full-scale ones, so they must give
  // the same camera. For d1 and d2 the width decides: 1000 / 41.6 = 24.04 shows 24.96 units of
  // height, and holding the top edge at -1 puts the centre at 12.48 - 1 = 11.48.
  const Case cases[] = {
      {{"d1"}, 1000, 600, 1.0, 600 / 21.6, {17, 10}},
      {all, 1000, 600, 1.0, 600 / 41.6, {30, 20}},
      {{"d1"}, 500, 300, 0.5, 600 / 21.6, {17, 10}},
      {all, 500, 300, 0.5, 600 / 41.6, {30, 20}},
      {{"d1", "d2"}, 1000, 600, 1.0, 1000 / 41.6, {20, 300 / (1000 / 41.6) - 1}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::Message() << k.open.size() << " open, " << k.w << "x" << k.h);
    c.g.unlocked = k.open;
    make(k.w, k.h, k.s);
    EXPECT_NEAR(view->zoom, k.zoom, EPS);
    EXPECT_NEAR(view->center.x(), k.center.x(), EPS);
    EXPECT_NEAR(view->center.y(), k.center.y(), EPS);
    EXPECT_FALSE(view->_user_moved);
    EXPECT_NEAR(view->layout_size().width(), k.w / k.s, EPS);
  }
}

TEST_F(MapViewTest, ConvertsBetweenWorldAndScreen) {
  make(1000, 600);
  // The centre lands in the middle of the view and offsets are multiplied by the zoom: (12, 9) is
  // 2 right and 1 up of it, so 500 + 2 * 20 = 540 and 300 - 20 = 280.
  camera(20, {10, 10});
  EXPECT_EQ(view->to_screen({10, 10}), QPointF(500, 300));
  EXPECT_EQ(view->to_screen({12, 9}), QPointF(540, 280));
  EXPECT_EQ(view->to_world({540, 280}), QPointF(12, 9));
}

TEST_F(MapViewTest, ZoomButtonsStepWithinTheRange) {
  make(1000, 600);
  // The floor is where the 60x40 world plus one unit on each side just fits: 1000 / 62 = 16.1 and
  // 600 / 42 = 14.3, and the smaller one wins.
  const double min_zoom = std::min(1000 / 62.0, 600 / 42.0);
  EXPECT_NEAR(view->_min_zoom(), min_zoom, EPS);

  // A step multiplies the zoom by 1.4; 80 * 1.4 = 112 is cut to the limit of 90.
  camera(80, {30, 20});
  QTest::mouseClick(button("+"), Qt::LeftButton);
  EXPECT_DOUBLE_EQ(view->zoom, 90);
  EXPECT_TRUE(view->_user_moved);

  // Away from the limits the two buttons undo each other: 20 * 1.4 = 28, and 28 / 1.4 = 20.
  camera(20, {30, 20});
  QTest::mouseClick(button("+"), Qt::LeftButton);
  EXPECT_NEAR(view->zoom, 28, EPS);
  QTest::mouseClick(button(MINUS), Qt::LeftButton);
  EXPECT_NEAR(view->zoom, 20, EPS);

  // At the floor the whole world shows, centred, with a unit to spare.
  camera(min_zoom, {12, 30});
  // The zoom cannot fall further, yet the step still corrects the centre: the view is 70 by 42
  // units here, so (12, 30) is pulled to the middle of the world, (30, 20).
  QTest::mouseClick(button(MINUS), Qt::LeftButton);
  EXPECT_NEAR(view->zoom, min_zoom, EPS);
  EXPECT_NEAR(view->center.x(), 30, EPS);
  EXPECT_NEAR(view->center.y(), 20, EPS);
  EXPECT_GE(view->to_screen({-1, -1}).x(), 0 - EPS);
  EXPECT_GE(view->to_screen({-1, -1}).y(), 0 - EPS);
  EXPECT_LE(view->to_screen({nw::WORLD_W + 1, nw::WORLD_H + 1}).x(), 1000 + EPS);
  EXPECT_LE(view->to_screen({nw::WORLD_W + 1, nw::WORLD_H + 1}).y(), 600 + EPS);

  // Fitting also gives the camera back to the view, so later resizes and newly opened districts
  // may fit it again.
  QTest::mouseClick(button(QStringLiteral("전체")), Qt::LeftButton);
  EXPECT_NEAR(view->zoom, 600 / 21.6, EPS);
  EXPECT_FALSE(view->_user_moved);
}

// The limit of 90 binds steps, not the fit: 2000 / 21.6 = 92.6 stays as it is. Pressing "+" then
// gives 92.6 * 1.4, cut to 90, so this one press lowers the zoom.
TEST_F(MapViewTest, AFitAboveTheZoomLimitStaysUntilTheNextStep) {
  make(2000, 2000);
  EXPECT_NEAR(view->zoom, 2000 / 21.6, EPS);  // above 90
  QTest::mouseClick(button("+"), Qt::LeftButton);
  EXPECT_DOUBLE_EQ(view->zoom, 90);
}

TEST_F(MapViewTest, ZoomButtonsSitInARowAndScaleWithTheLayout) {
  for (const double s : {1.0, 0.5}) {
    SCOPED_TRACE(s);
    // The widget shrinks with the scale, so the layout is 1000x600 both times and just the scaling
    // of the buttons differs.
    make(static_cast<int>(1000 * s), static_cast<int>(600 * s), s);
    QAbstractButton* plus = button("+");
    QAbstractButton* minus = button(MINUS);
    QAbstractButton* all = button(QStringLiteral("전체"));
    ASSERT_TRUE(plus && minus && all);
    EXPECT_EQ(plus->pos(), logical({8, 8}));
    for (QAbstractButton* b : {plus, minus, all}) {
      EXPECT_GE(b->width(), static_cast<int>(52 * s));
      EXPECT_GE(b->height(), static_cast<int>(46 * s));
      // A thumb's size, at any scale.
      EXPECT_GE(std::min(b->width(), b->height()), nw::ui::TOUCH_PX);
      EXPECT_EQ(b->y(), plus->y());
      EXPECT_EQ(b->focusPolicy(), Qt::NoFocus);
    }
    // 6 apart, and never less than a thumb's room.
    const double gap = std::max(6 * s, static_cast<double>(nw::ui::TOUCH_GAP_PX));
    // QRect::right() is the last pixel inside the rectangle, x + width - 1, hence the extra 1. The
    // tolerance of one pixel absorbs rounding of scaled positions.
    EXPECT_NEAR(minus->x() - plus->geometry().right() - 1, gap, 1);
    EXPECT_NEAR(all->x() - minus->geometry().right() - 1, gap, 1);
  }
}

TEST_F(MapViewTest, AButtonTakesItsOwnPress) {
  make(1000, 600);
  camera(20, {10, 10});
  // A bus right under the "+" button.
  const QPoint on_plus = button("+")->geometry().center();
  // At scale 1 widget pixels equal layout pixels, so the button's centre can be passed to
  // `to_world` as it is.
  bus_at(view->to_world(on_plus).x(), view->to_world(on_plus).y());
  // Sent to the window rather than to the view, so that Qt picks the widget under the point as it
  // does for real input. Sent to the view itself, the press would bypass the button.
  QTest::mouseClick(view->windowHandle(), Qt::LeftButton, {}, on_plus);
  EXPECT_NEAR(view->zoom, 28, EPS);
  EXPECT_TRUE(heard.empty());
}

// The zoom changes by 1.15 to the power delta / 120, and the centre moves so that the world point
// under the pointer stays under it. A wheel event is accepted even when it changes nothing.
TEST_F(MapViewTest, WheelZoomsAboutThePointer) {
  struct Case {
    int delta;
    Qt::KeyboardModifiers mods;
    double factor;
  };
  const Case cases[] = {
      {120, Qt::NoModifier, 1.15},        {-120, Qt::NoModifier, 1 / 1.15},
      {120, Qt::ControlModifier, 1.15},   {-120, Qt::ControlModifier, 1 / 1.15},
      {240, Qt::NoModifier, 1.15 * 1.15},  // two notches in one event
      {0, Qt::NoModifier, 1.0},            // a sideways scroll
  };
  make(1000, 600);
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::Message() << k.delta << " " << k.mods);
    // Reset for each case so that the factors do not build up. This centre is far enough from the
    // world's edges that the limit on the camera does not shift it and spoil the check of the
    // fixed point.
    camera(30, {20, 20});
    const QPointF at(300, 200);
    const QPointF under = view->to_world(at);
    // A row with delta 0 scrolls 120 sideways instead, so the event still carries motion but no
    // vertical part.
    QWheelEvent wheel(at, view->mapToGlobal(at), {}, {k.delta ? 0 : 120, k.delta}, Qt::NoButton,
                      k.mods, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view.get(), &wheel);
    EXPECT_TRUE(wheel.isAccepted());
    EXPECT_NEAR(view->zoom, 30 * k.factor, 1e-6);
    EXPECT_NEAR(view->to_world(at).x(), under.x(), 1e-9);
    EXPECT_NEAR(view->to_world(at).y(), under.y(), 1e-9);
  }
}

TEST_F(MapViewTest, TrackpadGesturesZoomAndPan) {
  make(1000, 600);
  camera(30, {20, 20});
  const QPointF at(700, 400);
  const QPointF under = view->to_world(at);
  // The gesture's value is the relative change: 0.5 means a factor of 1.5, so 30 becomes 45, about
  // the gesture's own position.
  QNativeGestureEvent magnify(Qt::ZoomNativeGesture, QPointingDevice::primaryPointingDevice(), 2,
                              at, at, view->mapToGlobal(at), 0.5, {});
  QApplication::sendEvent(view.get(), &magnify);
  EXPECT_NEAR(view->zoom, 45, EPS);
  EXPECT_NEAR(view->to_world(at).x(), under.x(), 1e-9);
  EXPECT_NEAR(view->to_world(at).y(), under.y(), 1e-9);

  camera(30, {20, 20});
  // `camera()` has just set this flag; clearing it lets the last check prove that the pan sets it.
  view->_user_moved = false;
  QNativeGestureEvent pan(Qt::PanNativeGesture, QPointingDevice::primaryPointingDevice(), 2, at, at,
                          view->mapToGlobal(at), 0, {60, -30});
  // The map follows the fingers, so the centre goes the other way: 60 px right at zoom 30 moves it
  // 2 units left, 30 px up moves it 1 unit down.
  QApplication::sendEvent(view.get(), &pan);
  EXPECT_NEAR(view->center.x(), 18, EPS);
  EXPECT_NEAR(view->center.y(), 21, EPS);
  EXPECT_TRUE(view->_user_moved);
}

TEST_F(MapViewTest, APressBecomesADragPastTwelvePixels) {
  struct Case {
    double s;
    int moved;  // logical px
    bool pans;
  };
  // The threshold is in layout px: at scale 0.5, 6 logical px are 12 of them.
  const Case cases[] = {{1.0, 10, false}, {1.0, 12, false}, {1.0, 13, true}, {0.5, 6, false},
                        {0.5, 7, true},   {1.5, 18, false}, {1.5, 20, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::Message() << "scale " << k.s << ", " << k.moved << " px");
    heard.clear();
    c.g.buses.clear();
    make(static_cast<int>(1000 * k.s), static_cast<int>(600 * k.s), k.s);
    camera(20, {30, 20});
    const QPoint press = logical({400, 300});
    const QPoint release = press + QPoint(k.moved, 0);
    // The bus stands under the release point as seen before any pan. A short move must select it,
    // and a drag ending on that point must not.
    const int id = bus_at(view->to_world(QPointF(release) / k.s).x(), 20);
    QTest::mousePress(view.get(), Qt::LeftButton, {}, press);
    QTest::mouseMove(view.get(), release);
    QTest::mouseRelease(view.get(), Qt::LeftButton, {}, release);
    if (k.pans) {
      // The single move event crosses the threshold by itself, so its full length counts: 13 px at
      // zoom 20 takes the centre from 30 to 29.35.
      EXPECT_NEAR(view->center.x(), 30 - k.moved / k.s / 20, 1e-9);
      EXPECT_TRUE(heard.empty());
    } else {
      EXPECT_EQ(view->center, QPointF(30, 20));
      EXPECT_EQ(heard, std::vector<std::string>{"bus " + std::to_string(id)});
    }
  }
}

// Motion inside the threshold is dropped, not saved up, so the map does not jump when the drag
// starts. Of the 40 px moved here the first 10 are lost and 30 pan, putting the centre at x =
// 28.5. After that each event pans by its own length: 40 px up adds 2 units to y.
TEST_F(MapViewTest, MotionBeforeTheThresholdDoesNotPan) {
  make(1000, 600);
  camera(20, {30, 20});
  QTest::mousePress(view.get(), Qt::LeftButton, {}, {400, 300});
  QTest::mouseMove(view.get(), {410, 300});
  EXPECT_EQ(view->center, QPointF(30, 20));
  QTest::mouseMove(view.get(), {440, 300});  // crosses it: pans by this event's 30 px only
  EXPECT_NEAR(view->center.x(), 30 - 30.0 / 20, 1e-9);
  QTest::mouseMove(view.get(), {440, 260});
  EXPECT_NEAR(view->center.y(), 20 + 40.0 / 20, 1e-9);
  QTest::mouseRelease(view.get(), Qt::LeftButton, {}, {440, 260});
  EXPECT_TRUE(view->_user_moved);
  EXPECT_TRUE(heard.empty());
}

TEST_F(MapViewTest, TapRadiusGrowsWithTheZoomAbove26) {
  struct Case {
    double zoom;
    int distance;
    bool selects;
  };
  // Each pair brackets the radius from both sides: 40 px at zoom 20 and 26, then 60 at 40 and 120
  // at 80, which are both 1.5 world units.
  const Case cases[] = {{20, 39, true}, {20, 41, false}, {26, 39, true},  {26, 41, false},
                        {40, 59, true}, {40, 61, false}, {80, 119, true}, {80, 121, false}};
  make(1000, 600);
  const int id = bus_at(10, 10);  // in the open district: a miss raises nothing
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::Message() << "zoom " << k.zoom << ", " << k.distance << " px");
    heard.clear();
    view->selected = -1;
    camera(k.zoom, {10, 10});
    // The camera is centred on the bus, so the offset from the middle of the view is the distance
    // from the bus. Even the widest miss, 41 px at zoom 20, is about 2 units and stays inside d1.
    QTest::mouseClick(view.get(), Qt::LeftButton, {}, QPoint(500 + k.distance, 300));
    EXPECT_EQ(view->selected, k.selects ? id : -1);
    EXPECT_EQ(heard.size(), k.selects ? 1u : 0u);
  }
}

TEST_F(MapViewTest, TiesGoToTheBusEarlierInTheFleet) {
  make(1000, 600);
  camera(20, {20, 20});
  // Both buses are 20 px from the tap, so distance cannot decide and the order of creation does.
  const int first = bus_at(21, 20);  // right of the tap
  bus_at(19, 20);                    // left of it, as near
  QTest::mouseClick(view.get(), Qt::LeftButton, {}, {500, 300});
  EXPECT_EQ(view->selected, first);
  // Tapping the selected bus again tells the listeners again.
  QTest::mouseClick(view.get(), Qt::LeftButton, {}, {520, 300});
  const std::string again = "bus " + std::to_string(first);
  EXPECT_EQ(heard, (std::vector<std::string>{again, again}));
}

// A tap first looks for a bus near it. With none, it clears a selection, raising "bus -1" if there
// was one, and then reports the district if that is locked. A bus hit stops there: no "-1" and no
// district.
TEST_F(MapViewTest, TapsAwayFromBusesClearTheSelectionAndOpenLockedDistricts) {
  struct Case {
    const char* what;
    QPointF world;
    bool bus_selected_before;
    bool bus_there;
    std::vector<std::string> heard;  // "<id>" stands for the bus's id
  };
  // The cases on and beside the lines pin down which district owns its edge: x = 20 belongs to d2
  // and y = 20 to d4. 19.96875 is 20 - 1/32, one pixel left of the line at zoom 32, and lands on
  // pixel 500 + 4.96875 * 32 = 659.
  const Case cases[] = {
      {"locked, a bus selected", {30, 5}, true, false, {"bus -1", "district d2"}},
      {"locked, nothing selected", {30, 5}, false, false, {"district d2"}},
      {"on a bus in a locked district", {30, 5}, true, true, {"bus <id>"}},
      {"open, nothing selected", {10, 5}, false, false, {}},
      {"open, a bus selected", {10, 5}, true, false, {"bus -1"}},
      {"on the line x = 20", {20, 5}, false, false, {"district d2"}},
      {"just left of it", {19.96875, 5}, false, false, {}},
      {"on the line y = 20", {5, 20}, false, false, {"district d4"}},
      {"outside the world", {-0.5, 5}, false, false, {}},
  };
  make(1000, 600);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    c.g.buses.clear();
    heard.clear();
    // Zoom 32 about (15, 12.5): world and screen points convert exactly.
    camera(32, {15, 12.5});
    // Something to have selected beforehand, too far from the tapped points to be hit: at this
    // camera it lies 68 px above the view.
    const int far_bus = bus_at(1, 1);
    view->selected = k.bus_selected_before ? far_bus : -1;
    int id = -1;
    if (k.bus_there) id = bus_at(k.world.x(), k.world.y());
    QTest::mouseClick(view.get(), Qt::LeftButton, {}, view->to_screen(k.world).toPoint());
    std::vector<std::string> want;
    for (std::string s : k.heard) {
      if (s == "bus <id>") s = "bus " + std::to_string(id);
      want.push_back(s);
    }
    EXPECT_EQ(heard, want);
    EXPECT_EQ(view->selected, k.bus_there ? id : -1);
  }
}

TEST_F(MapViewTest, BusesAreShownBetweenMinutes) {
  struct Case {
    nw::Point prev, pos;
    double frac;
    QPointF shown;
  };
  // A bus is drawn at prev + (pos - prev) * frac while the two are at most 3 units apart, so 10 +
  // 2 * 0.25 = 10.5. From (10, 10) to (13, 11) is 3.16 units, and the bus is shown at `pos` at
  // once.
  const Case cases[] = {
      {{10, 10}, {12, 10}, 0.25, {10.5, 10}},
      {{10, 10}, {10, 13}, 0.5, {10, 11.5}},  // 3 units apart still glides
      {{10, 10}, {13, 11}, 0.5, {13, 11}},    // farther: shown where it is
      {{10, 10}, {12, 10}, 0.0, {10, 10}},
  };
  make(1000, 600);
  for (const Case& k : cases) {
    nw::Bus b;
    b.prev = k.prev;
    b.pos = k.pos;
    c.g.frac = k.frac;
    EXPECT_EQ(view->_bus_pos(b), k.shown);
  }
  // A tap finds a bus where it is shown, not where its minute ends.
  camera(20, {20, 20});
  nw::Bus& b = c.bus_with_driver();
  b.prev = {20, 20};
  b.pos = {22, 20};
  c.g.frac = 0.5;
  QTest::mouseClick(view.get(), Qt::LeftButton, {}, {520, 300});
  EXPECT_EQ(view->selected, b.id);
}

// A zoom step makes the camera the player's, and resizing leaves it alone until the fit button is
// pressed. From then on a resize fits again by itself, with no frame step in between: 23.1 at
// 800x500, then 27.8 at 1000x600.
TEST_F(MapViewTest, AZoomStepSurvivesResizesUntilFittedAgain) {
  make(1000, 600);
  QTest::mouseClick(button("+"), Qt::LeftButton);
  const double zoom = view->zoom;
  const QPointF center = view->center;
  view->resize(800, 500);
  EXPECT_EQ(view->zoom, zoom);
  EXPECT_EQ(view->center, center);
  QTest::mouseClick(button(QStringLiteral("전체")), Qt::LeftButton);
  EXPECT_NEAR(view->zoom, std::min(800 / 21.6, 500 / 21.6), EPS);
  view->resize(1000, 600);
  EXPECT_NEAR(view->zoom, 600 / 21.6, EPS);
  EXPECT_NEAR(view->center.x(), 17, EPS);
}

TEST_F(MapViewTest, OpeningADistrictRefitsAfterPanning) {
  make(1000, 600);
  QTest::mousePress(view.get(), Qt::LeftButton, {}, {500, 300});
  QTest::mouseMove(view.get(), {300, 200});
  QTest::mouseRelease(view.get(), Qt::LeftButton, {}, {300, 200});
  ASSERT_TRUE(view->_user_moved);
  // A frame fits the camera again only on a change in which districts are open, so this one must
  // leave the pan alone.
  view->step_frame();  // the same districts: the camera stays where the player left it
  EXPECT_TRUE(view->_user_moved);

  c.g.unlocked.push_back("d2");
  view->step_frame();
  const double zoom = 1000 / 41.6;
  EXPECT_NEAR(view->zoom, zoom, EPS);
  EXPECT_NEAR(view->center.x(), 20, EPS);
  EXPECT_NEAR(view->center.y(), 300 / zoom - 1, EPS);
  EXPECT_FALSE(view->_user_moved);
}

TEST_F(MapViewTest, AControlWithoutRoomKeepsItsCamera) {
  // While laid out at no height (or under 10 px wide) fitting would divide by
  // nothing: the camera keeps its values and the first real size fits it.
  for (const QSize size : {QSize(1000, 0), QSize(1000, 9), QSize(9, 600)}) {
    SCOPED_TRACE(::testing::Message() << size.width() << "x" << size.height());
    make(size.width(), size.height());
    // 30 and (10, 10) are the values a new view starts with; seeing them still in place shows that
    // neither showing the view nor an explicit `fit()` touched the camera.
    EXPECT_EQ(view->zoom, 30);
    EXPECT_EQ(view->center, QPointF(10, 10));
    view->fit();
    EXPECT_EQ(view->zoom, 30);
    view->resize(1000, 600);
    EXPECT_NEAR(view->zoom, 600 / 21.6, EPS);
  }
}

// Counts the drawings of a widget, but for those only beneath its buttons:
// a button shown, hidden or lit is drawn over what lies under it.
struct PaintCounter : QObject {
  int paints = 0;
  // Returns false in each case, so the event still reaches the view and the drawing goes on as
  // usual.
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::Paint) return false;
    QRegion buttons;
    for (QAbstractButton* b : o->findChildren<QAbstractButton*>()) {
      if (b->isVisible()) buttons += b->geometry();
    }
    if (!(static_cast<QPaintEvent*>(e)->region() - buttons).isEmpty()) ++paints;
    return false;
  }
};

// The view's frame step, then whatever drawing it asked for; returns how many
// drawings there were.
int frame(MapView& view, PaintCounter& counter) {
  const int before = counter.paints;
  view.step_frame();
  // A widget's request to be redrawn is just posted, and several requests before the next pass
  // merge into one paint event. Processing events here makes the drawings asked for by this step
  // count for this step.
  QCoreApplication::processEvents();
  return counter.paints - before;
}

// Each case starts from a settled view, applies one change and expects exactly one drawing if the
// change is visible and none if not. Too many drawings fail just as a missing one does.
TEST_F(MapViewTest, AFrameDrawsOnlyWhenWhatTheMapShowsChanged) {
  struct Change {
    const char* what;
    std::function<void()> apply;
    bool shows;  // the map looks different afterwards
  };
  // The table is built once, before there are any buses. Its lambdas capture these by reference
  // and so see the ids that each round of the loop assigns.
  int moving = -1, standing = -1;
  const Change changes[] = {
      {"nothing", [] {}, false},
      {"the clock runs, a bus on its way", [&] { c.g.frac += 0.2; }, true},
      {"the clock runs, every bus at a stop",
       [&] {
         // The stop itself is drawn here, inside `apply`, where `frame()` does not count it. The
         // counted frame then differs by the clock alone.
         c.g.bus_by_id(moving)->prev = c.g.bus_by_id(moving)->pos;
         view->step_frame();
         QCoreApplication::processEvents();
         c.g.frac += 0.2;
       },
       false},
      {"a bus bought", [&] { bus_at(8, 8); }, true},
      {"a driver found", [&] { c.g.bus_by_id(standing)->driver_id = c.g.bus_by_id(moving)->driver_id; },
       true},
      {"a bus boards", [&] { c.g.bus_by_id(standing)->state = nw::BusState::board; }, true},
      {"a bus selected", [&] { view->selected = standing; }, true},
      {"the selected bus's route",
       [&] {
         // Selecting the bus and showing its first route are drawn inside `apply` as well, so the
         // counted frame differs just by the moved waypoint.
         view->selected = moving;
         nw::Bus& b = *c.g.bus_by_id(moving);
         b.state = nw::BusState::move;
         b.wps = {{14, 10}};
         view->step_frame();
         QCoreApplication::processEvents();
         b.wps = {{14, 12}};
       },
       true},
      {"a pan", [&] { view->center += QPointF(0.5, 0); }, true},
      {"a zoom", [&] { view->_zoom_by(1.2, {300, 200}); }, true},
      {"a district opens", [&] { c.g.unlocked.push_back("d2"); }, true},
  };
  for (const Change& k : changes) {
    SCOPED_TRACE(k.what);
    c.g.buses.clear();
    c.g.unlocked = {"d1"};
    c.g.frac = 0.25;
    moving = bus_at(10, 10);
    c.g.bus_by_id(moving)->prev = {9, 10};
    // Made without the driver that `bus_at` would give it, so that "a driver found" has something
    // to change.
    standing = c.bus("mini").id;
    c.g.bus_by_id(standing)->pos = c.g.bus_by_id(standing)->prev = {12, 12};
    make(600, 400);
    PaintCounter counter;
    view->installEventFilter(&counter);
    // The first drawings, then quiet.
    for (int i = 0; i < 3; ++i) frame(*view, counter);
    ASSERT_EQ(frame(*view, counter), 0);
    k.apply();
    EXPECT_EQ(frame(*view, counter), k.shows ? 1 : 0);
    // A picture shown while the camera moved is drawn sharp once, in the
    // frame after; then nothing more.
    frame(*view, counter);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(frame(*view, counter), 0);
  }
}

// Where the view was drawn, frame by frame.
struct PaintRegions : QObject {
  // Adds up the regions of successive paint events until a test resets it, so it covers a whole
  // frame even if that is drawn in several parts.
  QRegion drawn;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) drawn += static_cast<QPaintEvent*>(e)->region();
    return false;
  }
};

// The view's pixels as the window shows them, every earlier drawing included.
QImage on_screen(MapView& view) {
  // Grabs the window instead of rendering the widget anew: a fresh rendering would paint over
  // stale pixels that partial redraws had left behind.
  return view.screen()
      ->grabWindow(view.winId())
      .toImage()
      .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The first pixel where two pictures differ, or none.
std::optional<QPoint> first_difference(const QImage& a, const QImage& b) {
  // Pictures of different size count as different, with (-1, -1) standing for no particular pixel,
  // so the loops below may index both images alike.
  if (a.size() != b.size()) return QPoint(-1, -1);
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      if (a.pixel(x, y) != b.pixel(x, y)) return QPoint(x, y);
    }
  }
  return std::nullopt;
}

// After each frame the screen, built up from partial redraws, is compared pixel by pixel with one
// complete drawing of the same state. A patch too small for what moved leaves an old bus, number
// or piece of route behind and shows up as a difference.
TEST_F(MapViewTest, GlidingBusesRedrawOnlyTheirOwnPatchesAndLookAsAWholeDrawing) {
  struct Case {
    const char* what;
    double scale;
    double zoom;  // 0: fitted
    QPointF center;
  };
  const Case cases[] = {
      {"fitted", 1.0, 0, {}},
      {"close on the route", 1.0, 57.3, {10.3, 11.7}},
      {"at 1.5, fitted", 1.5, 0, {}},
      {"at 0.75, a corner", 0.75, 44.4, {4, 4}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    c.g.buses.clear();
    c.g.unlocked = {"d1", "d2"};
    c.g.frac = 0.0;
    // The selected bus drives its route through places; others cross each
    // other, board, stand or have three-digit numbers.
    nw::Bus& lead = c.bus_with_driver("mid");
    lead.prev = {5, 17};
    lead.pos = {7, 15};
    lead.state = nw::BusState::move;
    lead.wps = {{9, 16}, {10, 10}, {13, 6}, {24, 4}};
    const int lead_id = lead.id;
    const struct {
      const char* model;
      nw::Point from, to;
      // The first two swap places and so overlap on the way. No bus here covers more than 3 units
      // in its minute, so those that move glide rather than jump.
      nw::BusState state;
    } others[] = {{"mini", {9, 9}, {11, 10}, nw::BusState::move},
                  {"large", {11, 10}, {9, 9}, nw::BusState::move},
                  {"mini", {10, 11}, {10, 11}, nw::BusState::board},
                  {"large", {14, 5}, {15, 7}, nw::BusState::broken},
                  {"mid", {12, 12}, {12, 12}, nw::BusState::idle}};
    for (const auto& o : others) {
      nw::Bus& b = c.bus_with_driver(o.model);
      b.prev = o.from;
      b.pos = o.to;
      b.state = o.state;
    }
    c.g.buses.back().num = 117;
    make(700, 500, k.scale);
    view->selected = lead_id;
    view->step_frame();
    // `paint_map` draws the map without the buttons, so they would count as differences. The frame
    // step comes first, so that a button brought up by the selection is hidden too.
    for (QAbstractButton* b : view->findChildren<QAbstractButton*>()) b->hide();
    if (k.zoom > 0) camera(k.zoom, k.center);
    PaintCounter counter;
    view->installEventFilter(&counter);
    for (int i = 0; i < 3; ++i) frame(*view, counter);
    ASSERT_EQ(frame(*view, counter), 0);
    const QImage before = on_screen(*view);
    const auto whole_drawing = [&] {
      QImage whole(before.size(), QImage::Format_ARGB32_Premultiplied);
      // A colour to show up any pixel that the complete drawing fails to cover; without it, such a
      // spot would hold undefined memory.
      whole.fill(Qt::magenta);
      QPainter p(&whole);
      // The grabbed picture is in device pixels while the map is painted in layout units, so both
      // the layout scale and the screen's pixel ratio apply.
      p.scale(k.scale * view->devicePixelRatioF(), k.scale * view->devicePixelRatioF());
      nw::ui::paint_map(p, c.g, view->camera(), view->selected, &view->names());
      return whole;
    };

    PaintRegions regions;
    view->installEventFilter(&regions);
    for (int f = 0; f < 14; ++f) {
      SCOPED_TRACE(::testing::Message() << "frame " << f);
      c.g.frac += 0.09;
      if (f == 8) {
        // A minute ends: the lead reaches its next waypoint and the route
        // loses the corner there.
        nw::Bus& b = *c.g.bus_by_id(lead_id);
        // At frame 8 the lead goes on from (7, 15) to (9, 16). The other buses keep their ends, so
        // with the clock back at 0 they return to their starting points, which makes for a larger
        // change than an ordinary frame.
        b.prev = b.pos;
        b.pos = b.wps.front();
        b.wps.erase(b.wps.begin());
        c.g.frac = 0.0;
      }
      regions.drawn = {};
      frame(*view, counter);
      // Each frame draws some of the view, never all of it.
      EXPECT_FALSE(regions.drawn.isEmpty());
      EXPECT_FALSE((QRegion(view->rect()) - regions.drawn).isEmpty());
      // What the frames left on the screen is what one drawing of it all gives.
      const std::optional<QPoint> at = first_difference(on_screen(*view), whole_drawing());
      // The message is evaluated only when the check fails, and then `at` holds a point, so
      // reading it is valid.
      EXPECT_FALSE(at) << "differs at (" << at->x() << ", " << at->y() << ")";
    }
    // The buses did move on the screen.
    EXPECT_TRUE(first_difference(before, on_screen(*view)));
  }
}

TEST_F(MapViewTest, AGestureIsDrawnSharpOnceItLetsGo) {
  make(600, 400, 1.5);
  PaintCounter counter;
  view->installEventFilter(&counter);
  for (int i = 0; i < 3; ++i) frame(*view, counter);
  ASSERT_EQ(frame(*view, counter), 0);
  // A drag: every frame the map moves is drawn once.
  QTest::mousePress(view.get(), Qt::LeftButton, {}, {300, 200});
  EXPECT_EQ(frame(*view, counter), 0);
  // The first move is 22.4 logical px, 14.9 layout px at scale 1.5, so it already passes the drag
  // threshold and must draw.
  for (const QPoint to : {QPoint(280, 190), QPoint(263, 171), QPoint(241, 160)}) {
    QTest::mouseMove(view.get(), to);
    EXPECT_EQ(frame(*view, counter), 1);
  }
  // Held still, nothing changes and nothing is drawn; let go, the picture is
  // drawn sharp once.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(frame(*view, counter), 0);
  QTest::mouseRelease(view.get(), Qt::LeftButton, {}, {241, 160});
  EXPECT_EQ(frame(*view, counter), 1);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(frame(*view, counter), 0);

  // A two-finger pinch the same: drawn while it zooms, sharp once the
  // fingers are lifted.
  QTest::touchEvent(view.get(), touch_device()).press(0, {200, 200}).press(1, {300, 200});
  QTest::touchEvent(view.get(), touch_device()).move(0, {180, 200}).move(1, {320, 200});
  EXPECT_EQ(frame(*view, counter), 1);
  EXPECT_EQ(frame(*view, counter), 0);
  QTest::touchEvent(view.get(), touch_device()).release(0, {180, 200}).release(1, {320, 200});
  EXPECT_EQ(frame(*view, counter), 1);
  EXPECT_EQ(frame(*view, counter), 0);
}

// Storage for the picture is set aside on the second drawing of an unchanged view, at four bytes a
// pixel: 600 * 400 * 4 = 960,000. A view not yet drawn holds none.
TEST_F(MapViewTest, KeepsAPictureOfItsOwn) {
  c.g.unlocked = {"d1", "d2"};
  make(600, 400);
  QCoreApplication::processEvents();
  // The first drawing keeps nothing; the second, of the same view, keeps one
  // view of pixels.
  EXPECT_LT(view->kept_bytes(), 600 * 400);
  view->update();
  QCoreApplication::processEvents();
  EXPECT_GE(view->kept_bytes(), 600 * 400 * 4);
  EXPECT_EQ(MapView(c.g).kept_bytes(), 0);
}

// ---- touch ----

TEST_F(MapViewTest, AOneFingerTapSelectsABusThroughTheSynthesizedMouse) {
  make(1000, 600);
  camera(20, {20, 20});
  const int id = bus_at(21, 20);
  int presses = 0, releases = 0;
  // A local class cannot use the local variables of the function around it, so the two counts are
  // handed in as pointers.
  struct Counter : QObject {
    int *press, *release;
    Counter(int* p, int* r) : press(p), release(r) {}
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::MouseButtonPress) ++*press;
      if (e->type() == QEvent::MouseButtonRelease) ++*release;
      return false;
    }
  } counter(&presses, &releases);
  view->installEventFilter(&counter);
  QTest::touchEvent(view.get(), touch_device()).press(0, {522, 301});
  QTest::touchEvent(view.get(), touch_device()).release(0, {522, 301});
  EXPECT_EQ(presses, 1);
  EXPECT_EQ(releases, 1);
  EXPECT_EQ(view->selected, id);
  EXPECT_EQ(heard, std::vector<std::string>{"bus " + std::to_string(id)});
}

// The synthesized mouse follows the same rule as a real one: the first 5 px are lost, and the next
// event's 40 and 20 px at zoom 20 move the centre by 2 and 1 units. The bus under the finger stays
// unselected.
TEST_F(MapViewTest, AOneFingerDragPans) {
  make(1000, 600);
  camera(20, {30, 20});
  bus_at(30, 20);
  QTest::touchEvent(view.get(), touch_device()).press(0, {500, 300});
  QTest::touchEvent(view.get(), touch_device()).move(0, {505, 300});
  QTest::touchEvent(view.get(), touch_device()).move(0, {545, 320});
  QTest::touchEvent(view.get(), touch_device()).release(0, {545, 320});
  EXPECT_NEAR(view->center.x(), 30 - 40.0 / 20, 1e-9);
  EXPECT_NEAR(view->center.y(), 20 - 20.0 / 20, 1e-9);
  EXPECT_TRUE(heard.empty());
}

TEST_F(MapViewTest, ATouchTapPressesAZoomButton) {
  make(1000, 600);
  camera(20, {20, 20});
  const QPoint on_plus = button("+")->geometry().center();
  // The touch is aimed at the view, yet the button at that point must react: 20 * 1.4 = 28, with
  // no tap reported on the map.
  QTest::touchEvent(view.get(), touch_device()).press(0, on_plus);
  QTest::touchEvent(view.get(), touch_device()).release(0, on_plus);
  EXPECT_NEAR(view->zoom, 28, EPS);
  EXPECT_TRUE(heard.empty());
}

// The zoom follows the distance between the fingers: 100 px grows to 200, so 20 becomes 40, while
// the world point midway stays put.
TEST_F(MapViewTest, TwoFingersPinchAboutTheirMidpointAndSelectNothing) {
  for (const bool together : {false, true}) {
    SCOPED_TRACE(together ? "both fingers down at once" : "one finger after the other");
    heard.clear();
    c.g.buses.clear();
    make(1000, 600);
    camera(20, {20, 20});
    // Buses under the first finger and under the midpoint.
    bus_at(view->to_world({450, 300}).x(), 20);
    bus_at(20, 20);
    const QPointF mid(500, 300);
    const QPointF under = view->to_world(mid);
    if (together) {
      QTest::touchEvent(view.get(), touch_device()).press(0, {450, 300}).press(1, {550, 300});
    } else {
      // The first finger starts out as a possible tap on a bus; the second one must call that off.
      QTest::touchEvent(view.get(), touch_device()).press(0, {450, 300});
      QTest::touchEvent(view.get(), touch_device()).move(0, {450, 300}).press(1, {550, 300});
    }
    QTest::touchEvent(view.get(), touch_device()).move(0, {425, 300}).move(1, {575, 300});
    QTest::touchEvent(view.get(), touch_device()).move(0, {400, 300}).move(1, {600, 300});
    // Lifting one finger before the other leaves a single finger on the map, which must neither
    // pan nor count as a tap.
    QTest::touchEvent(view.get(), touch_device()).release(0, {400, 300}).move(1, {600, 300});
    QTest::touchEvent(view.get(), touch_device()).release(1, {600, 300});
    EXPECT_NEAR(view->zoom, 40, 1e-9);
    EXPECT_NEAR(view->to_world(mid).x(), under.x(), 1e-9);
    EXPECT_NEAR(view->to_world(mid).y(), under.y(), 1e-9);
    EXPECT_EQ(view->selected, -1);
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(view->_user_moved);

    // The next one-finger tap selects again: nothing of the pinch lingers.
    QTest::touchEvent(view.get(), touch_device()).press(0, view->to_screen({20, 20}).toPoint());
    QTest::touchEvent(view.get(), touch_device()).release(0, view->to_screen({20, 20}).toPoint());
    EXPECT_EQ(heard.size(), 1u);
  }
}

// Both fingers shift by 100 px each way and stay 200 px apart. The ratio is 1, so the zoom holds,
// and the movement of their midpoint is ignored.
TEST_F(MapViewTest, TwoFingersMovedTogetherDoNotPan) {
  make(1000, 600);
  camera(20, {30, 20});
  QTest::touchEvent(view.get(), touch_device()).press(0, {400, 300});
  QTest::touchEvent(view.get(), touch_device()).move(0, {400, 300}).press(1, {600, 300});
  QTest::touchEvent(view.get(), touch_device()).move(0, {450, 350}).move(1, {650, 350});
  QTest::touchEvent(view.get(), touch_device()).move(0, {500, 400}).move(1, {700, 400});
  EXPECT_NEAR(view->zoom, 20, 1e-9);
  EXPECT_NEAR(view->center.x(), 30, 1e-9);
  EXPECT_NEAR(view->center.y(), 20, 1e-9);
  QTest::touchEvent(view.get(), touch_device()).release(0, {500, 400}).release(1, {700, 400});
}

TEST_F(MapViewTest, AMouseClickCountsEvenIfATouchNeverEnded) {
  make(1000, 600);
  camera(20, {20, 20});
  const int id = bus_at(10, 10);
  // Two fingers down whose lifting never reaches the map.
  QTest::touchEvent(view.get(), touch_device()).press(0, {100, 100}).press(1, {300, 100});
  // This lands on (300, 100), the very point of the second finger, and must still be taken as a
  // click of its own.
  QTest::mouseClick(view.get(), Qt::LeftButton, {}, view->to_screen({10, 10}).toPoint());
  EXPECT_EQ(view->selected, id);
  // Lifts the fingers on the shared device, so that the next test starts with none down.
  QTest::touchEvent(view.get(), touch_device()).release(0, {100, 100}).release(1, {300, 100});
}

}  // namespace

// ---- on a phone: the fit, marks of many buses, following a bus ----

namespace {

const std::vector<std::string> ALL_SIX{"d1", "d2", "d3", "d4", "d5", "d6"};

// Clicks through the window, as a finger's tap arrives, at a point of `w`,
// once what is open is laid out.
void tap_window(QWidget& w, QPoint at) {
  QCoreApplication::processEvents();
  // Given to the window, the click goes to whatever is topmost at that point, so an open dialog
  // takes it before the map does.
  QTest::mouseClick(w.window()->windowHandle(), Qt::LeftButton, {}, w.mapTo(w.window(), at));
}

}  // namespace

TEST_F(MapViewTest, AnUprightPhoneFitsTheCityCloserWithEveryCentreAndDepotInView) {
  struct Case {
    std::vector<std::string> open;
    int w, h;
    double s;
    bool closer;  // than the open districts' rectangle framed whole
  };
  const Case cases[] = {
      {ALL_SIX, 393, 520, 2.0 / 3, true},
      {ALL_SIX, 320, 380, 2.0 / 3, true},
      {{"d1", "d2", "d3"}, 393, 520, 2.0 / 3, true},
      {{"d1"}, 393, 520, 2.0 / 3, false},           // the district fills the phone already
      {ALL_SIX, 455, 270, 2.0 / 3, false},          // on its side, the city fits the map
      {{"d1", "d2"}, 1000, 600, 1.0, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::Message() << k.open.size() << " open, " << k.w << "x" << k.h);
    c.g.unlocked = k.open;
    make(k.w, k.h, k.s);
    const QSizeF size = view->layout_size();
    QRectF r;
    for (const std::string& key : k.open) {
      const nw::District* d = nw::find_district(key);
      // Uniting with the initial empty rectangle adds nothing, so the first district alone sets
      // the starting bounds.
      r |= QRectF(d->ox, d->oy, nw::DISTRICT, nw::DISTRICT);
    }
    const double framed =
        std::min(size.width() / (r.width() + 1.6), size.height() / (r.height() + 1.6));
    if (!k.closer) {
      EXPECT_NEAR(view->zoom, framed, EPS);
      continue;
    }
    EXPECT_GT(view->zoom, framed * 1.1);
    // Never past where the world fills the map: no ground beyond it but the
    // one unit the camera may always show.
    EXPECT_LE(view->zoom, std::max(size.width() / 62, size.height() / 42) + EPS);
    // The visible part of the world less 4 units on each side, widened by EPS so that a point
    // exactly on the margin still counts as inside.
    const QRectF inner = QRectF(view->to_world({0, 0}), view->to_world({size.width(), size.height()}))
                             .adjusted(4 - EPS, 4 - EPS, -4 + EPS, -4 + EPS);
    for (const nw::District& d : nw::DISTRICTS) {
      if (!c.g.is_unlocked(d.key)) continue;
      EXPECT_TRUE(inner.contains(QPointF(d.ox + 10, d.oy + 10))) << d.name;
    }
    for (const nw::Location& l : nw::LOCATIONS) {
      if (l.kind != "depot" || !c.g.is_unlocked(l.d)) continue;
      EXPECT_TRUE(inner.contains(QPointF(l.x, l.y))) << l.name;
    }
    // "전체" fits the same way after a zoom step.
    const double fitted = view->zoom;
    QTest::mouseClick(button(MINUS), Qt::LeftButton);
    QTest::mouseClick(button(QStringLiteral("전체")), Qt::LeftButton);
    EXPECT_NEAR(view->zoom, fitted, EPS);
  }
}

TEST_F(MapViewTest, ATapOnBusesThatShareAMarkAsksWhichAndPicksTheOneTapped) {
  // Sixteen buses waiting at the depot, on an upright phone.
  std::vector<int> ids;
  for (int i = 0; i < 16; ++i) ids.push_back(c.bus_with_driver(i % 2 ? "mini" : "mid").id);
  const int lone = bus_at(10, 10);
  make(393, 520, 2.0 / 3);
  // `to_screen` gives layout pixels and the click needs widget pixels, hence the conversion by the
  // scale of 2/3.
  const QPoint depot = logical(view->to_screen({3, 17}));
  tap_window(*view, depot);
  // A QPointer turns null when the dialog is deleted, so it can still be tested after the choice
  // has closed it.
  QPointer<nw::ui::OverlayDialog> chooser = view->chooser();
  ASSERT_NE(chooser, nullptr);
  EXPECT_EQ(chooser, nw::ui::OverlayDialog::top(view.get()));
  EXPECT_EQ(chooser->title_label()->text(), QStringLiteral("이곳의 버스 16대"));
  // The question alone selects nothing and raises nothing; both wait for a row to be tapped.
  EXPECT_TRUE(heard.empty());
  EXPECT_EQ(view->selected, -1);
  // One row a bus, in fleet order, each as the game words the bus.
  const QList<nw::ui::CardPanel*> rows = chooser->content()->findChildren<nw::ui::CardPanel*>();
  ASSERT_EQ(rows.size(), 16);
  for (int i = 0; i < 16; ++i) {
    const nw::ui::Label* line = rows[i]->findChild<nw::ui::Label*>();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text().toStdString(), c.g.bus_status_text(*c.g.bus_by_id(ids[static_cast<size_t>(i)])));
  }
  // A tap on the third row, scrolled into view, picks that bus and closes
  // the question.
  auto* scroll = qobject_cast<QScrollArea*>(chooser->content());
  ASSERT_NE(scroll, nullptr);
  // Lets the rows get their final places first, since scrolling to one depends on its geometry.
  QCoreApplication::processEvents();
  scroll->ensureWidgetVisible(rows[2]);
  tap_window(*rows[2], rows[2]->rect().center());
  EXPECT_EQ(view->selected, ids[2]);
  EXPECT_EQ(heard, std::vector<std::string>{"bus " + std::to_string(ids[2])});
  // Right after the tap the dialog may be gone or still on its way out; either will do, as long as
  // it no longer counts as the open one.
  EXPECT_TRUE(!chooser || chooser->is_closing());
  EXPECT_EQ(nw::ui::OverlayDialog::top(view.get()), nullptr);

  // A lone bus is selected at once, as ever.
  heard.clear();
  // Carries out deletions posted with deleteLater, which processing events alone may leave
  // pending.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  tap_window(*view, logical(view->to_screen({10, 10})));
  EXPECT_EQ(nw::ui::OverlayDialog::top(view.get()), nullptr);
  EXPECT_EQ(heard, std::vector<std::string>{"bus " + std::to_string(lone)});
}

// Following keeps the camera on the place where the bus is shown, between minutes too, and each of
// the listed actions ends it. Selecting another bus ends it as well, rather than passing it on to
// the new one.
TEST_F(MapViewTest, AFollowedBusStaysInTheCentreUntilThePlayerMovesOrChoosesAnother) {
  struct Stop {
    const char* what;
    std::function<void()> act;
  };
  const Stop stops[] = {
      {"a pan", [&] {
         QTest::mousePress(view.get(), Qt::LeftButton, {}, {200, 300});
         QTest::mouseMove(view.get(), {260, 330});
         QTest::mouseRelease(view.get(), Qt::LeftButton, {}, {260, 330});
       }},
      {"a zoom step", [&] { QTest::mouseClick(button("+"), Qt::LeftButton); }},
      {"the wheel", [&] {
         QWheelEvent wheel(QPointF(100, 100), view->mapToGlobal(QPointF(100, 100)), {}, {0, 120},
                           Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
         QApplication::sendEvent(view.get(), &wheel);
       }},
      {"another bus selected", [&] { tap_window(*view, logical(view->to_screen({8, 30}))); }},
      {"the button again", [&] { QTest::mouseClick(button(QStringLiteral("따라가기")), Qt::LeftButton); }},
  };
  for (const Stop& k : stops) {
    SCOPED_TRACE(k.what);
    c.g.buses.clear();
    c.g.unlocked = ALL_SIX;
    nw::Bus& b = c.bus_with_driver();
    b.state = nw::BusState::move;
    b.prev = {20, 20};
    b.pos = {21, 20};
    const int id = b.id;
    // The drive below leaves the camera at x = 22.7. At zoom 20 the 589.5 px of layout show 14.7
    // units to each side, so x = 8 is just inside the left edge; a longer drive would push this
    // bus out of reach of the tap.
    bus_at(8, 30);  // another bus to select
    c.g.frac = 0;
    make(393, 520, 2.0 / 3);
    camera(20, {30, 20});
    // Nothing selected: nothing to follow.
    ASSERT_FALSE(button(QStringLiteral("따라가기"))->isVisible());
    tap_window(*view, logical(view->to_screen({20, 20})));
    ASSERT_EQ(view->selected, id);
    QAbstractButton* follow = button(QStringLiteral("따라가기"));
    ASSERT_TRUE(follow->isVisible());
    tap_window(*follow, follow->rect().center());
    EXPECT_TRUE(view->following());
    // The bus drives on, minute after minute: the camera keeps it in the centre.
    for (int minute = 0; minute < 3; ++minute) {
      for (const double frac : {0.3, 0.7}) {
        c.g.frac = frac;
        view->step_frame();
        const QPointF shown = view->_bus_pos(*c.g.bus_by_id(id));
        EXPECT_NEAR(view->center.x(), shown.x(), 1e-9);
        EXPECT_NEAR(view->center.y(), shown.y(), 1e-9);
      }
      // Ends the minute as a continuous drive: the old end becomes the new start and the clock
      // returns to 0, so the bus is shown at the same spot and does not jump.
      nw::Bus& moving = *c.g.bus_by_id(id);
      moving.prev = moving.pos;
      moving.pos.x += 1;
      c.g.frac = 0;
    }
    k.act();
    EXPECT_FALSE(view->following());
    const QPointF left = view->center;
    // The bus is now shown at 23 + 0.9 = 23.9, away from the camera, so a view still following
    // would move its centre in this frame.
    c.g.frac = 0.9;
    view->step_frame();
    EXPECT_EQ(view->center, left);
  }
}
