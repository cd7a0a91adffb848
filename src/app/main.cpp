// The game's entry point: the company first, then its one screen, then the
// frame loop.
#include "game.h"

#include <QApplication>
#include <cstdio>

#include "data_dir.h"
#include "fonts.h"
#include "main_screen.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  nw::platform::name_application();
  if (!nw::ui::load_fonts())
    std::fprintf(stderr, "nuriwheel: the embedded fonts could not be loaded\n");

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
  return app.exec();
}
