#pragma once

#include <QStringList>
#include <QWidget>
#include <vector>

#include "basic/theme.h"

namespace nw::ui {

class FilterChip;

// A row of chips of which one is chosen, going on in a second line where the
// row is too narrow for all of them. A tap on a chip chooses it.
class ChipBar : public QWidget {
  Q_OBJECT
 public:
  // Chips with text `fs` (layout px), `gap` apart.
  ChipBar(const Theme& theme, double fs, double gap, QWidget* parent = nullptr);

  // One chip per text, in order; the chips stay, their texts change.
  void set_texts(const QStringList& texts);
  int chosen() const { return chosen_; }
  // Shows chip `index` chosen, raising nothing.
  void set_chosen(int index);
  FilterChip* chip(int index) const;
  int count() const { return static_cast<int>(chips_.size()); }

 signals:
  // The player tapped chip `index`.
  void picked(int index);

 private:
  const Theme& theme_;
  double fs_;
  std::vector<FilterChip*> chips_;
  int chosen_ = 0;
};

}  // namespace nw::ui
