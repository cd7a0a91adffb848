/*
 * Keeps a growing pool of chips in a FlowRow, reusing them for new texts and marking the one at
 * chosen_.
 */
#include "basic/chip_bar.h"

#include "basic/filter_chip.h"
#include "basic/flow_row.h"

namespace nw::ui {

ChipBar::ChipBar(const Theme& theme, double fs, double gap, QWidget* parent)
    : QWidget(parent), theme_(theme), fs_(fs) {
  auto* flow = new FlowRow(this);
  theme.set_margins(flow, QMarginsF());
  theme.set_spacing(flow, gap);
}

void ChipBar::set_texts(const QStringList& texts) {
  while (chips_.size() < static_cast<size_t>(texts.size())) {
    const int index = static_cast<int>(chips_.size());
    auto* c = new FilterChip(theme_, QString(), this);
    theme_.set_font(c, fs_);
    // The captured index stays right because chips are only appended. The choice is set before the
    // signal, so a slot reading chosen() gets the new one; tapping the chosen chip signals again.
    connect(c, &QAbstractButton::clicked, this, [this, index] {
      set_chosen(index);
      Q_EMIT picked(index);
    });
    layout()->addWidget(c);
    chips_.push_back(c);
  }
  // Chips beyond the last text are hidden, not deleted, and still count in count().
  for (size_t i = 0; i < chips_.size(); ++i) {
    const bool shown = i < static_cast<size_t>(texts.size());
    chips_[i]->setVisible(shown);
    if (shown && chips_[i]->text() != texts[static_cast<int>(i)]) {
      chips_[i]->setText(texts[static_cast<int>(i)]);
      chips_[i]->updateGeometry();
    }
  }
  set_chosen(chosen_);
}

// An index that matches no chip, such as -1, leaves none chosen.
void ChipBar::set_chosen(int index) {
  chosen_ = index;
  for (size_t i = 0; i < chips_.size(); ++i) chips_[i]->set_chosen(static_cast<int>(i) == index);
}

FilterChip* ChipBar::chip(int index) const {
  return index >= 0 && index < count() ? chips_[static_cast<size_t>(index)] : nullptr;
}

}  // namespace nw::ui
