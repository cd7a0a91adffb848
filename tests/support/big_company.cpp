#include "big_company.h"

#include <array>
#include <sstream>

#include "data.h"

namespace nw::test {

void grow_company(Game& g, uint64_t seed, BigCompanySize size) {
  g.rng.seed(seed);
  g.new_game();
  g.money = 2'000'000'000;
  g.reputation = 90.0;
  for (const District& d : DISTRICTS) g.unlock_district(d.key);

  // Enough large buses for the biggest groups, small ones for the rest.
  static constexpr std::array<std::string_view, 4> models{"large", "mid", "large", "mini"};
  for (size_t i = 0; g.buses.size() < static_cast<size_t>(size.buses); ++i) {
    // A fleet of hundreds costs more than the fortune above: topped up, as
    // the money is set by hand at the end anyway.
    if (g.money < 100'000'000) g.money = 2'000'000'000;
    g.buy_bus(models[i % models.size()]);
  }
  for (const Bus& b : std::vector<Bus>(g.buses)) {
    if (b.driver_id >= 0) continue;
    if (g.candidates.empty()) g._refresh_candidates();
    const int did = g.candidates.front().id;
    g.hire(did);
    g.assign_driver(b.id, did);
  }

  g.offers.clear();
  while (g.contracts.size() < static_cast<size_t>(size.contracts)) {
    Contract offer = g._make_offer(g._pick(g.available_types()));
    const int id = offer.id;
    g.offers.push_back(std::move(offer));
    g.accept_offer(id);
  }
  g.offers.clear();
  while (g.offers.size() < static_cast<size_t>(size.offers)) {
    g.offers.push_back(g._make_offer(g._pick(g.available_types())));
  }
  g.money = 80'000'000;
  // Money set by hand has no postings behind it: the books begin at the next
  // day end, as for a company saved before it kept any.
  g.ledger = Ledger{};
  g.speed = 1;
}

bool save_company(const std::string& path, const std::function<void(Game&)>& build) {
  std::ostringstream quiet;
  Game g(path);
  g.save_path = path;
  g.out = &quiet;
  build(g);
  return g.save_game();
}

}  // namespace nw::test
