/*
 * Exercises how the game tells the player which contracts and offers need action, and which buses
 * a contract fits. Small hand-built companies pin the order of the needs and the days on which
 * they appear. One large generated company then compares the whole-fleet answers with the per-bus
 * ones, entry by entry, so the two must share the order of the buses list. The last test holds the
 * quoted sale price to the money the sale brings in.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "big_company.h"
#include "company.h"

namespace nw {
namespace {

using test::Company;
using Need = Game::Attention;

TEST(Attention, EachContractsFirstNeedInTheOrderThePlayerHearsThem) {
  Company co;
  const int bid = co.bus_with_driver().id;
  const int other = co.bus_with_driver().id;
  struct Case {
    const char* what;
    int bus;
    int strikes;
    int end;
    Need::Kind kind;
  };
  const Case cases[] = {
      {"nothing to see", other, 0, 14, Need::none},
      {"no bus", -1, 0, 14, Need::no_bus},
      {"a bus the company does not have", 9999, 0, 14, Need::no_bus},
      {"no bus before strikes", -1, 2, 14, Need::no_bus},
      {"strikes", other, 1, 14, Need::strikes},
      {"strikes before the last day", other, 2, 1, Need::strikes},
      {"the last day", other, 0, 1, Need::last_day},
  };
  // Clearing the contracts leaves one need per round, the one this case set up. When two reasons
  // hold, the earlier in the order wins: 2 strikes with end 1 on day 1 gives strikes, not
  // last_day.
  for (const Case& c : cases) {
    co.g.contracts.clear();
    Contract& k = co.contract({{"apt1", "co2", 450}}, c.bus);
    k.strikes = c.strikes;
    k.end = c.end;
    const std::vector<Need> needs = co.g.contracts_attention();
    ASSERT_EQ(needs.size(), 1u);
    EXPECT_EQ(needs[0].kind, c.kind) << c.what;
    // A need converts to false exactly when its kind is none, so callers can test it directly.
    EXPECT_EQ(static_cast<bool>(needs[0]), c.kind != Need::none) << c.what;
    EXPECT_FALSE(needs[0].first_clash) << c.what;
  }

  // Two trips the bus cannot both make: both contracts need the player, with
  // the clash the bus's warning names, before their strikes and last days.
  co.g.contracts.clear();
  // The strike and the last day would each be a need of their own here, which shows that the clash
  // outranks both. The third contract sits on the other bus and stays at none.
  co.contract({{"apt1", "co2", 450}}, bid).strikes = 1;
  co.contract({{"apt3", "school1", 470}}, bid, "school").end = 1;
  co.contract({{"apt1", "co2", 450}}, other);
  const std::vector<Need> needs = co.g.contracts_attention();
  ASSERT_EQ(needs.size(), 3u);
  for (int i : {0, 1}) {
    EXPECT_EQ(needs[i].kind, Need::clash) << i;
    EXPECT_EQ(needs[i].first_clash, co.g.first_clash(*co.g.bus_by_id(bid))) << i;
  }
  EXPECT_EQ(needs[2].kind, Need::none);
}

TEST(Attention, AClashOnlyWithinTheWeekTheBusesWarningLooksAt) {
  Company co;
  const int bid = co.bus_with_driver().id;
  co.contract({{"apt1", "co2", 450}}, bid);
  Contract& later = co.contract({{"apt3", "school1", 470}}, bid, "school");
  // Day 5 is the week's Friday; day 8 the Monday after it.
  for (const int start : {5, 8}) {
    // From day 1, a start on day 5 still puts both morning trips on the same Friday, so they
    // clash. A start on day 8 gives them no common day within the week, and both answers must drop
    // the clash together.
    later.start = start;
    const bool within = start == 5;
    EXPECT_EQ(co.g.contracts_attention()[1].kind, within ? Need::clash : Need::none) << start;
    EXPECT_EQ(co.g.first_clash(*co.g.bus_by_id(bid)).has_value(), within) << start;
  }
}

TEST(Attention, AnOfferNeedsTheAnswerOnTheDayItIsDue) {
  Company co;
  co.g.day = 5;
  struct Case {
    int expires;
    int date;
    bool due;
  };
  // The answer is due on the expiry day or on the event's own date, whichever comes first. On day
  // 5, an offer expiring on day 8 but dated 5 is due, and the same offer dated 6 is not. Date 0
  // stands for no date.
  for (const Case c : {Case{5, 0, true}, Case{6, 0, false}, Case{8, 5, true}, Case{8, 6, false}}) {
    Contract o = co.offer({{"apt1", "co2", 900}}, "event", 20, 100000, c.date);
    o.expires = c.expires;
    EXPECT_EQ(co.g.offer_attention(o).kind, c.due ? Need::lapsing : Need::none)
        << c.expires << " " << c.date;
  }
}

// The whole-fleet answers are the per-bus rules', bus by bus, on a grown
// company with its many clashes.
TEST(Attention, TheFleetAtOnceAnswersAsEachBusDoes) {
  Game g("");
  std::ostringstream quiet;
  g.out = &quiet;
  test::grow_company(g, 2024, {.buses = 12, .contracts = 60, .offers = 6});
  const std::vector<std::optional<Clash>> clashes = g.fleet_first_clashes();
  ASSERT_EQ(clashes.size(), g.buses.size());
  int with_clash = 0;
  for (size_t i = 0; i < g.buses.size(); ++i) {
    EXPECT_EQ(clashes[i], g.first_clash(g.buses[i])) << i;
    with_clash += clashes[i].has_value();
  }
  // Without at least one clash the loop above would pass by comparing empty answers.
  EXPECT_GT(with_clash, 0);  // the company shows the case

  std::vector<Contract> asked;
  // Offers are asked in the form they would have once accepted; contracts already held are asked
  // as they are, including those that have a bus.
  for (const Contract& o : g.offers) asked.push_back(g.as_accepted(o));
  asked.insert(asked.end(), g.contracts.begin(), g.contracts.end());
  int clashing = 0;
  for (const Contract& c : asked) {
    const std::vector<Game::FleetFit> fits = g.fleet_fit(c);
    ASSERT_EQ(fits.size(), g.buses.size());
    for (size_t i = 0; i < g.buses.size(); ++i) {
      const BusFit one = g.bus_fit(g.buses[i], c);
      EXPECT_EQ(fits[i].fit.kind, one.kind) << c.id << " on " << i;
      EXPECT_EQ(fits[i].fit.first_clash, one.first_clash) << c.id << " on " << i;
      // Outside a clash clash_with must be -1. The reverse does not hold: a contract whose own
      // trips collide is a clash that also gives -1.
      if (one.kind != BusFit::clash) {
        EXPECT_EQ(fits[i].clash_with, -1);
      }
      clashing += one.kind == BusFit::clash;
    }
  }
  EXPECT_GT(clashing, 0);
}

TEST(Attention, TheFitNamesTheContractTheClashIsWith) {
  Company co;
  const int bid = co.bus_with_driver().id;
  const int busy = co.contract({{"apt3", "school1", 470}}, bid, "school").id;
  struct Case {
    const char* what;
    std::vector<Leg> legs;
    int with;
  };
  const Case cases[] = {
      {"the school run after it", {{"apt1", "co2", 450}}, busy},
      {"its own two trips", {{"apt1", "co2", 600}, {"co2", "apt1", 610}}, -1},
  };
  for (const Case& c : cases) {
    Contract asked = co.offer(c.legs);
    // The company has one bus, so the first fit is that bus's.
    const Game::FleetFit fit = co.g.fleet_fit(asked).front();
    EXPECT_EQ(fit.fit.kind, BusFit::clash) << c.what;
    EXPECT_EQ(fit.clash_with, c.with) << c.what;
  }
}

TEST(Attention, TheSalePriceIsWhatTheSaleBrings) {
  for (const double condition : {100.0, 50.0, 33.3, 0.0}) {
    Company co;
    Bus& b = co.bus("large");
    b.condition = condition;
    // The price and the balance are read first, because the sale takes the bus out of the company.
    // A condition of 33.3 brings in a fraction that both sides must round alike.
    const int64_t price = co.g.sale_price(b);
    const int64_t before = co.g.money;
    ASSERT_TRUE(co.g.sell_bus(b.id).done());
    EXPECT_EQ(co.g.money - before, price) << condition;
  }
  Company co;
  EXPECT_EQ(co.g.sale_price(co.bus("mid")), 7'000'000);
}

}  // namespace
}  // namespace nw
