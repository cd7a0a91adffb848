#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>

#include "fonts.h"

TEST(Fonts, BothFacesAreEmbeddedAndTheDefault) {
  EXPECT_EQ(QFontInfo(nw::ui::game_font(24)).family(), nw::ui::font_family());
  EXPECT_EQ(QFontInfo(nw::ui::game_font(24, true)).family(), nw::ui::font_family());
  EXPECT_TRUE(QFontInfo(nw::ui::game_font(24, true)).bold());
  EXPECT_EQ(QApplication::font().family(), nw::ui::font_family());
  EXPECT_EQ(QApplication::font().pixelSize(), 24);
}
