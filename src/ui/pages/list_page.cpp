#include "pages/list_page.h"

#include <QEvent>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

#include "basic/column_holder.h"
#include "common/makers.h"

namespace nw::ui {

namespace {

constexpr double GAP = 12;
constexpr double SIDE = 14;

}  // namespace

ListPage::ListPage(const Makers& make, QWidget* parent) : QWidget(parent), make_(make) {
  const VirtualScroll view = virtual_scroll(make.theme, *this);
  scroll_ = view.scroll;
  body_ = view.holder;
  column_ = view.column;
  make.theme.set_margins(body_, QMarginsF(SIDE, SIDE, SIDE, SIDE));
  column_->set_spacing(GAP);
  auto* fill = new QVBoxLayout(this);
  fill->setContentsMargins(0, 0, 0, 0);
  fill->addWidget(scroll_);
}

QWidget* ListPage::margin_holder() const {
  return body_;
}

void ListPage::adopt(QWidget* w) {
  kept_.push_back(w);
  w->setParent(column_);
  w->hide();
}

ListPage::Row ListPage::row_of(const QWidget* kept, bool cell) const {
  const auto it = std::find(kept_.begin(), kept_.end(), kept);
  Q_ASSERT(it != kept_.end());
  // Each a kind of its own: every kept widget is measured as it is.
  Row r;
  r.kind = -1 - static_cast<int>(it - kept_.begin());
  r.id = 0;
  r.wide = !cell;
  return r;
}

void ListPage::rebuild() {
  std::vector<Row> rows;
  rows.reserve(static_cast<size_t>(column_->count()) + 4);
  build(rows);
  column_->set_rows(std::move(rows));
}

QWidget* ListPage::make_row(const Row& row) {
  if (keeps(row)) return kept_[static_cast<size_t>(-1 - row.kind)];
  return make_card(row);
}

void ListPage::show_row(QWidget* widget, const Row& row) {
  // A kept widget is brought up to date by the build that asks for it.
  if (!keeps(row)) show_card(widget, row);
}

void ListPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Wider than tall, with room for two columns of cards: two, across the
  // page, each at most as wide as one column may be.
  const double s = make_.theme.scale();
  const double w = width() / s;
  const bool two = width() > height() && w - 2 * SIDE - GAP >= 2 * COLUMN_MIN_W;
  body_->set_own_sides(two ? std::optional<double>(std::max(SIDE, (w - 2 * COLUMN_MAX_W - GAP) / 2))
                           : std::nullopt);
  column_->set_columns(two ? 2 : 1);
}

}  // namespace nw::ui
