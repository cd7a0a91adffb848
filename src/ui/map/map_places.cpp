/*
 * Converts the catalogue's places to Qt values once, and reads the districts' lock state afresh
 * from the game on each call; both are matched by catalogue index.
 */
#include "map/map_places.h"

#include <algorithm>

#include "common/catalogue_rows.h"
#include "common/ui_text.h"
#include "game.h"

namespace nw::ui {

namespace {

size_t district_index(std::string_view key) {
  for (size_t i = 0; i < DISTRICTS.size(); ++i) {
    if (DISTRICTS[i].key == key) return i;
  }
  // One past the last index marks an unknown key; is_open_place() checks for it before indexing,
  // so such a place counts as closed.
  return DISTRICTS.size();
}

}  // namespace

OpenDistricts open_districts(const Game& game) {
  OpenDistricts open{};
  for (size_t i = 0; i < DISTRICTS.size(); ++i) open[i] = game.is_unlocked(DISTRICTS[i].key);
  return open;
}

const std::array<PlaceLook, LOCATIONS.size()>& place_looks() {
  static const auto looks = [] {
    std::array<PlaceLook, LOCATIONS.size()> a;
    for (size_t i = 0; i < LOCATIONS.size(); ++i) {
      const Location& l = LOCATIONS[i];
      a[i] = {QPointF(l.x, l.y), catalogue_color(kind_color(l.kind)), qs(l.name),
              district_index(l.d)};
    }
    return a;
  }();
  return looks;
}

bool is_open_place(size_t place, const OpenDistricts& open) {
  const size_t d = place_looks()[place].district;
  return d < open.size() && open[d];
}

double place_radius(double zoom) {
  // The floor of 4 applies below a zoom of about 9.5; at zoom 20 the result is 8.4.
  return std::max(4.0, zoom * 0.42);
}

}  // namespace nw::ui
