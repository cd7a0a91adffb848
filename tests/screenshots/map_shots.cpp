// The city map fitted to one and to six open districts, in a portrait and a
// landscape map area and at half layout scale, with buses in every state the
// map shows: moving with its route (selected), broken, boarding, idle, driverless.
// Each picture is the map's second drawing: the first is drawn straight, the
// second from the picture the map keeps, and both must look the same.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "company.h"
#include "data.h"
#include "game.h"
#include "map/map_view.h"
#include "shots.h"

namespace {

using nw::BusState;
using nw::Point;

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
