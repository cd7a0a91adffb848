// What the screen costs in a frame for the grown company: rebuilding each list
// page. The map has its own benchmarks.
#include "game.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QVBoxLayout>
#include <sstream>

#include "basic/fonts.h"
#include "big_company.h"
#include "budget.h"
#include "pages/list_page.h"
#include "shell/main_screen.h"

namespace {

// A page rebuilt as a frame rebuilds it: the page's builder, then what Qt does
// with the posted layout requests and the old items.
void rebuild(benchmark::State& state, const char* page) {
  nw::Game g("");
  std::ostringstream sink;
  g.out = &sink;
  nw::ui::MainScreen screen(g);  // starts a new game, which the grown company replaces
  nw::test::grow_company(g, 2026, {.buses = 50, .contracts = 60, .offers = 16});
  screen.resize(1080, 1920);
  screen.show();
  screen.show_page(QString::fromLatin1(page));
  QCoreApplication::sendPostedEvents();
  for (auto _ : state) {
    screen.refresh_lists();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  state.counters["items"] = screen.list_page(QString::fromLatin1(page))->list()->count();
}

void BM_RebuildContracts(benchmark::State& state) {
  rebuild(state, "contracts");
}
BENCHMARK(BM_RebuildContracts)->Unit(benchmark::kMillisecond);
void BM_RebuildFleet(benchmark::State& state) {
  rebuild(state, "fleet");
}
BENCHMARK(BM_RebuildFleet)->Unit(benchmark::kMillisecond);
void BM_RebuildStaff(benchmark::State& state) {
  rebuild(state, "staff");
}
BENCHMARK(BM_RebuildStaff)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  nw::ui::load_fonts();
  using nw::bench::FRAME_MS;
  return nw::bench::run_with_goals(
      argc, argv,
      {{"BM_RebuildContracts", "contracts page, 16 offers + 60 contracts", 0.50 * FRAME_MS, true},
       {"BM_RebuildFleet", "fleet page, 50 buses", 0.50 * FRAME_MS, true},
       {"BM_RebuildStaff", "staff page", 0.50 * FRAME_MS, true}});
}
