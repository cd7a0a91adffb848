// Runs the UI tests inside one QApplication on the offscreen platform, with the
// game's fonts loaded as the game loads them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStandardPaths>

#include "basic/fonts.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QStandardPaths::setTestModeEnabled(true);
  QApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  if (!nw::ui::load_fonts()) {
    fprintf(stderr, "the embedded fonts could not be loaded\n");
    return 1;
  }
  return RUN_ALL_TESTS();
}
