#include "launch.h"

#include "game.h"

#include <QApplication>
#include <QIcon>
#include <cstdio>

#include "data_dir.h"
#include "fonts.h"
#include "main_screen.h"

namespace nw::app {

int run_game(int argc, char** argv, const std::function<void(QWidget&)>& shown) {
  QApplication app(argc, argv);
  nw::platform::name_application();
  // Lets the desktop match the window to the game's menu entry and icon.
  QGuiApplication::setDesktopFileName(QStringLiteral("nuriwheel"));
  QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("nuriwheel")));
  if (!nw::ui::load_fonts()) {
    std::fprintf(stderr, "nuriwheel: the embedded fonts could not be loaded\n");
  }

  // Seeded from entropy; BUS_SAVE, when set, wins over the per-user save file
  // (the same file the headless runner uses).
  nw::Game game(nw::platform::default_save_path());
  nw::ui::MainScreen screen(game);
  screen.setWindowTitle(QStringLiteral("누리바퀴"));
#if defined(Q_OS_ANDROID) || defined(Q_OS_IOS)
  screen.showFullScreen();
#else
  // A phone's shape on the desktop; the window may be resized freely, down to
  // a size at which the layout still holds together.
  screen.setMinimumSize(400, 600);
  screen.resize(540, 960);
  screen.show();
#endif
  screen.start_frames();
  if (shown) shown(screen);
  return app.exec();
}

}  // namespace nw::app
