// The embedded typeface: Nanum Gothic, regular and bold, cut to the game's
// characters and the common Hangul set and renamed "NuriWheel Gothic" as its
// licence asks. Every control takes its fonts from here; a character the faces
// lack is drawn by the platform's fonts.
#pragma once

#include <QFont>
#include <QString>

namespace nw::ui {

// Registers both faces once and makes the regular face at 24 px the
// application's default font. False when a face could not be registered.
bool load_fonts();

// The family both faces share.
QString font_family();

// The game's face at a pixel size (logical pixels), regular or bold.
QFont game_font(double pixel_size, bool bold = false);

}  // namespace nw::ui
