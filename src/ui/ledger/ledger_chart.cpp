#include "ledger/ledger_chart.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "common/ui_text.h"
#include "data.h"

namespace nw::ui {

namespace {

// Income in the green of paid trips, costs in the red of losses, the money in
// the accent of the game's buttons.
const QColor& INCOME = C_GREEN;
const QColor& COSTS = C_DANGER;
const QColor& MONEY_LINE = C_ACCENT;
const QColor GRID{0xdf, 0xe4, 0xe8};

constexpr double TEXT = 18;  // layout px: the least text of the screens
constexpr double GAP = 10;

// The least step of 1, 2, 2.5 or 5 × 10^k won that is at least `v`.
int64_t nice_step(double v) {
  double unit = 1;
  while (unit * 10 <= v) unit *= 10;
  for (double m : {1.0, 2.0, 2.5, 5.0, 10.0}) {
    if (unit * m >= v) return static_cast<int64_t>(unit * m);
  }
  return static_cast<int64_t>(unit * 10);
}

int64_t floor_to(int64_t v, int64_t step) {
  const int64_t q = v / step;
  return (q * step > v ? q - 1 : q) * step;
}

int64_t ceil_to(int64_t v, int64_t step) {
  return -floor_to(-v, step);
}

}  // namespace

LedgerChart::LedgerChart(const Theme& theme, const std::vector<ClosedDay>& days, QWidget* parent)
    : QWidget(parent), theme_(theme) {
  const size_t from = days.size() > SHOWN_DAYS ? days.size() - SHOWN_DAYS : 0;
  days_.assign(days.begin() + static_cast<std::ptrdiff_t>(from), days.end());
  setMouseTracking(true);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

  int64_t top = 0;
  int64_t lo = days_.empty() ? 0 : days_.front().closing;
  int64_t hi = lo;
  for (const ClosedDay& d : days_) {
    top = std::max({top, d.gains(), d.costs()});
    lo = std::min(lo, d.closing);
    hi = std::max(hi, d.closing);
  }
  const int64_t bar_step = nice_step(std::max<double>(static_cast<double>(top), 10'000) / 2);
  bars_ = {0, 2 * bar_step, {0, bar_step, 2 * bar_step}};

  // A flat line still gets a range around it.
  if (hi - lo < 20'000) {
    lo -= 10'000;
    hi += 10'000;
  }
  const int64_t money_step = nice_step(static_cast<double>(hi - lo) / 2);
  money_.low = floor_to(lo, money_step);
  money_.high = ceil_to(hi, money_step);
  for (int64_t t = money_.low; t <= money_.high; t += money_step) money_.ticks.push_back(t);

  picked_ = static_cast<int>(days_.size()) - 1;
}

void LedgerChart::pick(int index) {
  if (index < 0 || index >= static_cast<int>(days_.size()) || index == picked_) return;
  picked_ = index;
  update();
  Q_EMIT picked_changed(index);
}

QStringList LedgerChart::axis_texts(const Scale& s, bool short_figures) const {
  QStringList out;
  for (int64_t t : s.ticks) out.push_back(short_figures ? qs(fmt_money_short(t, ShortMoney::one_decimal)) : qs(fmt_money(t)));
  return out;
}

QStringList LedgerChart::bar_axis() const {
  return axis_texts(bars_, layout().short_figures);
}

QStringList LedgerChart::money_axis() const {
  return axis_texts(money_, layout().short_figures);
}

LedgerChart::Layout LedgerChart::layout() const {
  const QFontMetricsF fm(theme_.font(TEXT));
  const double gap = theme_.px(GAP);
  // Whole figures where their axis takes at most a quarter of the width.
  double widest = 0;
  for (const QString& t : axis_texts(bars_, false) + axis_texts(money_, false))
    widest = std::max(widest, fm.horizontalAdvance(t));
  Layout l;
  l.short_figures = widest > width() / 4.0;
  if (l.short_figures) {
    widest = 0;
    for (const QString& t : axis_texts(bars_, true) + axis_texts(money_, true))
      widest = std::max(widest, fm.horizontalAdvance(t));
  }
  const double left = std::ceil(widest + gap);
  const double legend = fm.height() + gap;
  const double days_row = fm.height() + gap / 2;
  // Between the panes, room for the figures at the bottom of one and the top
  // of the other to stand apart.
  const double between = fm.height() * 2.5;
  const double top = legend + fm.height() / 2;
  const double plot_h = height() - top - days_row - between;
  const double plot_w = std::max(1.0, width() - left - gap);
  l.money_pane = QRectF(left, top, plot_w, plot_h * 0.4);
  l.bar_pane = QRectF(left, l.money_pane.bottom() + between, plot_w, plot_h * 0.6);
  l.places = std::max<size_t>(days_.size(), 7);
  l.column = plot_w / static_cast<double>(l.places);
  return l;
}

double LedgerChart::y_of(const Scale& s, const QRectF& pane, int64_t value) const {
  const double span = static_cast<double>(s.high - s.low);
  const double t = span > 0 ? static_cast<double>(value - s.low) / span : 0.0;
  return pane.bottom() - std::clamp(t, 0.0, 1.0) * pane.height();
}

LedgerChart::Marks LedgerChart::marks(int index) const {
  const Layout l = layout();
  const ClosedDay& d = days_[static_cast<size_t>(index)];
  Marks m;
  const double x = l.bar_pane.left() + l.column * index;
  m.column = QRectF(x, l.money_pane.top(), l.column, l.bar_pane.bottom() - l.money_pane.top());
  const double bar = l.column * 0.36;
  const double mid = x + l.column / 2;
  const double base = l.bar_pane.bottom();
  m.income = QRectF(QPointF(mid - bar - l.column * 0.03, y_of(bars_, l.bar_pane, d.gains())),
                    QPointF(mid - l.column * 0.03, base));
  m.costs = QRectF(QPointF(mid + l.column * 0.03, y_of(bars_, l.bar_pane, d.costs())),
                   QPointF(mid + bar + l.column * 0.03, base));
  m.money = QPointF(mid, y_of(money_, l.money_pane, d.closing));
  return m;
}

int LedgerChart::index_at(QPointF at) const {
  for (int i = 0; i < static_cast<int>(days_.size()); ++i) {
    if (marks(i).column.contains(at)) return i;
  }
  return -1;
}

int LedgerChart::chart_height() const {
  // As tall as asked where the window has room; on a phone on its side, low
  // enough that most of it shows at once.
  const int window_h = window() == this ? height() : window()->height();
  return std::clamp(window_h * 45 / 100, theme_.ipx(300), theme_.ipx(460));
}

QSize LedgerChart::sizeHint() const {
  return QSize(theme_.ipx(760), chart_height());
}

QSize LedgerChart::minimumSizeHint() const {
  return QSize(theme_.ipx(240), chart_height());
}

void LedgerChart::rescale() {
  setFixedHeight(chart_height());
  updateGeometry();
  update();
}

void LedgerChart::showEvent(QShowEvent* event) {
  setFixedHeight(chart_height());
  QWidget::showEvent(event);
}

void LedgerChart::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QFont font = theme_.font(TEXT);
  p.setFont(font);
  const QFontMetricsF fm(font);
  const double gap = theme_.px(GAP);
  const Layout l = layout();

  // The legend: what each mark means.
  double x = l.bar_pane.left();
  const double legend_y = fm.ascent();
  auto key = [&](const QColor& c, const QString& name, bool line) {
    const double s = fm.ascent() * 0.7;
    const QRectF mark(x, legend_y - s, s, s);
    if (line) {
      p.setPen(Qt::NoPen);
      p.setBrush(c);
      p.drawEllipse(mark);
    } else {
      p.fillRect(mark, c);
    }
    p.setPen(C_SLATE);
    p.drawText(QPointF(x + s + gap / 2, legend_y), name);
    x += s + gap / 2 + fm.horizontalAdvance(name) + gap * 1.5;
  };
  key(INCOME, QStringLiteral("수입"), false);
  key(COSTS, QStringLiteral("비용"), false);
  key(MONEY_LINE, QStringLiteral("잔액"), true);

  // The picked day's slot behind everything of it.
  if (picked_ >= 0) p.fillRect(marks(picked_).column, C_PALE);

  // Grid lines and their figures, right-aligned against the panes.
  auto axis = [&](const Scale& s, const QRectF& pane) {
    const QStringList labels = axis_texts(s, l.short_figures);
    for (size_t i = 0; i < s.ticks.size(); ++i) {
      const double y = std::round(y_of(s, pane, s.ticks[i])) + 0.5;
      p.setPen(QPen(GRID, 1));
      p.drawLine(QPointF(pane.left(), y), QPointF(pane.right(), y));
      p.setPen(C_SLATE);
      const QString& t = labels[static_cast<qsizetype>(i)];
      p.drawText(QPointF(pane.left() - gap / 2 - fm.horizontalAdvance(t), y + fm.ascent() / 2 - 1),
                 t);
    }
  };
  axis(money_, l.money_pane);
  axis(bars_, l.bar_pane);

  const int n = static_cast<int>(days_.size());
  for (int i = 0; i < n; ++i) {
    const Marks m = marks(i);
    p.fillRect(m.income, INCOME);
    p.fillRect(m.costs, COSTS);
  }

  // The money line with a dot on each day; the picked day's dot is larger.
  QPainterPath line;
  for (int i = 0; i < n; ++i) {
    const QPointF at = marks(i).money;
    if (i == 0)
      line.moveTo(at);
    else
      line.lineTo(at);
  }
  p.setPen(QPen(MONEY_LINE, theme_.px(4), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPath(line);
  p.setPen(Qt::NoPen);
  p.setBrush(MONEY_LINE);
  for (int i = 0; i < n; ++i) {
    const double r = theme_.px(i == picked_ ? 9 : 5);
    p.drawEllipse(marks(i).money, r, r);
  }

  // Day numbers under the bars, as many as fit, always the newest.
  p.setPen(C_SLATE);
  const double label_w = fm.horizontalAdvance(QStringLiteral("000")) + gap;
  const int every = std::max(1, static_cast<int>(std::ceil(label_w / l.column)));
  for (int i = n - 1; i >= 0; i -= every) {
    const QString t = QString::number(days_[static_cast<size_t>(i)].day);
    const double cx = marks(i).column.center().x();
    p.drawText(
        QPointF(cx - fm.horizontalAdvance(t) / 2, l.bar_pane.bottom() + gap / 2 + fm.ascent()), t);
  }
}

void LedgerChart::mousePressEvent(QMouseEvent* event) {
  pick(index_at(event->position()));
  event->accept();
}

void LedgerChart::mouseMoveEvent(QMouseEvent* event) {
  pick(index_at(event->position()));
}

}  // namespace nw::ui
