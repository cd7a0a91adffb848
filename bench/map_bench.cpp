// What the city map costs in a frame for the grown company at a phone's full
// size: a frame with the camera still, frames while it pans and while it
// zooms, the frame drawn sharp once a pinch ends, and a scripted five seconds of a player panning and pinching the map
// with their fingers, timed frame by frame, on the map alone and on the whole
// main screen. Then the memory the map keeps.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPointingDevice>
#include <QTest>
#include <QTouchEvent>
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "basic/fonts.h"
#include "big_company.h"
#include "budget.h"
#include "game.h"
#include "map/map_layers.h"
#include "map/map_painter.h"
#include "map/map_view.h"
#include "shell/main_screen.h"

namespace {

using nw::ui::MapCamera;

// 6 districts, 50 buses with drivers, 200 contracts. `busy`: the clock run on
// to the morning rush, so that buses are on their way.
std::unique_ptr<nw::Game> grown(bool busy = false) {
  auto g = std::make_unique<nw::Game>("");
  static std::ostringstream sink;
  g->out = &sink;
  nw::test::grow_company(*g, 2026, {.buses = 50, .contracts = 200, .offers = 16});
  g->started = true;
  while (busy && g->minute < 7 * 60 + 30) {
    g->dialog_open = false;
    g->update(0.5);
  }
  return g;
}

// The camera a 1080 × 1920 map fits to the open districts.
MapCamera fitted(const nw::Game& g, QSize size = {1080, 1920}) {
  nw::ui::MapView view(g);
  view.resize(size);
  view.fit();
  return view.camera();
}

// Frames painted through the map's kept pictures; `move` changes the camera
// before each one, which then counts as on the move.
template <typename Move>
void paint(benchmark::State& state, Move move) {
  auto g = grown();
  MapCamera cam = fitted(*g);
  nw::ui::MapLayers layers;
  QImage image(1080, 1920, QImage::Format_ARGB32_Premultiplied);
  const nw::ui::NamePlan names = nw::ui::NameLayout(cam).plan(*g, -1);
  const auto frame = [&](bool moving) {
    QPainter p(&image);
    layers.paint(p, *g, cam, -1, names, moving);
  };
  // The first frame of a view keeps nothing; the second keeps its picture.
  frame(false);
  frame(false);
  int n = 0;
  for (auto _ : state) {
    const bool moving = move(cam, ++n);
    frame(moving);
    benchmark::DoNotOptimize(image.bits());
  }
}

void BM_MapPaint(benchmark::State& state) {
  paint(state, [](MapCamera&, int) { return false; });
}
BENCHMARK(BM_MapPaint)->Unit(benchmark::kMillisecond);

// Back and forth by under a pixel, as the map has always been timed.
void BM_MapPaintWhilePanning(benchmark::State& state) {
  paint(state, [](MapCamera& cam, int n) {
    cam.center += QPointF(n % 2 ? 0.05 : -0.05, 0);
    return true;
  });
}
BENCHMARK(BM_MapPaintWhilePanning)->Unit(benchmark::kMillisecond);

// The fingers spreading and closing: a zoom a little different every frame,
// out beyond the kept picture as well as in.
void BM_MapPaintWhilePinching(benchmark::State& state) {
  double zoom = 0;
  paint(state, [&](MapCamera& cam, int n) {
    if (zoom == 0) zoom = cam.zoom;
    cam.zoom = zoom * (1.2 + 0.35 * std::sin(n / 9.0));
    return true;
  });
}
BENCHMARK(BM_MapPaintWhilePinching)->Unit(benchmark::kMillisecond);

// The frame where the fingers lift after a pinch: the camera rests at a zoom
// the kept picture was not drawn for, with names of a size not drawn lately,
// and everything is drawn sharp for it, the names placed anew. Twelve zooms
// from 18 to 48 px a grid unit, one after another.
void BM_MapSharpAfterPinch(benchmark::State& state) {
  auto g = grown(true);
  const MapCamera start{{1080, 1920}, 18, {30, 20}};
  nw::ui::MapLayers layers;
  QImage image(1080, 1920, QImage::Format_ARGB32_Premultiplied);
  const auto frame = [&](const MapCamera& cam, bool moving) {
    QPainter p(&image);
    layers.paint(p, *g, cam, -1, nw::ui::NameLayout(cam).plan(*g, -1), moving);
  };
  frame(start, false);
  frame(start, false);
  int n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    MapCamera cam = start;
    cam.zoom = start.zoom * (1 + 0.15 * (n++ % 12));
    frame(cam, true);
    state.ResumeTiming();
    frame(cam, false);
    benchmark::DoNotOptimize(image.bits());
  }
}
BENCHMARK(BM_MapSharpAfterPinch)->Unit(benchmark::kMillisecond)->Iterations(48);

// A touch screen, as the phone's.
QPointingDevice* touch_device() {
  static QPointingDevice* device = QTest::createTouchDevice();
  return device;
}

// Two fingers' change delivered to `view` through the application, as the
// platform delivers it: QTest's touch sequences sleep a millisecond each to
// move the clock on, which is no part of the map's frame.
void touch(QWidget& view, QEvent::Type type, QEventPoint::State state,
           std::array<QPoint, 2> at) {
  QList<QEventPoint> points;
  for (int id = 0; id < 2; ++id) {
    points.push_back(QEventPoint(id, state, at[static_cast<size_t>(id)],
                                 view.mapToGlobal(QPointF(at[static_cast<size_t>(id)]))));
  }
  QTouchEvent e(type, touch_device(), Qt::NoModifier, points);
  QApplication::sendEvent(&view, &e);
}

// Two fingers on the map `d` px apart about `mid`, as touch points.
QPoint finger(int id, QPoint mid, double d) {
  return mid + QPoint(static_cast<int>(std::lround(id == 0 ? -d / 2 : d / 2)), 0);
}

// Five seconds at 60 frames a second at 1080 × 1920 while the clock runs (the
// buses glide between minutes), starting fitted to the six districts: a pinch
// in, a rest, a one-finger drag, a rest, a pinch that spreads and then closes
// past where it began, a rest, a diagonal drag. Each frame is the input of that
// frame, `step(f)` of the frame and the drawing it asks for. The fingers go to
// `view`, the map, and the 95th percentile and worst frames to the counters.
template <typename Step>
void pan_and_pinch(benchmark::State& state, nw::ui::MapView& view, Step step) {
  const QPoint mid(view.width() / 2, view.height() / 2);
  QPoint pointer = mid;
  const auto pinch = [&](int f, int from, int to, auto distance) {
    const double d = distance(static_cast<double>(f - from) / (to - from));
    const std::array<QPoint, 2> at{finger(0, mid, d), finger(1, mid, d)};
    if (f == from) {
      touch(view, QEvent::TouchBegin, QEventPoint::State::Pressed, at);
    } else if (f == to) {
      touch(view, QEvent::TouchEnd, QEventPoint::State::Released, at);
    } else {
      touch(view, QEvent::TouchUpdate, QEventPoint::State::Updated, at);
    }
  };
  const auto drag = [&](int f, int from, int to, QPoint step_by) {
    if (f == from) {
      pointer = mid;
      QTest::mousePress(&view, Qt::LeftButton, {}, pointer);
    } else if (f == to) {
      QTest::mouseRelease(&view, Qt::LeftButton, {}, pointer);
    } else {
      pointer += step_by;
      QTest::mouseMove(&view, pointer);
    }
  };
  std::vector<double> ms;
  for (int f = 0; f < 300; ++f) {
    const auto start = std::chrono::steady_clock::now();
    if (f <= 40) pinch(f, 0, 40, [](double t) { return 150 + 225 * t; });
    if (f >= 60 && f <= 120) drag(f, 60, 120, {8, 5});
    if (f >= 150 && f <= 220) {
      pinch(f, 150, 220, [](double t) { return 300 + 150 * std::sin(t * 3.5); });
    }
    if (f >= 240 && f <= 299) drag(f, 240, 299, {-7, -9});
    step(f);
    QCoreApplication::processEvents();
    ms.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count());
  }
  std::sort(ms.begin(), ms.end());
  state.counters["p95_ms"] = ms[ms.size() * 95 / 100];
  state.counters["worst_ms"] = ms.back();
}

// The map on its own, its buses placed by the frame's fraction of a minute.
void BM_MapPanAndPinch(benchmark::State& state) {
  auto g = grown(true);
  for (auto _ : state) {
    nw::ui::MapView view(*g);
    view.resize(1080, 1920);
    view.show();
    view.step_frame();
    QCoreApplication::processEvents();
    pan_and_pinch(state, view, [&](int f) {
      g->frac = (f % 60) / 60.0;
      view.step_frame();
    });
  }
}
BENCHMARK(BM_MapPanAndPinch)->Unit(benchmark::kMillisecond)->Iterations(1);

// The whole main screen over the saved grown company, its own frames running
// the clock at 1x: the status bar, the side panel and the map together.
void BM_ScreenPanAndPinch(benchmark::State& state) {
  const auto dir = std::filesystem::temp_directory_path() /
                   ("nuriwheel-bench-" + std::to_string(QCoreApplication::applicationPid()));
  std::filesystem::create_directories(dir);
  const std::string save = (dir / "save.json").string();
  {
    auto g = grown(true);
    g->save_path = save;
    g->save_game();
  }
  for (auto _ : state) {
    nw::Game g(save);
    std::ostringstream sink;
    g.out = &sink;
    nw::ui::MainScreen screen(g);
    screen.resize(1080, 1920);
    screen.show();
    screen.step_frame(0.0);
    QCoreApplication::processEvents();
    pan_and_pinch(state, *screen.map_view, [&](int) { screen.step_frame(1.0 / 60); });
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ScreenPanAndPinch)->Unit(benchmark::kMillisecond)->Iterations(1);

// The bytes the map keeps for a view of this size: its picture at rest, and
// after a pinch out has shown the small picture of the whole world.
void print_kept(QSize size) {
  auto g = grown();
  MapCamera cam = fitted(*g, size);
  nw::ui::MapLayers layers;
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  const nw::ui::NamePlan names = nw::ui::NameLayout(cam).plan(*g, -1);
  const auto frame = [&](bool moving) {
    QPainter p(&image);
    layers.paint(p, *g, cam, -1, names, moving);
  };
  frame(false);
  frame(false);
  const double view_mb = size.width() * size.height() * 4 / 1e6;
  const double rest_mb = static_cast<double>(layers.kept_bytes()) / 1e6;
  cam.zoom *= 0.8;
  frame(true);
  const double pinch_mb = static_cast<double>(layers.kept_bytes()) / 1e6;
  std::printf("%-58s %7.1f MB  (%.2fx the view's pixels; %.1f MB after a pinch out)\n",
              QStringLiteral("the map's kept pictures, %1 x %2")
                  .arg(size.width())
                  .arg(size.height())
                  .toLatin1()
                  .constData(),
              rest_mb, rest_mb / view_mb, pinch_mb);
}

// Qt warns on every touch event of the five seconds that its gesture recogniser
// found no widget for a pinch it never delivers here (the map reads the
// fingers themselves): thousands of lines that would hide the figures.
void quiet_gestures(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (text.startsWith(QLatin1String("QGestureManager::deliverEvent"))) return;
  std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qInstallMessageHandler(quiet_gestures);
  QApplication app(argc, argv);
  nw::ui::load_fonts();
  using nw::bench::FRAME_MS;
  const int status = nw::bench::run_with_goals(
      argc, argv,
      {{"BM_MapPaint", "map paint, 1080 x 1920, 6 districts, 50 buses", 0.12 * FRAME_MS, true},
       {"BM_MapPaintWhilePanning", "the same while the camera pans", 0.12 * FRAME_MS, true},
       {"BM_MapPaintWhilePinching", "the same while the camera zooms", 0.12 * FRAME_MS, true},
       {"BM_MapSharpAfterPinch", "the frame drawn sharp when a pinch ends", FRAME_MS, true},
       {"BM_MapPanAndPinch", "5 s of panning and pinching, 95th percentile frame", 0.12 * FRAME_MS,
        true, "p95_ms"},
       {"BM_MapPanAndPinch", "5 s of panning and pinching, worst frame", FRAME_MS, true, "worst_ms"},
       {"BM_ScreenPanAndPinch", "the main screen, 5 s of panning and pinching, 95th pct.",
        0.12 * FRAME_MS, true, "p95_ms"},
       {"BM_ScreenPanAndPinch", "the main screen, 5 s of panning and pinching, worst", FRAME_MS,
        true, "worst_ms"}});
  print_kept({1080, 1920});
  print_kept({1920, 1080});
  std::printf("%-58s %7.2f MB  (shared by every map)\n", "the place names' pictures",
              static_cast<double>(nw::ui::NameImages::shared().bytes()) / 1e6);
  return status;
}
