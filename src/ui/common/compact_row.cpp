/*
 * Builds a two-line card once, with empty texts and a transparent chip; show_line then refills
 * those same widgets, so a card can be shown again without being rebuilt.
 */
#include "common/compact_row.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "basic/label.h"
#include "common/makers.h"

namespace nw::ui {

CompactRow::CompactRow(const Makers& make, const QColor& accent, double fs, const QColor& color,
                       bool bold)
    : CardPanel(make.theme, accent) {
  top_ = make.row(8);
  list()->addLayout(top_);
  title_ = make.label(QString(), 22, C_TEXT, true);
  top_->addWidget(title_, 1, Qt::AlignVCenter);
  state_ = make.tag(QString(), Qt::transparent);
  top_->addWidget(state_, 0, Qt::AlignVCenter);
  bottom_ = make.row(10);
  list()->addLayout(bottom_);
  figure_ = make.label(QString(), fs, color, bold);
  bottom_->addWidget(figure_, 0, Qt::AlignVCenter);
}

void CompactRow::add_action(QWidget* action, bool fills) {
  if (fills) {
    bottom_->addWidget(action, 1);
  } else {
    // The figure went in with stretch 0; raising it to 1 lets it absorb the spare width, which
    // pushes the action to the line's end.
    bottom_->setStretchFactor(figure_, 1);
    bottom_->addWidget(action, 0, Qt::AlignVCenter);
  }
}

void CompactRow::show_line(const QString& title, const QString& state, const QColor& state_color,
                           const QString& figure) {
  title_->setText(title);
  show_tag(state_, state, state_color);
  figure_->setText(figure);
}

}  // namespace nw::ui
