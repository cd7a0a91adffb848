// What the screen costs in a frame for the grown company: painting the map at
// a phone's full size, and rebuilding each list page.
#include "game.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QVBoxLayout>
#include <memory>
#include <sstream>

#include "big_company.h"
#include "budget.h"
#include "fonts.h"
#include "list_page.h"
#include "main_screen.h"
#include "map_painter.h"
#include "map_view.h"

namespace {

// 50 buses with drivers, all districts; the page figures use 60 contracts, so
// that the contracts page shows what a player scrolls through.
std::unique_ptr<nw::Game> grown(int contracts) {
  auto g = std::make_unique<nw::Game>("");
  static std::ostringstream sink;
  g->out = &sink;
  nw::test::grow_company(*g, 2026, {.buses = 50, .contracts = contracts, .offers = 16});
  g->started = true;
  return g;
}

void paint(benchmark::State& state, bool camera_moves) {
  auto g = grown(200);
  nw::ui::MapView view(*g);
  view.resize(1080, 1920);
  view.step_frame();
  view.fit();
  QImage image(1080, 1920, QImage::Format_ARGB32_Premultiplied);
  int frame = 0;
  for (auto _ : state) {
    if (camera_moves) view.center += QPointF((++frame % 2) ? 0.05 : -0.05, 0);
    QPainter p(&image);
    nw::ui::paint_map(p, *g, view);
    p.end();
    benchmark::DoNotOptimize(image.bits());
  }
}

void BM_MapPaint(benchmark::State& state) {
  paint(state, false);
}
BENCHMARK(BM_MapPaint)->Unit(benchmark::kMillisecond);
void BM_MapPaintWhilePanning(benchmark::State& state) {
  paint(state, true);
}
BENCHMARK(BM_MapPaintWhilePanning)->Unit(benchmark::kMillisecond);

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
  screen._show_page(QString::fromLatin1(page));
  QCoreApplication::sendPostedEvents();
  for (auto _ : state) {
    screen._refresh_lists();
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
      {{"BM_MapPaint", "map paint, 1080 x 1920, 6 districts, 50 buses", 0.20 * FRAME_MS, true},
       {"BM_MapPaintWhilePanning", "the same while the camera moves", 0.20 * FRAME_MS, true},
       {"BM_RebuildContracts", "contracts page, 16 offers + 60 contracts", 0.50 * FRAME_MS, true},
       {"BM_RebuildFleet", "fleet page, 50 buses", 0.50 * FRAME_MS, true},
       {"BM_RebuildStaff", "staff page", 0.50 * FRAME_MS, true}});
}
