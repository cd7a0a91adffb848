// Offer generation: which work clients offer, where, when, for how many and
// for how much. Nothing here touches the company but the id counter and the
// generator; the callers decide which offers to keep.
#include <algorithm>

#include <fmt/format.h>

#include "data.h"
#include "game.h"

namespace nw {

namespace {

const std::vector<std::string_view> CLUB_NAMES{"두발로 산악회", "주말 등산모임", "푸른하늘 산악회",
                                               "초록발걸음 동호회", "주말골프회"};
const std::vector<std::string_view> AGENCY_NAMES{"하나투어버스", "즐거운여행사", "호반관광"};

std::vector<int> weekdays_mon_to_fri() {
  return {0, 1, 2, 3, 4};
}

// The first character of a UTF-8 text: a surname is one Hangul syllable.
std::string first_char(const std::string& s) {
  if (s.empty()) return {};
  const auto lead = static_cast<unsigned char>(s[0]);
  size_t n = 1;
  if (lead >= 0xF0) {
    n = 4;
  } else if (lead >= 0xE0) {
    n = 3;
  } else if (lead >= 0xC0) {
    n = 2;
  }
  return s.substr(0, std::min(n, s.size()));
}

// The pay of one leg: grows with distance and passengers, scaled by the kind of
// work and by how well the company is thought of when the offer is made.
int64_t leg_pay(double km, int pax, double mult, double reputation) {
  const double rep_factor = 0.75 + 0.5 * reputation / 100.0;
  const double raw = (70000.0 + km * 4000.0 + pax * 1500.0) * mult * rep_factor;
  return round_half_away(raw / 1000.0) * 1000;
}

}  // namespace

std::vector<std::string> Game::available_types() const {
  auto open_kind = [this](std::string_view kind) {
    return std::any_of(LOCATIONS.begin(), LOCATIONS.end(),
                       [&](const Location& l) { return l.kind == kind && is_unlocked(l.d); });
  };
  std::vector<std::string> bag{"commute", "commute", "academy"};
  if (reputation >= 20) bag.emplace_back("school");
  if (reputation >= 30) bag.emplace_back("club");
  if (reputation >= 40) bag.emplace_back("event");
  if (open_kind("university")) bag.insert(bag.end(), {"campus", "campus"});
  if (open_kind("resort")) bag.emplace_back("tour");
  if (open_kind("airport")) bag.insert(bag.end(), {"airport", "airport"});
  return bag;
}

std::vector<std::string> Game::_locs(const std::vector<std::string_view>& kinds,
                                     std::string_view near) {
  std::vector<std::string> kept;
  for (const Location& l : LOCATIONS) {
    if (std::find(kinds.begin(), kinds.end(), l.kind) != kinds.end() && is_unlocked(l.d)) {
      kept.emplace_back(l.key);
    }
  }
  if (!near.empty() && rng.real() < 0.75) {
    const std::string_view district = loc(near).d;
    std::vector<std::string> same;
    for (const std::string& k : kept) {
      if (loc(k).d == district) same.push_back(k);
    }
    if (!same.empty()) return same;
  }
  return kept;
}

int Game::_next_weekend() {
  int d = day + 1;
  while (weekday(d) < 5) ++d;
  if (weekday(d) == 5 && rng.below(2) == 1) ++d;  // Saturday or the Sunday after it
  return d;
}

Person Game::_client_for(std::string_view type, std::string_view place) {
  Person p = random_person(rng, "client");
  const std::string full = p.name;
  const std::string surname = first_char(full);
  const std::string_view place_name = loc(place).name;
  if (type == "commute") {
    p.name = fmt::format("{} 총무팀 {}과장", place_name, surname);
  } else if (type == "school") {
    p.name = fmt::format("{} 행정실 {}", place_name, full);
  } else if (type == "academy") {
    p.name = fmt::format("{} {}원장", place_name, surname);
  } else if (type == "event") {
    p.name = fmt::format("{} 행사팀 {}", place_name, full);
  } else if (type == "club") {
    p.name = fmt::format("{} 회장 {}", _pick(CLUB_NAMES), full);
  } else if (type == "campus") {
    p.name = fmt::format("{} 학생처 {}", place_name, full);
  } else if (type == "tour") {
    p.name = fmt::format("{} 가이드 {}", _pick(AGENCY_NAMES), full);
  } else if (type == "airport") {
    p.name = fmt::format("{} 컨시어지 {}", place_name, full);
  }
  return p;
}

Contract Game::_make_offer(std::string_view type) {
  Contract c;
  c.id = _new_id();
  c.type = std::string(type);

  // Callers pass only types of the bag, so every list picked from here holds
  // at least one open place.
  auto pick = [this](const std::vector<int>& options) { return _pick(options); };
  if (type == "commute") {
    c.place = _pick(_locs({"company"}));
    const std::string home = _pick(_locs({"home", "station"}, c.place));
    // The industrial park starts its shifts earlier.
    const bool early = loc(c.place).d == "d3";
    const int go = early ? pick({390, 400}) : pick({450, 465, 480});
    const int back = early ? pick({1110, 1120}) : pick({1080, 1110, 1140});
    c.legs = {{home, c.place, go}, {c.place, home, back}};
    c.days = weekdays_mon_to_fri();
    c.pax = rng.range(12, 42);
  } else if (type == "school") {
    c.place = _pick(_locs({"school"}));
    const std::string home = _pick(_locs({"home"}, c.place));
    c.legs = {{home, c.place, 470}, {c.place, home, pick({870, 900})}};
    c.days = weekdays_mon_to_fri();
    c.pax = rng.range(12, 44);
  } else if (type == "academy") {
    c.place = _pick(_locs({"academy"}));
    const std::string school = _pick(_locs({"school"}, c.place));
    const std::string home = _pick(_locs({"home"}, c.place));
    c.legs = {{school, c.place, pick({930, 960})}, {c.place, home, pick({1260, 1290})}};
    c.days = weekdays_mon_to_fri();
    c.pax = rng.range(8, 15);
  } else if (type == "event") {
    c.place = _pick(_locs({"venue"}));
    const std::string station = _pick(_locs({"station"}, c.place));
    c.legs = {{station, c.place, 540},
              {station, c.place, 600},
              {c.place, station, 1020},
              {c.place, station, 1080}};
    c.date = day + rng.range(2, 4);
    c.pax = rng.range(30, 45);
  } else if (type == "club") {
    std::vector<std::string> spots{"mountain"};
    for (std::string& r : _locs({"resort"})) spots.push_back(std::move(r));
    c.place = _pick(spots);
    const std::string meet = _pick(_locs({"station", "home"}));
    c.legs = {{meet, c.place, 390}, {c.place, meet, 960}};
    c.date = _next_weekend();
    c.pax = rng.range(20, 45);
  } else if (type == "campus") {
    c.place = _pick(_locs({"university"}));
    const std::string origin = _pick(_locs({"station", "home"}, c.place));
    c.legs = {{origin, c.place, pick({480, 510})}, {c.place, origin, pick({1050, 1080})}};
    c.days = weekdays_mon_to_fri();
    c.pax = rng.range(28, 45);
  } else if (type == "tour") {
    const std::string resort = _pick(_locs({"resort"}));
    c.place = _pick(_locs({"resort", "venue"}, resort));
    const std::string station = _pick(_locs({"station"}));
    c.legs = {{station, c.place, 480}, {c.place, station, 1080}};
    c.date = _next_weekend();
    c.pax = rng.range(25, 45);
  } else if (type == "airport") {
    c.place = _pick(_locs({"airport"}));
    const std::string hotel = _pick(_locs({"hotel"}));
    c.legs = {{hotel, c.place, 360},
              {c.place, hotel, 600},
              {hotel, c.place, 840},
              {c.place, hotel, 1200}};
    c.days = {0, 1, 2, 3, 4, 5, 6};
    c.pax = rng.range(15, 40);
  }

  if (c.date > 0) {
    c.start = c.end = c.date;
    c.expires = std::min(day + 3, c.date - 1);
  } else {
    c.start = day + 1;
    c.end = day + 14;
    c.expires = day + 3;
  }

  double km = 0.0;
  for (const Leg& l : c.legs) km += _leg_km(l.from, l.to);
  if (!c.legs.empty()) km /= static_cast<double>(c.legs.size());

  const ContractType* t = find_type(type);
  c.pay = leg_pay(km, c.pax, t ? t->mult : 1.0, reputation);
  c.min_rep = t ? t->min_rep : 0;
  c.client = _client_for(type, c.place);
  return c;
}

}  // namespace nw
