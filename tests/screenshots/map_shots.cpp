// The city map fitted to one and to six open districts, in a portrait and a
// landscape map area and at half layout scale, with buses in every state the
// map shows: moving with its route (selected), broken, boarding, idle, driverless.
// Each picture is the map's second drawing: the first is drawn straight, the
// second from the picture the map keeps, and both must look the same.
//
// Then the whole screen at the logical sizes of three phones upright and one
// on its side, over a new game and over a grown company at its morning rush:
// the first view, the chooser a tap on the biggest mark of buses opens, a bus
// followed while the clock runs, and the view zoomed in twice.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "basic/overlay_dialog.h"
#include "big_company.h"
#include "company.h"
#include "data.h"
#include "dialogue/dialogue_box.h"
#include "game.h"
#include "map/bus_marks.h"
#include "map/map_view.h"
#include "shell/main_screen.h"
#include "shell/status_bar.h"
#include "shots.h"

namespace {

using nw::BusState;
using nw::Point;
using nw::ui::MapCamera;

struct Placed {
  const char* model;
  bool driver;
  BusState state;
  Point prev, pos;
  std::vector<Point> wps;
};

// Returns the id of the first bus, which the shots select.
int place(nw::test::Company& c, const std::vector<Placed>& buses) {
  int first = -1;
  for (const Placed& p : buses) {
    nw::Bus& b = p.driver ? c.bus_with_driver(p.model) : c.bus(p.model);
    b.prev = p.prev;
    b.pos = p.pos;
    b.state = p.state;
    b.wps = p.wps;
    if (first < 0) first = b.id;
  }
  return first;
}

const std::vector<Placed> D1_FLEET = {
    {"mid", true, BusState::move, {5.6, 17}, {6, 17}, {{10, 17}, {10, 10}}},
    {"large", true, BusState::broken, {13, 6}, {13, 6}, {{17, 6}, {17, 16}}},
    {"mini", true, BusState::board, {10, 10}, {10, 10}, {}},
    {"mid", false, BusState::idle, {3, 17}, {3, 17}, {}},
    {"large", true, BusState::idle, {6, 7}, {6, 7}, {}},
};

const std::vector<Placed> CITY_FLEET = {
    {"mid", true, BusState::move, {26, 8}, {26.4, 8}, {{30, 8}, {30, 10}}},
    {"large", true, BusState::broken, {45, 9}, {45, 9}, {{50, 9}, {50, 10}}},
    {"mini", true, BusState::board, {34, 24}, {34, 24}, {}},
    {"mid", false, BusState::idle, {3, 17}, {3, 17}, {}},
    {"large", true, BusState::move, {12, 26}, {12, 25}, {{12, 24}}},
    {"mid", true, BusState::idle, {43, 37}, {43, 37}, {}},
    {"mini", true, BusState::move, {52, 30}, {52.5, 30}, {{54, 30}, {54, 26}}},
    {"mid", true, BusState::board, {10, 10}, {10, 10}, {}},
};

struct Size {
  int w, h;
  double s;
  const char* suffix;
};

// 1080 × 1920 layout px; a landscape map area (1.15 of 2.15 of a 1920 wide
// window beside the side panel); the portrait area again at half scale.
const Size SIZES[] = {
    {1080, 1920, 1.0, "portrait"},
    {1027, 850, 1.0, "landscape"},
    {540, 960, 0.5, "portrait_half"},
};

void shoot(const std::vector<std::string>& open, const std::vector<Placed>& fleet,
           const std::string& name) {
  for (const Size& size : SIZES) {
    nw::test::Company c;
    c.g.unlocked = open;
    c.g.frac = 0.5;
    const int selected = place(c, fleet);
    nw::ui::MapView view(c.g);
    view.set_scale(size.s);
    view.resize(size.w, size.h);
    view.step_frame();
    view.selected = selected;
    view.grab();
    nw::shots::save(view, QString::fromStdString(name + "_" + size.suffix));
  }
}

TEST(MapShots, OneDistrict) {
  shoot({"d1"}, D1_FLEET, "map_d1");
}

TEST(MapShots, SixDistricts) {
  shoot({"d1", "d2", "d3", "d4", "d5", "d6"}, CITY_FLEET, "map_city");
}

TEST(MapShots, ZoomedIn) {
  nw::test::Company c;
  c.g.frac = 0.5;
  const int selected = place(c, D1_FLEET);
  nw::ui::MapView view(c.g);
  view.resize(1080, 1200);
  view.step_frame();
  view.selected = selected;
  view._zoom_by(2.5, view.to_screen({9, 12}));
  view.grab();
  nw::shots::save(view, QStringLiteral("map_d1_zoomed"));
}

}  // namespace

// ---- on a phone: the whole screen, as the player sees the map ----

namespace {

struct Phone {
  QSize size;
  const char* name;
};
const Phone PHONES[] = {
    {{393, 851}, "393x851"}, {{360, 640}, "360x640"}, {{320, 568}, "320x568"}, {{851, 393}, "851x393"}};

// The main screen over a new game (its opening talk read) or over the grown
// company of the benchmarks, its clock run on to the morning rush.
struct PhoneScreen {
  QTemporaryDir dir;
  std::ostringstream out;
  std::unique_ptr<nw::Game> game;
  std::unique_ptr<nw::ui::MainScreen> w;
  std::string prefix;

  PhoneScreen(bool grown, const Phone& phone)
      : prefix(std::string("map_") + (grown ? "grown_" : "new_") + phone.name) {
    const std::string path = dir.filePath(QStringLiteral("save.json")).toStdString();
    if (grown) {
      EXPECT_TRUE(nw::test::save_company(path, [](nw::Game& g) {
        nw::test::grow_company(g, 2026, {.buses = 50, .contracts = 200, .offers = 16});
      }));
    }
    game = std::make_unique<nw::Game>(path);
    game->save_path = path;
    game->out = &out;
    game->rng.seed(11);
    w = std::make_unique<nw::ui::MainScreen>(*game);
    w->dialog->set_clock([] { return qint64{0}; });
    w->resize(phone.size);
    w->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    const QPoint mid(w->width() / 2, w->height() / 2);
    for (int taps = 0; taps < 100 && w->dialog->is_showing(); ++taps) {
      w->step_frame(10.0);
      QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {}, mid);
    }
    w->step_frame(0.5);
    if (grown) {
      // On to the morning rush, when buses are on their way.
      w->status_bar->pick_speed(1);
      while (game->minute < 7 * 60 + 20) w->step_frame(0.25);
      w->status_bar->pick_speed(0);
    }
    settle();
  }
  nw::ui::MapView& map() const { return *w->map_view; }
  void settle() {
    for (int i = 0; i < 3; ++i) {
      w->step_frame(0.0);
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      QCoreApplication::processEvents();
    }
  }
  void tap(QPointF layout_on_map) {
    const QPoint at = map().mapTo(w.get(), (layout_on_map * map().scale()).toPoint());
    QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {}, at);
    settle();
  }
  void save(const char* what) {
    settle();
    nw::shots::save(*w, QString::fromStdString(prefix + "_" + what));
  }
};

}  // namespace

TEST(MapShots, OnAPhone) {
  for (const bool grown : {false, true}) {
    for (const Phone& phone : PHONES) {
      SCOPED_TRACE(phone.name);
      PhoneScreen s(grown, phone);
      s.save("out");
      // The most buses under one mark: where the player would tap to choose.
      const MapCamera cam = s.map().camera();
      const auto stacks = nw::ui::stack_buses(*s.game, cam, -1, nw::ui::BusMarks(cam));
      const auto biggest = std::max_element(stacks.begin(), stacks.end(), [](auto& a, auto& b) {
        return a.ids.size() < b.ids.size();
      });
      if (biggest != stacks.end() && biggest->ids.size() > 1) {
        s.tap(biggest->at);
        s.save("chooser");
        nw::ui::OverlayDialog* chooser = nw::ui::OverlayDialog::top(s.w.get());
        EXPECT_NE(chooser, nullptr);
        if (chooser) chooser->close_dialog();
      }
      // A bus on its way, followed while the clock runs.
      const auto moving = std::find_if(s.game->buses.begin(), s.game->buses.end(),
                                       [](const nw::Bus& b) { return b.state == BusState::move; });
      if (moving != s.game->buses.end()) {
        s.map().selected = moving->id;
        Q_EMIT s.map().bus_selected(moving->id);
        s.map().follow(true);
        s.w->status_bar->pick_speed(1);
        for (int i = 0; i < 20; ++i) s.w->step_frame(1.0 / 30);
        s.w->status_bar->pick_speed(0);
        s.save("following");
        s.map().follow(false);
      }
      // Zoomed in twice about the middle.
      for (QAbstractButton* b : s.map().findChildren<QAbstractButton*>()) {
        if (b->text() != QStringLiteral("+")) continue;
        QTest::mouseClick(b, Qt::LeftButton);
        QTest::mouseClick(b, Qt::LeftButton);
      }
      s.save("in");
    }
  }
}
