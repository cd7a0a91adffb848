/*
 * Swaps a button's looks and text colours between a chosen and an unchosen set; the disabled look
 * stays the one Button gave it.
 */
#include "basic/filter_chip.h"

namespace nw::ui {

namespace {

constexpr double RADIUS = 20;
constexpr double PAD_V = 6;
constexpr double PAD_H = 16;

Look pill(const QColor& fill) {
  Look look = box(fill, RADIUS, PAD_V).with_sides(PAD_H);
  return look;
}

}  // namespace

FilterChip::FilterChip(const Theme& theme, const QString& text, QWidget* parent) : Button(theme, text, parent) {
  // chosen_ starts true, so this call gets past the equality check and sets the first looks.
  set_chosen(false);
}

void FilterChip::set_chosen(bool on) {
  if (on == chosen_) return;
  chosen_ = on;
  const QColor fill = on ? C_ACCENT : QColor(Qt::white);
  Look normal_look = pill(fill);
  if (!on) normal_look = normal_look.with_border(C_SECONDARY, 2);
  set_look(normal, normal_look);
  set_look(hover, normal_look);
  // Copied after the border is added, so an unchosen pill keeps its rim while pressed.
  Look pressed_look = normal_look;
  pressed_look.fill = on ? darkened(C_ACCENT, 0.2) : C_PALE;
  set_look(pressed, pressed_look);
  set_text_colors(on ? QColor(Qt::white) : C_TEXT, C_PALE);
}

}  // namespace nw::ui
