#pragma once

#include "basic/button.h"

namespace nw::ui {

// A pill a finger taps to choose one view among a few: filled in the accent
// while chosen, white with a grey rim otherwise.
class FilterChip : public Button {
  Q_OBJECT
 public:
  FilterChip(const Theme& theme, const QString& text, QWidget* parent = nullptr);

  bool chosen() const { return chosen_; }
  void set_chosen(bool on);

 private:
  bool chosen_ = true;
};

}  // namespace nw::ui
