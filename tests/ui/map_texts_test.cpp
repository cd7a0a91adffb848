// What the map writes, read from the painter's own calls: every text at least
// 12 logical px, no name laid over another, a locked district's name and price
// inside what shows of it, and names whose glyphs keep the text's own colour.
#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QLineF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QTextItem>
#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "basic/theme.h"
#include "big_company.h"
#include "company.h"
#include "data.h"
#include "game.h"
#include "map/bus_marks.h"
#include "map/map_names.h"
#include "map/map_painter.h"
#include "map/map_view.h"

namespace {

using nw::ui::MapCamera;

// A paint device that draws nothing and keeps every text it is asked to
// draw, with the font, the pen and where it lands on the device.
class Recorder final : public QPaintDevice {
 public:
  // One text as the painter was asked to draw it: Qt hands a text of two
  // scripts ("솔밭CC") to the engine in pieces, which are joined again.
  struct Text {
    QString text;
    double px;  // the font's size on the device
    QColor pen;
    QRectF ink;  // the glyphs' box on the device
    QPointF end;  // where the next piece of the same text would start
    bool bold;
  };

  explicit Recorder(QSize size) : size_(size) {}
  QPaintEngine* paintEngine() const override { return &engine_; }
  const std::vector<Text>& texts() const { return engine_.texts; }

 protected:
  int metric(PaintDeviceMetric m) const override {
    switch (m) {
      case PdmWidth: return size_.width();
      case PdmHeight: return size_.height();
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY: return 96;
      case PdmDevicePixelRatio: return 1;
      case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
      case PdmDepth: return 32;
      default: return size_.width();
    }
  }

 private:
  struct Engine final : QPaintEngine {
    Engine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState& s) override {
      if (s.state() & DirtyTransform) transform = s.transform();
      if (s.state() & DirtyPen) pen = s.pen().color();
    }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPath(const QPainterPath&) override {}
    void drawRects(const QRectF*, int) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
    void drawTextItem(const QPointF& at, const QTextItem& item) override {
      const QFont font = item.font();
      const QFontMetricsF fm(font);
      const QRectF ink = transform.mapRect(fm.tightBoundingRect(item.text()).translated(at));
      const QPointF start = transform.map(at);
      const QPointF end = transform.map(at + QPointF(fm.horizontalAdvance(item.text()), 0));
      const double px = font.pixelSize() * transform.m11();
      if (!texts.empty()) {
        Text& last = texts.back();
        if (last.pen == pen && last.px == px && QLineF(last.end, start).length() < 0.5) {
          last.text += item.text();
          last.ink |= ink;
          last.end = end;
          return;
        }
      }
      texts.push_back({item.text(), px, pen, ink, end, font.bold()});
    }
    Type type() const override { return User; }

    QTransform transform;
    QColor pen;
    std::vector<Text> texts;
  };
  QSize size_;
  mutable Engine engine_;
};

bool is_name(const Recorder::Text& t) {
  return t.pen == nw::ui::C_TEXT && !t.text.front().isDigit();
}

// A map of `size` logical px at layout scale `s`, fitted to the open
// districts, or zoomed to `zoom` about `center` when it is above 0.
struct Scene {
  const char* what;
  bool grown;
  QSize size;  // logical px
  double s;
  double zoom;
  QPointF center;
};

const Scene SCENES[] = {
    {"a new game, an upright phone, fitted", false, {393, 520}, 2.0 / 3, 0, {}},
    {"a new game, a small phone, zoomed out", false, {320, 380}, 2.0 / 3, 1, {30, 20}},
    {"a new game, a phone on its side, close", false, {455, 270}, 2.0 / 3, 60, {9, 12}},
    {"the grown company, an upright phone, fitted", true, {393, 520}, 2.0 / 3, 0, {}},
    {"the grown company, a small phone, fitted", true, {320, 380}, 2.0 / 3, 0, {}},
    {"the grown company, a phone on its side, fitted", true, {455, 270}, 2.0 / 3, 0, {}},
    {"the grown company, zoom 16", true, {393, 520}, 2.0 / 3, 16, {30, 20}},
    {"the grown company, at the most zoom", true, {393, 520}, 2.0 / 3, 90, {10, 17}},
    {"the grown company, a large window", true, {1080, 1230}, 1, 0, {}},
    {"the grown company, a large window, zoomed out", true, {1080, 1230}, 1, 1, {30, 20}},
};

class MapTextsTest : public ::testing::Test {
 protected:
  std::unique_ptr<nw::test::Company> company;
  std::unique_ptr<nw::Game> grown;

  nw::Game& game(bool big) {
    if (!big) {
      company = std::make_unique<nw::test::Company>();
      company->bus_with_driver();
      return company->g;
    }
    grown = std::make_unique<nw::Game>("");
    static std::ostringstream sink;
    grown->out = &sink;
    nw::test::grow_company(*grown, 2026, {.buses = 50, .contracts = 200, .offers = 16});
    // On to the morning rush: buses on their way and standing at stops.
    grown->started = true;
    while (grown->minute < 7 * 60 + 20) {
      grown->dialog_open = false;
      grown->update(0.5);
    }
    return *grown;
  }

  static MapCamera camera(const nw::Game& g, const Scene& k) {
    nw::ui::MapView view(g);
    view.set_scale(k.s);
    view.resize(k.size);
    view.fit();
    if (k.zoom > 0) {
      view.zoom = std::max(k.zoom, view._min_zoom());
      view.center = k.center;
      view._clamp();
    }
    return view.camera();
  }

  static std::vector<Recorder::Text> texts(const nw::Game& g, const MapCamera& cam, int selected) {
    Recorder device((cam.size * cam.scale).toSize());
    QPainter p(&device);
    p.scale(cam.scale, cam.scale);
    nw::ui::paint_map(p, g, cam, selected);
    p.end();
    return device.texts();
  }
};

TEST_F(MapTextsTest, EveryTextIsAtLeast12PxAndNoNameLiesOverAnother) {
  for (const Scene& k : SCENES) {
    SCOPED_TRACE(k.what);
    const nw::Game& g = game(k.grown);
    const MapCamera cam = camera(g, k);
    const std::vector<Recorder::Text> all = texts(g, cam, -1);
    std::vector<Recorder::Text> names;
    for (const Recorder::Text& t : all) {
      EXPECT_GE(t.px, 12 - 1e-9) << t.text.toStdString();
      if (is_name(t)) names.push_back(t);
    }
    // Names show at every zoom where they have room, however far out.
    EXPECT_FALSE(names.empty());
    for (size_t i = 0; i < names.size(); ++i) {
      for (size_t j = i + 1; j < names.size(); ++j) {
        EXPECT_FALSE(names[i].ink.intersects(names[j].ink))
            << names[i].text.toStdString() << " and " << names[j].text.toStdString();
      }
    }
  }
}

TEST_F(MapTextsTest, BusNumbersAndTheirCountsAreBoldAndReadable) {
  // Sixteen buses waiting at the depot and one away: two marks, one of
  // them counting sixteen.
  nw::test::Company c;
  for (int i = 0; i < 16; ++i) c.bus_with_driver();
  nw::Bus& away = c.bus_with_driver("mini");
  away.pos = away.prev = {10, 10};
  const MapCamera cam = camera(c.g, SCENES[0]);
  std::vector<QString> digits;
  for (const Recorder::Text& t : texts(c.g, cam, -1)) {
    if (!t.text.front().isDigit()) continue;
    digits.push_back(t.text);
    EXPECT_GE(t.px, 12 - 1e-9);
    EXPECT_TRUE(t.bold);
  }
  std::vector<QString> want{QStringLiteral("16"), QString::number(c.g.buses.front().num),
                            QString::number(away.num)};
  std::sort(digits.begin(), digits.end());
  std::sort(want.begin(), want.end());
  EXPECT_EQ(digits, want);
}

TEST_F(MapTextsTest, TheSelectedBussStopIsNamedFirst) {
  // A place whose name the view has no room for while nothing is selected,
  // for other names and not for other places' squares, is named once a bus
  // is on its way there; no other bus stands in the way.
  nw::test::Company c;
  c.g.unlocked = {"d1", "d2", "d3", "d4", "d5", "d6"};
  const MapCamera cam = camera(c.g, SCENES[0]);
  const nw::ui::NameLayout layout(cam);
  const nw::ui::NamePlan unselected = layout.plan(c.g, -1);
  const auto clear_of_squares = [&](size_t i) {
    for (size_t j = 0; j < nw::LOCATIONS.size(); ++j) {
      if (j != i && layout.square(j).intersects(layout.place_box(i))) return false;
    }
    return true;
  };
  size_t left_out = nw::LOCATIONS.size();
  for (size_t i = 0; i < nw::LOCATIONS.size() && left_out == nw::LOCATIONS.size(); ++i) {
    if (!unselected.places[i] && clear_of_squares(i)) left_out = i;
  }
  ASSERT_LT(left_out, nw::LOCATIONS.size()) << "every name had room";
  nw::Bus& bus = c.bus_with_driver();
  bus.state = nw::BusState::move;
  bus.target = std::string(nw::LOCATIONS[left_out].key);
  EXPECT_TRUE(layout.plan(c.g, bus.id).places[left_out]) << nw::LOCATIONS[left_out].name;

  // The order itself: where it goes, where it is, today's legs, then depots
  // and stations, then the catalogue.
  bus.loc = "school1";
  c.contract({{"apt2", "co1", 8 * 60}}, bus.id);
  const std::vector<size_t> order = nw::ui::name_priority(c.g, bus.id);
  const auto key = [](size_t i) { return std::string(nw::LOCATIONS[i].key); };
  std::vector<std::string> stops;
  for (const std::string& k : {bus.target, std::string("school1"), std::string("apt2"),
                               std::string("co1")}) {
    if (std::find(stops.begin(), stops.end(), k) == stops.end()) stops.push_back(k);
  }
  ASSERT_EQ(order.size(), nw::LOCATIONS.size());
  for (size_t i = 0; i < stops.size(); ++i) EXPECT_EQ(key(order[i]), stops[i]);
  // Then every depot and station before any other place.
  bool past = false;
  for (size_t i = stops.size(); i < order.size(); ++i) {
    const std::string_view kind = nw::LOCATIONS[order[i]].kind;
    const bool first_class = kind == "depot" || kind == "station";
    EXPECT_FALSE(past && first_class) << key(order[i]);
    past = past || !first_class;
  }
}

TEST_F(MapTextsTest, ALockedDistrictShowsItsNameAndPriceInsideWhatShowsOfIt) {
  // A new game on an upright phone: 대학가 (d4) shows a band below 중앙구.
  nw::test::Company c;
  const MapCamera cam = camera(c.g, SCENES[0]);
  const nw::District& d4 = nw::DISTRICTS[3];
  const QRectF shown =
      QRectF(cam.to_screen(QPointF(d4.ox, d4.oy)) * cam.scale,
             QSizeF(nw::DISTRICT, nw::DISTRICT) * cam.zoom * cam.scale) &
      QRectF(QPointF(0, 0), cam.size * cam.scale);
  ASSERT_FALSE(shown.isEmpty());
  ASSERT_LT(shown.height(), nw::DISTRICT * cam.zoom * cam.scale / 2) << "d4 is mostly out of view";
  const QStringList lines = nw::ui::locked_district_lines(d4);
  int found = 0;
  for (const Recorder::Text& t : texts(c.g, cam, -1)) {
    if (t.text != lines[0] && t.text != lines[1]) continue;
    ++found;
    EXPECT_TRUE(shown.contains(t.ink)) << t.text.toStdString();
    EXPECT_GE(t.px, 12 - 1e-9);
  }
  EXPECT_EQ(found, 2);
}

TEST(MapBusNumbers, StandOutFromEveryBodyColour) {
  // WCAG's contrast ratio; 3 is the least for large or bold text.
  const auto luminance = [](const QColor& c) {
    const auto channel = [](double v) {
      return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
  };
  for (const char* body : {"#1e88e5", "#8e24aa", "#26a69a", "#e53935", "#9e9e9e"}) {
    const QColor number = nw::ui::number_color(QColor(body));
    const double a = luminance(QColor(body)), b = luminance(number);
    EXPECT_GE((std::max(a, b) + 0.05) / (std::min(a, b) + 0.05), 3.0) << body;
  }
}

TEST(MapNameImages, EveryNameKeepsPixelsOfTheTextsOwnColour) {
  // At the least size on a plain screen and on a phone's layout scale.
  for (const double k : {1.0, 2.0 / 3}) {
    for (const bool bold : {false, true}) {
      const nw::ui::NameLayout layout(MapCamera{{600, 600}, 10, {10, 10}, k});
      const int px = layout.place_px;
      ASSERT_NEAR(px * k, 12, 1e-9);
      SCOPED_TRACE(::testing::Message() << k << (bold ? " bold" : ""));
      for (const nw::Location& l : nw::LOCATIONS) {
        const QString text = QString::fromUtf8(l.name.data(), static_cast<qsizetype>(l.name.size()));
        const QImage& image =
            nw::ui::NameImages::shared().get(text, px, bold, k, layout.halo).image;
        int darkest = 255 * 3;
        for (int y = 0; y < image.height(); ++y) {
          for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() == 255) darkest = std::min(darkest, c.red() + c.green() + c.blue());
          }
        }
        EXPECT_EQ(darkest, 0x26 + 0x32 + 0x38) << l.name;
      }
    }
  }
}

}  // namespace
