// The catalogue's districts and places as the map's drawing needs them: which
// districts are open, the places as Qt values, and their squares' size.
#pragma once

#include <QColor>
#include <QPointF>
#include <QString>
#include <array>
#include <bitset>
#include <string_view>

#include "data.h"

namespace nw {
class Game;
}

namespace nw::ui {

// Which districts are open, in catalogue order.
using OpenDistricts = std::array<bool, DISTRICTS.size()>;
OpenDistricts open_districts(const Game& game);

// A set of places, by their index in the catalogue.
using PlaceSet = std::bitset<LOCATIONS.size()>;
// A set of districts, by their index in the catalogue.
using DistrictSet = std::bitset<DISTRICTS.size()>;

// A place with its name and colour turned into Qt values once, instead of on
// every frame.
struct PlaceLook {
  QPointF pos;
  QColor color;
  QString name;
  size_t district;
};
const std::array<PlaceLook, LOCATIONS.size()>& place_looks();

// Whether a place lies in an open district.
bool is_open_place(size_t place, const OpenDistricts& open);

// Half the side of a place's square, in layout px.
double place_radius(double zoom);

}  // namespace nw::ui
