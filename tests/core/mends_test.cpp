// Saved companies the game never wrote, each small and made by hand from one
// base company to hold one fault: what loads must play on by the rules. Each
// is mended as it loads, said on standard error, and then plays a whole day
// that breaks no rule after any minute, overflows no sum (the sanitizer build
// runs these too) and keeps the company.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "company.h"
#include "data.h"
#include "save_file.h"
#include "scratch_dir.h"
#include "soundness.h"

namespace nw {
namespace {

namespace fs = std::filesystem;

std::string fixture(const std::string& name) {
  return test::read_text((fs::path(__FILE__).parent_path() / "fixtures" / name).string());
}

// The base company: day 4 at 08:10, bus 2 (driver 3) carrying leg 0 of
// contract 4, bus 16 (driver 8) idle with contract 5, two offers, two
// candidates, books closed for days 1 to 3.
struct Loaded : test::Company {
  explicit Loaded(const std::string& file) {
    g.save_path = dir.file("save.json");
    test::write_text(g.save_path, fixture(file));
    testing::internal::CaptureStderr();
    loaded = g.load_game();
    said = testing::internal::GetCapturedStderr();
  }
  // Plays until the next day's same minute, checked after every minute.
  void play_a_day() {
    SoundnessCheck check;
    for (int i = 0; i < MINUTES_A_DAY; ++i) {
      g._step_minute();
      if (const auto fault = check.game_fault(g)) {
        FAIL() << "day " << g.day << " minute " << g.minute << ": " << *fault;
      }
    }
  }
  test::ScratchDir dir;
  bool loaded = false;
  std::string said;
};

// The base company as it reads, for what a mend must keep of it.
const CompanyState& base() {
  static const CompanyState company = *read_company(fixture("base_company.json")).company;
  return company;
}
int64_t base_fuel_of_day_one() {
  return base().ledger.days.front().fuel;
}
int64_t base_closing_of_day_three() {
  return base().ledger.days.back().closing;
}

// Every record of the base is there once, whatever its id now, and so are
// the links between them: who drives which bus, which bus has which contract.
void expect_the_base_records(const Game& g) {
  auto names = [](const auto& people) {
    std::vector<std::string> list;
    for (const auto& p : people) list.push_back(p.name);
    return list;
  };
  auto clients = [](const std::vector<Contract>& list) {
    std::vector<std::string> named;
    for (const Contract& c : list) named.push_back(c.client.name);
    return named;
  };
  EXPECT_EQ(names(g.drivers), names(base().drivers));
  EXPECT_EQ(names(g.candidates), names(base().candidates));
  EXPECT_EQ(clients(g.contracts), clients(base().contracts));
  EXPECT_EQ(clients(g.offers), clients(base().offers));
  ASSERT_EQ(g.buses.size(), base().buses.size());
  for (size_t i = 0; i < g.buses.size(); ++i) {
    const Driver* d = g.driver_of(g.buses[i]);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->name, base().drivers[i].name) << "bus " << i;
  }
  for (size_t i = 0; i < g.contracts.size(); ++i) {
    const Bus* b = g.bus_by_id(g.contracts[i].bus_id);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->num, base().buses[1 - i].num) << "contract " << i;
  }
}

const Bus& bus(const Game& g, int id) {
  const Bus* b = g.bus_by_id(id);
  if (!b) ADD_FAILURE() << "no bus " << id;
  static const Bus none;
  return b ? *b : none;
}

bool bankrupt(const Loaded& l) {
  return l.out().find("NEW_GAME") != std::string::npos;
}

TEST(Mends, WhatLoadsPlaysADayByTheRules) {
  const Loaded base("base_company.json");
  ASSERT_TRUE(base.loaded);
  ASSERT_EQ(base.said, "") << "the base needs no mend";

  struct Case {
    const char* file;
    const char* said;                           // a part of a mend's line
    std::function<void(Loaded&)> loaded;        // what the mend made, and what is done then
    std::function<void(const Loaded&)> played;  // what the day then shows
  };
  const std::vector<Case> cases{
      {"salary_past_any_bill.json", "driver 3 salary: 9223372036854775807",
       [](Loaded& l) { EXPECT_EQ(l.g.driver_by_id(3)->salary, SALARY_MAX); },
       [](const Loaded& l) {
         EXPECT_FALSE(bankrupt(l));
         EXPECT_EQ(l.g.ledger.days.back().salaries, SALARY_MAX + salary_for(4));
       }},
      {"salary_bankrupts.json", "driver 8 salary: 1000000000000",
       [](Loaded& l) { EXPECT_EQ(l.g.driver_by_id(8)->salary, SALARY_MAX); },
       [](const Loaded& l) { EXPECT_FALSE(bankrupt(l)); }},
      {"negative_salary.json", "driver 8 salary: -1000000000000000",
       [](Loaded& l) { EXPECT_EQ(l.g.driver_by_id(8)->salary, 0); },
       [](const Loaded& l) { EXPECT_EQ(l.g.ledger.days.back().salaries, salary_for(3)); }},
      // The fee of a candidate at the bound is five salaries, and it is paid.
      {"hiring_fee_past_any_money.json", "candidate 9 salary: 4611686018427387904",
       [](Loaded& l) {
         const int64_t before = l.g.money;
         ASSERT_TRUE(l.g.hire(9).done());
         EXPECT_EQ(l.g.money, before - 5 * SALARY_MAX);
       },
       nullptr},
      {"earnings_past_any_day.json", "bus 2 earned_today: 9223372036854775807",
       [](Loaded& l) { EXPECT_EQ(bus(l.g, 2).earned_today, EARNED_A_MINUTE_MAX * l.g.minute); },
       [](const Loaded& l) {
         EXPECT_GT(bus(l.g, 2).earned_yesterday, EARNED_A_MINUTE_MAX * 490) << "and its trips";
         EXPECT_LE(bus(l.g, 2).earned_yesterday, EARNED_A_DAY_MAX);
       }},
      {"mileage_past_any_fuel.json", "bus 16 km_today: 1e+308",
       [](Loaded& l) { EXPECT_EQ(bus(l.g, 2).km_today, KM_A_MINUTE_MAX * l.g.minute); },
       [](const Loaded& l) {
         EXPECT_FALSE(bankrupt(l));
         EXPECT_LT(l.g.ledger.days.back().fuel, 2 * 1'200'000);
       }},
      {"mileage_bankrupts.json", "bus 16 km_today: 1000000",
       [](Loaded& l) { EXPECT_LE(bus(l.g, 16).km_today, KM_A_MINUTE_MAX * l.g.minute); },
       [](const Loaded& l) { EXPECT_FALSE(bankrupt(l)); }},
      // At most a remote place's access minutes: the bus drives on and earns.
      {"standing_forever.json", "bus 2 pre: 1000000000",
       [](Loaded& l) { EXPECT_EQ(bus(l.g, 2).pre, STANDING_MAX); },
       [](const Loaded& l) { EXPECT_GT(bus(l.g, 2).earned_yesterday, 0); }},
      {"day_ahead_of_books.json", "days 1 to 3 closed in a company on day 6, numbered 3 to 5",
       [](Loaded& l) {
         ASSERT_EQ(l.g.ledger.days.size(), 3u);
         EXPECT_EQ(l.g.ledger.days.back().day, 5);
         EXPECT_EQ(l.g.ledger.days.front().fuel, base_fuel_of_day_one());
       },
       [](const Loaded& l) { EXPECT_EQ(l.g.ledger.days.back().day, 6); }},
      {"day_zero.json", "which has closed none yet: dropped",
       [](Loaded& l) {
         EXPECT_EQ(l.g.day, 1);
         EXPECT_TRUE(l.g.ledger.days.empty());
       },
       [](const Loaded& l) { EXPECT_EQ(l.g.ledger.days.back().day, 1); }},
      // The closed days keep their figures; their balances follow the money.
      {"books_one_won_off.json", "the balances of day 3 and before restated",
       [](Loaded& l) {
         ASSERT_EQ(l.g.ledger.days.size(), 3u);
         EXPECT_EQ(l.g.ledger.days.front().fuel, base_fuel_of_day_one());
         EXPECT_EQ(l.g.ledger.days.back().closing, base_closing_of_day_three() + 1);
       },
       [](const Loaded& l) { EXPECT_EQ(l.g.ledger.days.size(), 4u); }},
      // Renumbered compactly, links and all, with room for play; nothing dropped.
      {"ids_at_their_bound.json", "every record numbered anew from 1 to 10",
       [](Loaded& l) {
         EXPECT_EQ(l.g.next_id, 10);
         expect_the_base_records(l.g);
       },
       nullptr},
      {"ids_at_their_bound_and_shared.json", "every record numbered anew from 1 to 10",
       [](Loaded& l) { expect_the_base_records(l.g); }, nullptr},
      // The driver is renumbered, and the bus he drives keeps him.
      {"bus_and_driver_share_an_id.json", "driver 3 id: already used by another record",
       [](Loaded& l) {
         EXPECT_EQ(l.g.buses[1].id, 3);
         const Driver* d = l.g.driver_of(l.g.buses[0]);
         ASSERT_NE(d, nullptr);
         EXPECT_NE(d->id, 3);
         EXPECT_EQ(d->salary, salary_for(3));
       },
       nullptr},
      {"exact_copies.json", "bus 16: an exact copy of another bus, merged into it",
       [](Loaded& l) { expect_the_base_records(l.g); }, nullptr},
      // Odd entries of the lists the day's end fills again go, not the company.
      {"odd_offers_and_candidates.json",
       "candidates[0].fatigue: not a number; the entry is dropped",
       [](Loaded& l) {
         EXPECT_TRUE(l.g.offers.empty());
         EXPECT_EQ(l.g.candidates.size(), 1u);
         EXPECT_EQ(l.g.buses.size(), 2u);
       },
       [](const Loaded& l) { EXPECT_FALSE(l.g.offers.empty()); }},
      {"money_as_a_real.json", "company money: 1000000000000000",
       [](Loaded& l) { EXPECT_EQ(l.g.money, MONEY_MAX); }, nullptr},
      // Its last day: the contract's end goes into the log at midnight.
      {"long_client_name.json", "contract 4 client.name: a text of 990 bytes, cut to 198", nullptr,
       [](const Loaded& l) {
         EXPECT_EQ(l.g.contract_by_id(4), nullptr);
         for (const std::string& line : l.g.logs) EXPECT_LE(line.size(), TEXT_MAX);
       }},
      // The leg is the first bus's; it is paid once.
      {"two_buses_on_one_leg.json", "bus 16 job: leg 0 of contract 4 is another bus's",
       [](Loaded& l) { EXPECT_FALSE(bus(l.g, 16).job.has_cid()); },
       [](const Loaded& l) {
         const std::string route = fmt::format("{}→{}", loc("station").name, loc("co2").name);
         EXPECT_EQ(std::count_if(l.logged.begin(), l.logged.end(),
                                 [&](const std::string& s) {
                                   return s.find(route) != std::string::npos && s.find("[4일") == 0;
                                 }),
                   1);
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.file);
    Loaded l(k.file);
    ASSERT_TRUE(l.loaded) << l.said;
    EXPECT_NE(l.said.find(k.said), std::string::npos) << l.said;
    EXPECT_EQ(company_fault(l.g), std::nullopt);
    if (k.loaded) k.loaded(l);
    l.play_a_day();
    if (k.played) k.played(l);
  }
}

}  // namespace
}  // namespace nw
