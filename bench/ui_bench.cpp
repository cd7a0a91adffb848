// What the list pages cost for a company at the loader's bounds, ten thousand
// records in every list: opening a page with a tap on its tab (and the first
// time, when the page is made), and rebuilding it after a change or none. The
// map has its own benchmarks.
#include "game.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <array>
#include <memory>
#include <sstream>
#include <string_view>

#include "basic/fonts.h"
#include "basic/option_list.h"
#include "big_company.h"
#include "budget.h"
#include "pages/contracts_page.h"
#include "pages/fleet_page.h"
#include "pages/list_page.h"
#include "pages/staff_page.h"
#include "save_file.h"
#include "shell/main_screen.h"

namespace {

constexpr int BOUND = static_cast<int>(nw::SAVE_MAX_LIST);

// The grown company, with every list of it filled up to the bound: buses
// with drivers, contracts spread over the buses, offers and candidates.
void fill_to_bounds(nw::Game& g) {
  nw::test::grow_company(g, 2026, {.buses = 50, .contracts = 60, .offers = 16});
  // Bus numbers follow on from the fleet's: finding the smallest free one
  // for each of ten thousand would take longer than the benchmarks.
  static constexpr std::array<std::string_view, 3> models{"large", "mid", "mini"};
  std::array<nw::Bus, 3> made{g._make_bus(models[0]), g._make_bus(models[1]),
                              g._make_bus(models[2])};
  while (g.buses.size() < static_cast<size_t>(BOUND)) {
    nw::Driver d = g._make_driver(1 + static_cast<int>(g.drivers.size() % 5));
    nw::Bus b = made[g.buses.size() % made.size()];
    b.id = g._new_id();
    b.num = static_cast<int>(g.buses.size()) + 1;
    b.driver_id = d.id;
    g.drivers.push_back(std::move(d));
    g.buses.push_back(std::move(b));
  }
  const std::vector<std::string> types = g.available_types();
  for (size_t i = 0; g.contracts.size() < static_cast<size_t>(BOUND); ++i) {
    nw::Contract c = g.as_accepted(g._make_offer(types[i % types.size()]));
    c.bus_id = g.buses[i % g.buses.size()].id;
    g.contracts.push_back(std::move(c));
  }
  for (size_t i = 0; g.offers.size() < static_cast<size_t>(BOUND); ++i)
    g.offers.push_back(g._make_offer(types[i % types.size()]));
  while (g.candidates.size() < static_cast<size_t>(BOUND))
    g.candidates.push_back(g._make_driver(1 + static_cast<int>(g.candidates.size() % 5)));
  g._schedule_changed();
}

// One screen over the company at the bounds, made once for every benchmark.
struct Bounds {
  std::ostringstream sink;
  nw::Game g{""};
  std::unique_ptr<nw::ui::MainScreen> screen;

  Bounds() {
    g.out = &sink;
    screen = std::make_unique<nw::ui::MainScreen>(g);  // starts a new game, replaced below
    fill_to_bounds(g);
    screen->resize(1080, 1920);
    screen->show();
    settle();
  }
  // Made once for every benchmark, and gone before the application.
  static std::unique_ptr<Bounds>& kept() {
    static std::unique_ptr<Bounds> b;
    return b;
  }
  static Bounds& once() {
    if (!kept()) kept() = std::make_unique<Bounds>();
    return *kept();
  }
  static void settle() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
};

// A tap on the tab of a page that was shown before: it is brought up to date
// and laid out as the tap is handled.
void open(benchmark::State& state, const char* page) {
  Bounds& b = Bounds::once();
  const QString name = QString::fromLatin1(page);
  b.screen->show_page(name);
  Bounds::settle();
  for (auto _ : state) {
    state.PauseTiming();
    b.screen->show_page(QStringLiteral("map"));
    Bounds::settle();
    state.ResumeTiming();
    b.screen->show_page(name);
    Bounds::settle();
  }
  state.counters["rows"] = b.screen->list_page(name)->list()->count();
  state.counters["made"] =
      static_cast<double>(b.screen->list_page(name)->list()->made_rows().size());
}

// The first tap on the tab: the page is made from nothing and shown.
template <class Page>
void first_open(benchmark::State& state) {
  Bounds& b = Bounds::once();
  for (auto _ : state) {
    auto page = std::make_unique<Page>(b.g, b.screen->make, [](const QString&) {});
    page->resize(1080, 1700);
    page->show();
    page->rebuild();
    Bounds::settle();
    state.PauseTiming();
    page.reset();
    Bounds::settle();
    state.ResumeTiming();
  }
}

// A rebuild as a frame makes it, after `change` (outside the timing).
template <class Change>
void rebuild(benchmark::State& state, const char* page, Change change) {
  Bounds& b = Bounds::once();
  b.screen->show_page(QString::fromLatin1(page));
  Bounds::settle();
  for (auto _ : state) {
    state.PauseTiming();
    change(b.g);
    state.ResumeTiming();
    b.screen->refresh_lists();
    Bounds::settle();
  }
}

// A tap on the first contract's bus list: every bus of the fleet noted with
// what it would make of the contract, then the list opened.
void BM_OpenBusList(benchmark::State& state) {
  Bounds& b = Bounds::once();
  b.screen->show_page(QStringLiteral("contracts"));
  Bounds::settle();
  auto* page = b.screen->page_as<nw::ui::ContractsPage>(QStringLiteral("contracts"));
  page->set_filter(nw::ui::ContractsPage::running);
  Bounds::settle();
  nw::ui::OptionList* list = nullptr;
  for (nw::ui::OptionList* l : page->findChildren<nw::ui::OptionList*>())
    if (l->isVisible()) list = l;
  for (auto _ : state) {
    list->showPopup();
    Bounds::settle();
    state.PauseTiming();
    list->hidePopup();
    page->rebuild();
    Bounds::settle();
    state.ResumeTiming();
  }
  page->set_filter(nw::ui::ContractsPage::everything);
}
BENCHMARK(BM_OpenBusList)->Unit(benchmark::kMillisecond);

void nothing(nw::Game&) {}
// The first contract moves between its bus and none: what needs the player
// changes, and every card that shows it with it.
void move_a_contract(nw::Game& g) {
  nw::Contract& c = g.contracts.front();
  c.bus_id = c.bus_id < 0 ? g.buses.front().id : -1;
  g._schedule_changed();
}
// The first bus's condition and driver change, as a day's work changes them.
void wear_a_bus(nw::Game& g) {
  nw::Bus& b = g.buses.front();
  b.condition = b.condition > 50 ? 40 : 90;
  std::swap(g.buses[0].driver_id, g.buses[1].driver_id);
}
// A driver tires and a candidate's fee is out of reach, or not.
void tire_a_driver(nw::Game& g) {
  g.drivers.front().fatigue = g.drivers.front().fatigue > 50 ? 10 : 90;
  g.money = g.money > 0 ? 0 : 80'000'000;
}

void BM_OpenContracts(benchmark::State& s) {
  open(s, "contracts");
}
void BM_OpenFleet(benchmark::State& s) {
  open(s, "fleet");
}
void BM_OpenStaff(benchmark::State& s) {
  open(s, "staff");
}
void BM_FirstOpenContracts(benchmark::State& s) {
  first_open<nw::ui::ContractsPage>(s);
}
void BM_FirstOpenFleet(benchmark::State& s) {
  first_open<nw::ui::FleetPage>(s);
}
void BM_FirstOpenStaff(benchmark::State& s) {
  first_open<nw::ui::StaffPage>(s);
}
void BM_RebuildContracts(benchmark::State& s) {
  rebuild(s, "contracts", nothing);
}
void BM_RebuildFleet(benchmark::State& s) {
  rebuild(s, "fleet", nothing);
}
void BM_RebuildStaff(benchmark::State& s) {
  rebuild(s, "staff", nothing);
}
void BM_RebuildContractsChanged(benchmark::State& s) {
  rebuild(s, "contracts", move_a_contract);
}
void BM_RebuildFleetChanged(benchmark::State& s) {
  rebuild(s, "fleet", wear_a_bus);
}
void BM_RebuildStaffChanged(benchmark::State& s) {
  rebuild(s, "staff", tire_a_driver);
}

BENCHMARK(BM_OpenContracts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenFleet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenStaff)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstOpenContracts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstOpenFleet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstOpenStaff)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuildContracts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuildFleet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuildStaff)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuildContractsChanged)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuildFleetChanged)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuildStaffChanged)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  nw::ui::load_fonts();
  using nw::bench::FRAME_MS;
  const double goal = 0.50 * FRAME_MS;
  const int done = nw::bench::run_with_goals(
      argc, argv,
      {{"BM_OpenContracts", "contracts page opened, 10,000 offers + 10,000 contracts", goal, true},
       {"BM_OpenFleet", "fleet page opened, 10,000 buses", goal, true},
       {"BM_OpenStaff", "staff page opened, 10,000 drivers + 10,000 candidates", goal, true},
       {"BM_FirstOpenContracts", "contracts page made and shown, at the bounds", goal, true},
       {"BM_FirstOpenFleet", "fleet page made and shown, at the bounds", goal, true},
       {"BM_FirstOpenStaff", "staff page made and shown, at the bounds", goal, true},
       {"BM_RebuildContracts", "contracts page rebuilt, nothing changed", goal, true},
       {"BM_RebuildFleet", "fleet page rebuilt, nothing changed", goal, true},
       {"BM_RebuildStaff", "staff page rebuilt, nothing changed", goal, true},
       {"BM_RebuildContractsChanged", "contracts page rebuilt, a contract's bus changed", goal,
        true},
       {"BM_RebuildFleetChanged", "fleet page rebuilt, a bus worn and its driver moved", goal,
        true},
       {"BM_RebuildStaffChanged", "staff page rebuilt, a driver tired and the money gone", goal,
        true},
       // A tap that opens a list of ten thousand may take a few frames, not seconds.
       {"BM_OpenBusList", "a bus list opened, 10,000 buses each noted", 6 * FRAME_MS, false}});
  Bounds::kept().reset();
  return done;
}
