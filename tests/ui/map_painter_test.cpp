#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "company.h"
#include "data.h"
#include "game.h"
#include "map/map_painter.h"
#include "map/map_view.h"

namespace {

using nw::BusState;
using nw::ui::MapView;

const QColor SENTINEL(255, 0, 255);

// Within `tol` on every channel.
::testing::AssertionResult near(QColor got, QColor want, int tol = 2) {
  if (std::abs(got.red() - want.red()) <= tol && std::abs(got.green() - want.green()) <= tol &&
      std::abs(got.blue() - want.blue()) <= tol) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << got.name().toStdString() << " is not " << want.name().toStdString();
}

// `top` with alpha a laid over `under`.
QColor over(QColor top, double a, QColor under) {
  const auto mix = [a](int t, int u) { return static_cast<int>(std::lround(t * a + u * (1 - a))); };
  return QColor(mix(top.red(), under.red()), mix(top.green(), under.green()),
                mix(top.blue(), under.blue()));
}

int difference(QColor a, QColor b) {
  return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
         std::abs(a.blue() - b.blue());
}

class MapPainterTest : public ::testing::Test {
 protected:
  nw::test::Company c;
  std::unique_ptr<MapView> view;

  // A map of 800 × 600 layout px at layout scale `s` looking at `center`
  // with `zoom`.
  MapView& make(double zoom, QPointF center, QSize size = {800, 600}, double s = 1) {
    view = std::make_unique<MapView>(c.g);
    view->set_scale(s);
    view->resize((QSizeF(size) * s).toSize());
    view->zoom = zoom;
    view->center = center;
    return *view;
  }

  // The drawing pass alone, without the zoom buttons; with the names of
  // `names`, or those the view has room for.
  QImage paint(const nw::ui::NamePlan* names = nullptr) const {
    QImage img(view->size(), QImage::Format_ARGB32_Premultiplied);
    img.fill(SENTINEL);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(view->scale(), view->scale());
    nw::ui::paint_map(p, c.g, view->camera(), view->selected, names);
    return img;
  }

  QColor at(const QImage& img, QPointF layout) const {
    return img.pixelColor((layout * view->scale()).toPoint());
  }

  nw::Bus& bus(double x, double y, std::string model = "mid", bool driver = true) {
    nw::Bus& b = driver ? c.bus_with_driver(model) : c.bus(model);
    b.pos = b.prev = {x, y};
    return b;
  }
};

TEST_F(MapPainterTest, TilesFollowTheirHashWithAGapOfATenthOfTheZoom) {
  struct Tile {
    int x, y;
    QColor color;
  };
  const Tile tiles[] = {{0, 0, QColor("#e8e2d6")},
                        {1, 0, QColor("#e8e2d6")},
                        {0, 1, QColor("#b9d9a8")},
                        {2, 0, QColor("#d7dde6")}};
  for (const double zoom : {30.0, 50.0}) {
    SCOPED_TRACE(zoom);
    make(zoom, {5, 5});
    const QImage img = paint();
    for (const Tile& t : tiles) {
      SCOPED_TRACE(::testing::Message() << "tile " << t.x << "," << t.y);
      const QPointF corner = view->to_screen(QPointF(t.x, t.y));
      EXPECT_TRUE(near(at(img, corner + QPointF(zoom / 2, zoom / 2)), t.color, 0));
    }
    // Tile (1, 0) begins zoom / 10 px after its grid line; the background
    // shows in the pixel before it.
    const int inset = static_cast<int>(zoom / 10);
    const QPointF left = view->to_screen({1, 0}) + QPointF(0, zoom / 2);
    EXPECT_TRUE(near(at(img, left + QPointF(inset, 0)), QColor("#e8e2d6"), 0));
    EXPECT_TRUE(near(at(img, left + QPointF(inset - 1, 0)), QColor("#cfe3c4"), 0));
  }
}

TEST_F(MapPainterTest, ALockedDistrictIsVeiledAndShowsNoPlaces) {
  make(30, {25, 8});
  const QPointF tile = view->to_screen({22, 2}) + QPointF(15, 15);  // a #b9d9a8 tile of d2
  // Inside the square of 신도시A단지 (a home), off the grid lines through it.
  const QPointF apt = view->to_screen({24, 4}) + QPointF(7, 7);
  const QColor veil = QColor::fromRgbF(0.12f, 0.15f, 0.17f);

  c.g.unlocked = {"d1", "d2"};
  const QImage open = paint();
  EXPECT_TRUE(near(at(open, tile), QColor("#b9d9a8"), 0));
  EXPECT_TRUE(near(at(open, apt), QColor("#43a047"), 0));

  c.g.unlocked = {"d1"};
  const QImage locked = paint();
  EXPECT_TRUE(near(at(locked, tile), over(veil, 0.72, QColor("#b9d9a8"))));
  // The place is gone: the veil lies over bare ground (tile (24, 4) is #b9d9a8 too).
  EXPECT_TRUE(near(at(locked, apt), over(veil, 0.72, QColor("#b9d9a8"))));
  // d1 stays unveiled.
  const QPointF d1_tile = view->to_screen({19, 2}) + QPointF(15, 15);
  EXPECT_TRUE(near(at(locked, d1_tile), at(open, d1_tile), 0));
}

TEST_F(MapPainterTest, BusColourTellsModelBreakdownAndMissingDriver) {
  struct Case {
    const char* model;
    bool driver;
    BusState state;
    QPointF where;
    const char* color;
  };
  const Case cases[] = {
      {"mid", true, BusState::idle, {5, 5}, "#1e88e5"},
      {"large", true, BusState::move, {5, 5}, "#8e24aa"},
      {"mini", true, BusState::board, {5, 5}, "#26a69a"},
      {"mid", false, BusState::idle, {5, 5}, "#9e9e9e"},
      {"large", false, BusState::move, {5, 5}, "#9e9e9e"},
      {"mid", true, BusState::broken, {5, 5}, "#e53935"},
      {"mini", false, BusState::broken, {5, 5}, "#e53935"},
      {"large", true, BusState::idle, {25, 5}, "#8e24aa"},  // over a locked district's veil
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::Message()
                 << k.model << " " << k.driver << " " << static_cast<int>(k.state));
    c.g.buses.clear();
    make(40, k.where);
    bus(k.where.x(), k.where.y(), k.model, k.driver).state = k.state;
    const QImage img = paint();
    // Left of the number, below the window strip: the body's own colour.
    EXPECT_TRUE(near(at(img, QPointF(400 - 15, 306)), QColor(k.color), 0));
  }
}

TEST_F(MapPainterTest, ABusIsZoomWideButNeverNarrowerThanAFinger) {
  // Logical px on the screen: zoom × 1.1 where that is larger than 24,
  // and a body at least 0.64 of its width high, exactly that where the
  // number has room.
  struct Case {
    double zoom, s, w, h;
    bool exact_h;
  };
  const Case cases[] = {{10, 1, 24, 15.36, false},
                        {20, 1, 24, 15.36, false},
                        {40, 1, 44, 28.16, true},
                        {10, 2.0 / 3, 24, 15.36, false},
                        {40, 2.0 / 3, 44 * 2.0 / 3, 28.16 * 2.0 / 3, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::Message() << "zoom " << k.zoom << " at " << k.s);
    c.g.buses.clear();
    make(k.zoom, {5, 5}, {800, 600}, k.s);
    // Nameless, since a standing bus moves names aside.
    const nw::ui::NamePlan nameless;
    const QImage ground = paint(&nameless);
    bus(5, 5);
    const QImage img = paint(&nameless);
    // The footprint: pixels of the row and column through the bus that changed.
    const auto run = [&](QPoint from, QPoint step) {
      int n = 0;
      for (QPoint q = from; img.rect().contains(q); q += step) {
        if (difference(img.pixelColor(q), ground.pixelColor(q)) > 40) ++n;
      }
      return n;
    };
    const QPoint mid = (QPointF(400, 300) * k.s).toPoint();
    // Edges that fall inside a pixel may count it, one at each end.
    EXPECT_NEAR(run(mid - QPoint(100, 0), {1, 0}), k.w, 2);
    const int h = run(mid - QPoint(0, 100), {0, 1});
    if (k.exact_h) {
      EXPECT_NEAR(h, k.h, 2);
    } else {
      EXPECT_GE(h, k.h - 2);
    }
  }
}

TEST_F(MapPainterTest, TheSelectedBusHasAHaloAndAMovingOneItsRoute) {
  struct Case {
    BusState state;
    bool waypoints;
    bool route;
  };
  const Case cases[] = {{BusState::move, true, true},
                        {BusState::broken, true, true},
                        {BusState::move, false, false},
                        {BusState::board, true, false},
                        {BusState::idle, true, false}};
  const QColor halo("#ff9800");
  const QColor route = QColor::fromRgbF(1, 0.6f, 0);
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::Message() << static_cast<int>(k.state) << " " << k.waypoints);
    c.g.buses.clear();
    make(40, {5, 5});
    nw::Bus& b = bus(5, 5);
    b.state = k.state;
    if (k.waypoints) b.wps = {{9.25, 5}, {9.25, 8}};
    const QImage plain = paint();
    view->selected = b.id;
    const QImage img = paint();

    const QPointF beside_body(400 - 22 - 2, 300);  // 2 px left of the body, inside the halo
    EXPECT_TRUE(near(at(img, beside_body), halo, 0));
    EXPECT_FALSE(near(at(plain, beside_body), halo, 60));
    for (const QPointF on_route : {QPointF(450, 300), QPointF(570, 380)}) {
      const QColor under = at(plain, on_route);
      EXPECT_TRUE(near(at(img, on_route), k.route ? over(route, 0.9, under) : under));
    }
  }
}

TEST_F(MapPainterTest, ASelectionWithoutItsBusDrawsNothing) {
  make(40, {5, 5});
  nw::Bus& b = bus(5, 5);
  b.state = BusState::move;
  b.wps = {{9.25, 5}};
  const QImage plain = paint();
  view->selected = b.id + 100;
  EXPECT_EQ(paint(), plain);
}

TEST_F(MapPainterTest, ABoardingBusWearsAYellowMark) {
  for (const BusState state : {BusState::board, BusState::idle}) {
    c.g.buses.clear();
    make(40, {5, 5});
    bus(5, 5).state = state;
    const QImage img = paint();
    const QPointF mark(400 + 44 * 0.55, 300 - 28.16 * 0.55);
    EXPECT_EQ(near(at(img, mark), QColor("#ffeb3b"), 0), state == BusState::board);
  }
}

TEST_F(MapPainterTest, PlaceNamesShowWhereThereIsRoomInDarkTextInsideAHalo) {
  // Pixels of the strip under 중앙역 (10, 10): dark ones are text, nearly
  // white ones its halo; ground, grid and squares are neither. The darkest
  // is the text's own colour: the halo lies around the glyphs, not over them.
  const auto below_station = [this](const QImage& img) {
    const QPointF s = view->to_screen({10, 10}) * view->scale();
    int text = 0, outline = 0;
    QColor darkest = Qt::white;
    for (int y = static_cast<int>(s.y()) + 6; y < static_cast<int>(s.y()) + 30; ++y) {
      for (int x = static_cast<int>(s.x()) - 40; x < static_cast<int>(s.x()) + 40; ++x) {
        const QColor px = img.pixelColor(x, y);
        if (px.red() + px.green() + px.blue() < 420) ++text;
        if (std::min({px.red(), px.green(), px.blue()}) >= 245) ++outline;
        if (px.lightness() < darkest.lightness()) darkest = px;
      }
    }
    EXPECT_TRUE(near(darkest, QColor(0x26, 0x32, 0x38), 0));
    return std::pair(text, outline);
  };
  // Below zoom 16 too, and on a phone's scale.
  for (const double s : {1.0, 2.0 / 3}) {
    SCOPED_TRACE(s);
    make(12, {10, 10}, {800, 600}, s);
    const auto [text, outline] = below_station(paint());
    EXPECT_GT(text, 10);
    EXPECT_GT(outline, 10);
  }
}

TEST_F(MapPainterTest, RiverAndLake) {
  c.g.unlocked = {"d1", "d2", "d3", "d4", "d5", "d6"};
  const QColor water("#90caf9");
  make(40, {30.5, 33.5});
  EXPECT_TRUE(near(at(paint(), {400, 300}), water, 0));
  // Between the river's points at x = 14 and x = 17.
  const double y = 14.6 + 0.7 * std::sin(0.45 * 14);
  const double y2 = 14.6 + 0.7 * std::sin(0.45 * 17);
  make(40, {14.5, y + (y2 - y) / 6});
  EXPECT_TRUE(near(at(paint(), {400, 300}), water, 0));
}

TEST_F(MapPainterTest, ASmallMapShowsOnlyItsButtons) {
  struct Case {
    QSize size;
    bool drawn;
  };
  const Case cases[] = {{{49, 300}, false}, {{300, 49}, false}, {{50, 50}, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::Message() << k.size.width() << "x" << k.size.height());
    make(30, {10, 10}, k.size);
    QImage img(k.size, QImage::Format_ARGB32_Premultiplied);
    img.fill(SENTINEL);
    view->render(&img, {}, {}, QWidget::DrawChildren);  // no window background
    const QPoint far_corner(k.size.width() - 2, k.size.height() - 2);
    EXPECT_EQ(img.pixelColor(far_corner) != SENTINEL, k.drawn);
    EXPECT_NE(img.pixelColor(20, 20), SENTINEL);  // the "+" button
  }
}

TEST(MapTexts, LockedDistrictLinesNameWhatOpeningTakes) {
  struct Case {
    nw::District d;
    const char* conditions;
  };
  const Case cases[] = {
      {nw::DISTRICTS[1], "잠김 · 평판 40 · 500만원"},
      {nw::DISTRICTS[3], "잠김 · 3000만원"},
      {nw::DISTRICTS[5], "잠김 · 평판 80 · 1억"},
      {{"dx", "시험구", 0, 0, 25, 0}, "잠김 · 평판 25"},
      {{"dy", "시험구", 0, 0, 0, 0}, "잠김 · "},
  };
  for (const Case& k : cases) {
    const QStringList lines = nw::ui::locked_district_lines(k.d);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].toStdString(), std::string(k.d.name));
    EXPECT_EQ(lines[1], QString::fromUtf8(k.conditions));
    EXPECT_EQ(lines[2], QStringLiteral("누르면 영업소 개설"));
  }
}

}  // namespace
