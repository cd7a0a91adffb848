// Offer generation: which work clients offer, where, when, for how many and
// for how much. Nothing here touches the company but the id counter and the
// generator; the callers decide which offers to keep.
#include <algorithm>

#include <fmt/format.h>

#include "data.h"
#include "game.h"

namespace nw {

namespace {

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

// One of the given times, drawn as a pick from the list.
int one_of(Game& g, const std::vector<int>& times) {
  return g._pick(times);
}

}  // namespace

// ---- the places and legs of each type ----

namespace offer_legs {

void commute(Game& g, Contract& c) {
  c.place = g._pick(g._locs({"company"}));
  const std::string home = g._pick(g._locs({"home", "station"}, c.place));
  // The industrial park starts its shifts earlier.
  const bool early = loc(c.place).d == "d3";
  const int go = early ? one_of(g, {390, 400}) : one_of(g, {450, 465, 480});
  const int back = early ? one_of(g, {1110, 1120}) : one_of(g, {1080, 1110, 1140});
  c.legs = {{home, c.place, go}, {c.place, home, back}};
}

void school(Game& g, Contract& c) {
  c.place = g._pick(g._locs({"school"}));
  const std::string home = g._pick(g._locs({"home"}, c.place));
  c.legs = {{home, c.place, 470}, {c.place, home, one_of(g, {870, 900})}};
}

void academy(Game& g, Contract& c) {
  c.place = g._pick(g._locs({"academy"}));
  const std::string school = g._pick(g._locs({"school"}, c.place));
  const std::string home = g._pick(g._locs({"home"}, c.place));
  const int go = one_of(g, {930, 960});
  c.legs = {{school, c.place, go}, {c.place, home, one_of(g, {1260, 1290})}};
}

void event(Game& g, Contract& c) {
  c.place = g._pick(g._locs({"venue"}));
  const std::string station = g._pick(g._locs({"station"}, c.place));
  c.legs = {{station, c.place, 540},
            {station, c.place, 600},
            {c.place, station, 1020},
            {c.place, station, 1080}};
}

void club(Game& g, Contract& c) {
  std::vector<std::string> spots{"mountain"};
  for (std::string& r : g._locs({"resort"})) spots.push_back(std::move(r));
  c.place = g._pick(spots);
  const std::string meet = g._pick(g._locs({"station", "home"}));
  c.legs = {{meet, c.place, 390}, {c.place, meet, 960}};
}

void campus(Game& g, Contract& c) {
  c.place = g._pick(g._locs({"university"}));
  const std::string origin = g._pick(g._locs({"station", "home"}, c.place));
  const int go = one_of(g, {480, 510});
  c.legs = {{origin, c.place, go}, {c.place, origin, one_of(g, {1050, 1080})}};
}

void tour(Game& g, Contract& c) {
  const std::string resort = g._pick(g._locs({"resort"}));
  c.place = g._pick(g._locs({"resort", "venue"}, resort));
  const std::string station = g._pick(g._locs({"station"}));
  c.legs = {{station, c.place, 480}, {c.place, station, 1080}};
}

void airport(Game& g, Contract& c) {
  c.place = g._pick(g._locs({"airport"}));
  const std::string hotel = g._pick(g._locs({"hotel"}));
  c.legs = {
      {hotel, c.place, 360}, {c.place, hotel, 600}, {hotel, c.place, 840}, {c.place, hotel, 1200}};
}

}  // namespace offer_legs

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
  const ContractType* t = find_type(type);
  if (!t) return p;
  const std::string name = t->client_name == NamePart::surname ? first_char(p.name) : p.name;
  const std::string_view org =
      t->org_pool.empty() ? loc(place).name
                          : t->org_pool[static_cast<size_t>(rng.below(t->org_pool.size()))];
  p.name = fmt::format(fmt::runtime(t->client_title), org, name);
  return p;
}

Contract Game::_make_offer(std::string_view type) {
  Contract c;
  c.id = _new_id();
  c.type = std::string(type);

  // Callers pass only types of the bag, so every list picked from here holds
  // at least one open place.
  const ContractType* t = find_type(type);
  if (t) {
    if (t->legs) t->legs(*this, c);
    c.days.assign(t->days.begin(), t->days.end());
    switch (t->day) {
      case OfferDay::recurring: break;
      case OfferDay::in_two_to_four_days: c.date = day + rng.range(2, 4); break;
      case OfferDay::next_weekend: c.date = _next_weekend(); break;
    }
    c.pax = rng.range(t->pax_min, t->pax_max);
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

  c.pay = leg_pay(km, c.pax, t ? t->mult : 1.0, reputation);
  c.min_rep = t ? t->min_rep : 0;
  c.client = _client_for(type, c.place);
  return c;
}

}  // namespace nw
