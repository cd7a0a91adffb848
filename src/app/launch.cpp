#include "launch.h"

#include "game.h"

#include <QApplication>
#include <QIcon>
#include <QSocketNotifier>
#include <cstdio>

#include "basic/fonts.h"
#include "data_dir.h"
#include "open_elsewhere.h"
#include "shell/main_screen.h"
#include "stop_signals.h"

namespace nw::app {

// Status of a start that found its company open elsewhere, and of a game
// whose last save, as it closed or was stopped, did not reach the disk: either
// way the company on disk is not the one this run ended with.
constexpr int EXIT_NOT_SAVED = 1;

std::unique_ptr<QWidget> open_company(Game& game) {
  if (game.save_files.lock(game.save_path) == SaveLock::busy)
    return std::make_unique<OpenElsewhere>(game.manager);
  // A lock that cannot be made at all (a read-only folder) cannot be saved
  // into either: the game runs, and the player hears that saving fails.
  return std::make_unique<ui::MainScreen>(game);
}

int run_game(int argc, char** argv, const std::function<void(QWidget&)>& shown) {
  QApplication app(argc, argv);
  nw::platform::name_application();
  // Lets the desktop match the window to the game's menu entry and icon.
  QGuiApplication::setDesktopFileName(QStringLiteral("nuriwheel"));
  QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("nuriwheel")));
  if (!nw::ui::load_fonts()) {
    std::fprintf(stderr, "nuriwheel: the embedded fonts could not be loaded\n");
  }
  // Before the company is loaded: a logout during the start ends with a save
  // too. The handler only writes to a pipe; the event loop reads it and quits
  // the way closing the window does (closing and quitting both save).
  nw::platform::StopSignals stop;
  QSocketNotifier stop_notice(stop.fd(), QSocketNotifier::Read);
  QObject::connect(&stop_notice, &QSocketNotifier::activated, &app, [&stop, &stop_notice] {
    stop.drain();
    stop_notice.setEnabled(false);
    QCoreApplication::quit();
  });

  // Seeded from entropy; BUS_SAVE, when set, wins over the per-user save file
  // (the same file the headless runner uses).
  nw::Game game(nw::platform::default_save_path());
  const std::unique_ptr<QWidget> window = open_company(game);
  auto* screen = dynamic_cast<ui::MainScreen*>(window.get());
  window->setWindowTitle(QStringLiteral("누리바퀴"));
#if defined(Q_OS_ANDROID) || defined(Q_OS_IOS)
  window->showFullScreen();
#else
  if (screen) {
    // A phone's shape on the desktop; the window may be resized freely, down
    // to a size at which the layout still holds together.
    window->setMinimumSize(400, 600);
    window->resize(540, 960);
  } else {
    window->resize(540, 420);
  }
  window->show();
#endif
  if (screen) screen->frames.start();
  if (shown) shown(*window);
  const int status = app.exec();
  // Closing and quitting saved; standard error said why when it failed.
  if (screen && game.started && game.save_files.failing) return EXIT_NOT_SAVED;
  if (stop.caught()) return nw::platform::StopSignals::exit_status(stop.caught());
  return screen ? status : EXIT_NOT_SAVED;
}

}  // namespace nw::app
