// The least a Qt Widgets program does to put a phone-sized window on the
// screen: the yardstick for the game's start-up time and memory.
#include <QApplication>
#include <QWidget>

#include "first_paint.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget w;
  w.resize(540, 960);
  w.show();
  new nw::bench::QuitAfterFirstPaint(w);
  return app.exec();
}
