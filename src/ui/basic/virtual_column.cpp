#include "basic/virtual_column.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QEvent>
#include <QScrollBar>
#include <algorithm>
#include <unordered_set>

namespace nw::ui {

namespace {

// What a row never measured, of a kind never measured, stands in with
// (layout px).
constexpr double UNMEASURED = 100;

}  // namespace

VirtualColumn::VirtualColumn(const Theme& theme, QAbstractScrollArea* view, Source& source,
                             QWidget* parent)
    : QWidget(parent),
      theme_(theme),
      view_(view),
      port_(view->viewport()),
      bar_(view->verticalScrollBar()),
      source_(source) {
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  connect(bar_, &QScrollBar::valueChanged, this, [this] { sync(false); });
  port_->installEventFilter(this);
}

VirtualColumn::~VirtualColumn() = default;

void VirtualColumn::set_rows(std::vector<Row> rows) {
  rows_ = std::move(rows);
  laid_ = false;
  rows_moved_ = true;
  find_firsts();
  sync(true);
}

void VirtualColumn::show_again() {
  sync(true);
}

void VirtualColumn::set_columns(int n) {
  n = std::max(1, n);
  if (n == columns_) return;
  columns_ = n;
  forget_heights();
  sync(false, true);
}

void VirtualColumn::set_spacing(double gap) {
  if (gap == gap_) return;
  gap_ = gap;
  laid_ = false;
  sync(false);
}

int VirtualColumn::gap() const {
  return theme_.ipx(gap_);
}

void VirtualColumn::rescale() {
  forget_heights();
  sync(false, true);
}

void VirtualColumn::forget_heights() {
  heights_.clear();
  kind_heights_.clear();
  laid_ = false;
}

QWidget* VirtualColumn::row_widget(int index) const {
  if (index < 0 || index >= count()) return nullptr;
  const auto it = made_.find(name_of(rows_[static_cast<size_t>(index)]));
  return it == made_.end() || it->second.index != index ? nullptr : it->second.widget;
}

std::vector<int> VirtualColumn::made_rows() const {
  std::vector<int> out;
  out.reserve(made_.size());
  for (const auto& [name, m] : made_)
    if (!m.widget->isHidden()) out.push_back(m.index);
  std::sort(out.begin(), out.end());
  return out;
}

QRect VirtualColumn::row_rect(int index) const {
  if (index < 0 || index >= count() || !laid_) return {};
  const Placed& p = placed_[static_cast<size_t>(index)];
  const Row& r = rows_[static_cast<size_t>(index)];
  const int w = cell_width(r, laid_width_);
  const int x = r.wide ? 0 : p.cell * (w + gap());
  return QRect(x, line_top_[static_cast<size_t>(p.line)], w,
               row_height_[static_cast<size_t>(index)]);
}

void VirtualColumn::reveal(int index) {
  for (int pass = 0; pass < 4; ++pass) {
    sync(false);
    const QRect r = row_rect(index);
    if (r.isNull()) return;
    const int top_in_view = mapTo(port_, r.topLeft()).y();
    const int before = bar_->value();
    bar_->setValue(before + top_in_view);
    // Rows made on the way may have moved it: look again until it stands.
    if (bar_->value() == before) return;
  }
}

QSize VirtualColumn::sizeHint() const {
  const int w = width() > 0 ? width() : theme_.ipx(400);
  return QSize(w, heightForWidth(w));
}

int VirtualColumn::heightForWidth(int width) const {
  if (laid_ && width == laid_width_) return total_;
  // Asked at another width (a layout weighing its options): the heights
  // known stand in.
  return const_cast<VirtualColumn*>(this)->lay_out(width, false);
}

bool VirtualColumn::event(QEvent* event) {
  // A row's widget asks for another size (its texts or its parts changed).
  if (event->type() == QEvent::LayoutRequest) sync(false, true);
  return QWidget::event(event);
}

void VirtualColumn::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  sync(false, true);
}

void VirtualColumn::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  sync(false, true);
}

bool VirtualColumn::eventFilter(QObject* watched, QEvent* event) {
  if (watched == port_ && event->type() == QEvent::Resize) sync(false);
  return QWidget::eventFilter(watched, event);
}

int VirtualColumn::cell_width(const Row& row, int width) const {
  if (row.wide || columns_ == 1) return width;
  return std::max(0, (width - (columns_ - 1) * gap()) / columns_);
}

int VirtualColumn::measure(QWidget* w, int width) const {
  // What a row's widget asked of its own layout (a card keeping a thumb's
  // room between its rows of controls) is done before it is measured.
  QCoreApplication::sendPostedEvents(w, QEvent::LayoutRequest);
  int h = w->hasHeightForWidth() ? w->heightForWidth(width) : -1;
  if (h < 0) h = w->sizeHint().height();
  return std::max(h, w->minimumHeight());
}

int VirtualColumn::known_height(const Row& r) const {
  if (const auto it = heights_.find(name_of(r)); it != heights_.end()) return it->second;
  if (const auto it = kind_heights_.find(r.kind); it != kind_heights_.end()) return it->second;
  return theme_.ipx(UNMEASURED);
}

void VirtualColumn::note_height(const Row& r, int index, int h) {
  // The lines are laid out again when the row is not as high as they have it.
  const auto at = static_cast<size_t>(index);
  if (!laid_ || at >= row_height_.size() || row_height_[at] != h) laid_ = false;
  heights_[name_of(r)] = h;
  kind_heights_[r.kind] = h;
}

int VirtualColumn::lay_out(int width, bool keep) {
  const size_t n = rows_.size();
  const int g = gap();
  std::vector<Placed> placed;
  std::vector<int> heights, tops, line_heights;
  placed.reserve(n);
  heights.reserve(n);
  int y = 0;
  int line_h = -1;  // -1: no line open
  int cell = 0;
  for (const Row& r : rows_) {
    if (line_h >= 0 && (r.wide || cell >= columns_)) {
      line_heights.push_back(line_h);
      y += line_h + g;
      line_h = -1;
    }
    if (line_h < 0) {
      tops.push_back(y);
      line_h = 0;
      cell = 0;
    }
    const int h = laid_width_ == width ? known_height(r) : theme_.ipx(UNMEASURED);
    placed.push_back({static_cast<int>(tops.size()) - 1, cell});
    heights.push_back(h);
    line_h = std::max(line_h, h);
    cell = r.wide ? columns_ : cell + 1;
  }
  if (line_h >= 0) {
    line_heights.push_back(line_h);
    y += line_h;
  }
  if (keep) {
    placed_ = std::move(placed);
    row_height_ = std::move(heights);
    line_top_ = std::move(tops);
    line_height_ = std::move(line_heights);
    total_ = y;
    laid_ = true;
  }
  return y;
}

QRect VirtualColumn::window() const {
  const int top = -mapTo(port_, QPoint(0, 0)).y();
  const int h = port_->height();
  return QRect(0, top - h / 2, std::max(1, width()), 2 * h);
}

int VirtualColumn::line_at(int y) const {
  const auto it = std::upper_bound(line_top_.begin(), line_top_.end(), y);
  return std::max(0, static_cast<int>(it - line_top_.begin()) - 1);
}

int VirtualColumn::first_row_of_line(int line) const {
  const auto it = std::lower_bound(placed_.begin(), placed_.end(), line,
                                   [](const Placed& p, int l) { return p.line < l; });
  return static_cast<int>(it - placed_.begin());
}

int VirtualColumn::find_near(uint64_t name, int hint) const {
  // A row that stays moves by the few rows that came or went near it.
  const int n = count();
  hint = std::clamp(hint, 0, std::max(0, n - 1));
  for (int d = 0; d < n; ++d) {
    const int up = hint - d;
    const int down = hint + d;
    if (up < 0 && down >= n) break;
    if (down < n && name_of(rows_[static_cast<size_t>(down)]) == name) return down;
    if (d > 0 && up >= 0 && name_of(rows_[static_cast<size_t>(up)]) == name) return up;
  }
  return -1;
}

void VirtualColumn::sync(bool show_all, bool remeasure) {
  show_all_ = show_all_ || show_all;
  remeasure_ = remeasure_ || remeasure;
  if (syncing_) {
    again_ = true;
    return;
  }
  // Out of sight (and while the view goes) nothing is made: the rows are
  // brought up to date as the column shows.
  if (!isVisible()) return;
  syncing_ = true;
  // The topmost row in sight stays where it is on the screen, however the
  // rows above it change.
  anchor_ = Anchor{};
  const int view_top = -mapTo(port_, QPoint(0, 0)).y();
  for (const auto& [name, m] : made_) {
    const QRect g = m.widget->geometry();
    if (m.widget->isHidden() || g.bottom() < view_top) continue;
    if (!anchor_.set || g.top() - view_top < anchor_.offset) anchor_ = Anchor{true, name, g.top() - view_top};
  }
  for (int pass = 0; pass < 8; ++pass) {
    again_ = false;
    const bool all = show_all_;
    const bool re = remeasure_;
    show_all_ = remeasure_ = false;
    one_pass(all, re);
    if (!again_) break;
  }
  syncing_ = false;
}

// The made rows found again in rows that changed; the rows gone lose them.
void VirtualColumn::follow_rows() {
  rows_moved_ = false;
  for (auto it = made_.begin(); it != made_.end();) {
    it->second.index = find_near(it->first, it->second.index);
    if (it->second.index >= 0) {
      it->second.row = rows_[static_cast<size_t>(it->second.index)];
      ++it;
      continue;
    }
    drop(it->second);
    it = made_.erase(it);
  }
}

void VirtualColumn::make(int index, int width) {
  const Row& r = rows_[static_cast<size_t>(index)];
  QWidget* w = source_.make_row(r);
  if (w->parentWidget() != this) w->setParent(this);
  made_[name_of(r)] = Made{w, index, r};
  source_.show_row(w, r);
  note_height(r, index, measure(w, cell_width(r, width)));
}

// The first row of each kind keeps its widget wherever it is: its height
// stands in for the rows of its kind never made.
void VirtualColumn::find_firsts() {
  firsts_.clear();
  std::unordered_set<int> kinds;
  for (size_t i = 0; i < rows_.size(); ++i)
    if (kinds.insert(rows_[i].kind).second) firsts_.push_back(static_cast<int>(i));
}

void VirtualColumn::one_pass(bool show_all, bool remeasure) {
  const int width = this->width();
  if (width != laid_width_) {
    forget_heights();
    laid_width_ = width;
    remeasure = true;
  }
  if (rows_moved_) follow_rows();
  const bool in_sight = width > 0 && port_->height() > 0;

  if (show_all || remeasure) {
    for (const auto& [name, m] : made_) {
      if (show_all) source_.show_row(m.widget, m.row);
      if (in_sight) note_height(m.row, m.index, measure(m.widget, cell_width(m.row, width)));
    }
  }
  std::unordered_set<uint64_t> wanted;
  if (in_sight) {
    for (int i : firsts_) {
      const uint64_t name = name_of(rows_[static_cast<size_t>(i)]);
      wanted.insert(name);
      if (!made_.count(name)) make(i, width);
    }
  }
  if (!laid_) lay_out(width, true);
  take_height();
  keep_anchor();

  // The rows of the lines in the window have widgets; no other row but the
  // first of each kind keeps one.
  if (in_sight && !rows_.empty()) {
    const QRect win = window();
    const int last_line = line_at(win.bottom());
    for (int i = first_row_of_line(line_at(win.top()));
         i < count() && placed_[static_cast<size_t>(i)].line <= last_line; ++i) {
      const uint64_t name = name_of(rows_[static_cast<size_t>(i)]);
      wanted.insert(name);
      if (!made_.count(name)) make(i, width);
    }
  }
  for (auto it = made_.begin(); it != made_.end();) {
    if (wanted.count(it->first)) {
      ++it;
      continue;
    }
    drop(it->second);
    it = made_.erase(it);
  }
  if (!laid_) {
    // Rows made just now measured other than thought: the lines moved, and
    // another part may now be in the window.
    lay_out(width, true);
    take_height();
    again_ = true;
  }
  for (const auto& [name, m] : made_) {
    const QRect r = row_rect(m.index);
    if (m.widget->geometry() != r) m.widget->setGeometry(r);
    if (m.widget->isHidden()) m.widget->show();
  }
}

void VirtualColumn::take_height() {
  if (total_ == told_height_) return;
  told_height_ = total_;
  // Taller at once, so that every row lies inside the column (what lies
  // outside cannot be pressed), and the view is told now, so that the scroll
  // range is right for what follows.
  if (height() != total_) resize(this->width(), total_);
  updateGeometry();
  QEvent request(QEvent::LayoutRequest);
  QCoreApplication::sendEvent(view_, &request);
}

void VirtualColumn::keep_anchor() {
  if (!anchor_.set) return;
  const auto it = made_.find(anchor_.name);
  if (it == made_.end()) return;
  const int view_top = -mapTo(port_, QPoint(0, 0)).y();
  const int moved = row_rect(it->second.index).top() - view_top - anchor_.offset;
  if (moved != 0) bar_->setValue(bar_->value() + moved);
}

void VirtualColumn::drop(const Made& m) {
  m.widget->hide();
  if (!source_.keeps(m.row)) m.widget->deleteLater();
}

}  // namespace nw::ui
