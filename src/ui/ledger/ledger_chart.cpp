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
const QColor& ZERO_LINE = C_SECONDARY;

constexpr double TEXT = 18;  // layout px: the least text of the screens
constexpr double GAP = 10;
constexpr double DOT = 5;         // a day's point on the line, radius
constexpr double PICKED_DOT = 9;  // the picked day's
// Grid lines at least this many lines of text apart.
constexpr double STEP_LINES = 1.5;
// The least room of a step of an axis, in lines of text: its figures apart.
constexpr double LEAST_PANE_LINES = 1.3;
// The money's share of the room the two panes have.
constexpr double MONEY_SHARE = 0.4;

// The height the titles, the days' numbers and the room around the panes take.
double around_panes(double line, double gap) {
  return 4.5 * line + 1.5 * gap + gap / 3;
}

QString figure_of(int64_t won) {
  return qs(fmt_money_short(won, ShortMoney::one_decimal));
}

}  // namespace

LedgerChart::LedgerChart(const Theme& theme, const std::vector<ClosedDay>& days, QWidget* parent)
    : QWidget(parent), _theme(theme) {
  const size_t from = days.size() > SHOWN_DAYS ? days.size() - SHOWN_DAYS : 0;
  _days.assign(days.begin() + static_cast<std::ptrdiff_t>(from), days.end());
  setMouseTracking(true);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  for (const ClosedDay& d : _days) {
    _money_low = std::min(_money_low, d.closing);
    _money_high = std::max(_money_high, d.closing);
    _flows_high = std::max({_flows_high, d.gains(), d.costs()});
  }
  _picked = static_cast<int>(_days.size()) - 1;
  relayout();
}

void LedgerChart::pick(int index) {
  if (index < 0 || index >= static_cast<int>(_days.size()) || index == _picked) return;
  _picked = index;
  update();
  Q_EMIT picked_changed(index);
}

QFont LedgerChart::font(bool bold) const {
  return _theme.font(TEXT, bold);
}

void LedgerChart::relayout() {
  const QFontMetricsF fm(font());
  const double line = fm.height();
  const double gap = _theme.px(GAP);
  Layout& l = _layout;
  // From the top: the money's title, its pane with half a line above and
  // below for the figures centred on its top and bottom lines, the flows'
  // title, their pane, the days' numbers.
  const double money_top = line + gap / 2 + line / 2;
  const double room = std::max(0.0, height() - around_panes(line, gap));
  const double money_h = std::max(room * MONEY_SHARE, least_pane(Pane::money));
  const double flows_h = std::max(room - money_h, least_pane(Pane::flows));
  l.title_flows = money_top + money_h + line / 2 + gap / 2;
  const double flows_top = l.title_flows + line + gap / 2 + line / 2;
  l.days_top = flows_top + flows_h + gap / 3;

  auto steps = [&](double h) { return static_cast<int>(h / (STEP_LINES * line)); };
  l.money.scale = axis_scale(_money_low, _money_high, steps(money_h));
  l.flows.scale = axis_scale(0, _flows_high, steps(flows_h));

  double widest = 0;
  for (const AxisScale* s : {&l.money.scale, &l.flows.scale}) {
    for (int64_t t : s->ticks()) widest = std::max(widest, fm.horizontalAdvance(figure_of(t)));
  }
  const double left = std::ceil(widest + gap / 2);
  const double right = width() - _theme.px(PICKED_DOT);
  const double plot_w = std::max(1.0, right - left);
  l.money.area = QRectF(left, money_top, plot_w, money_h);
  l.flows.area = QRectF(left, flows_top, plot_w, flows_h);
  l.column = plot_w / static_cast<double>(std::max<size_t>(_days.size(), 7));
}

const LedgerChart::Placed& LedgerChart::placed(Pane p) const {
  return p == Pane::money ? _layout.money : _layout.flows;
}

QRectF LedgerChart::pane(Pane p) const {
  return placed(p).area;
}

double LedgerChart::y_of(Pane p, int64_t value) const {
  const Placed& at = placed(p);
  const double span = static_cast<double>(at.scale.high - at.scale.low);
  return at.area.bottom() - static_cast<double>(value - at.scale.low) / span * at.area.height();
}

LedgerChart::Text LedgerChart::text_at(const QString& t, double x, double y, bool bold) const {
  const QFontMetricsF fm(font(bold));
  return Text{t, QRectF(x, y - fm.height() / 2, fm.horizontalAdvance(t), fm.height())};
}

std::vector<LedgerChart::Tick> LedgerChart::axis(Pane p) const {
  const Placed& at = placed(p);
  const QFontMetricsF fm(font());
  const double right = at.area.left() - _theme.px(GAP) / 2;
  std::vector<Tick> out;
  for (int64_t t : at.scale.ticks()) {
    const QString f = figure_of(t);
    const double y = y_of(p, t);
    out.push_back(Tick{t, y, text_at(f, right - fm.horizontalAdvance(f), y)});
  }
  return out;
}

LedgerChart::Marks LedgerChart::marks(int index) const {
  const ClosedDay& d = _days[static_cast<size_t>(index)];
  const QRectF& money = _layout.money.area;
  const QRectF& flows = _layout.flows.area;
  const double column = _layout.column;
  const double x = flows.left() + column * index;
  const double bar = column * 0.36;
  const double mid = x + column / 2;
  const double base = y_of(Pane::flows, 0);
  Marks m;
  m.column = QRectF(x, money.top(), column, flows.bottom() - money.top());
  m.income = QRectF(QPointF(mid - bar - column * 0.03, y_of(Pane::flows, d.gains())),
                    QPointF(mid - column * 0.03, base));
  m.costs = QRectF(QPointF(mid + column * 0.03, y_of(Pane::flows, d.costs())),
                   QPointF(mid + bar + column * 0.03, base));
  m.money = QPointF(mid, y_of(Pane::money, d.closing));
  return m;
}

std::vector<LedgerChart::Text> LedgerChart::titles() const {
  // Each name after its key, a mark of the size of the text's capitals.
  const QFontMetricsF fm(font(true));
  const double gap = _theme.px(GAP);
  const double key = fm.ascent() * 0.7;
  std::vector<Text> out;
  auto row = [&](double top, std::initializer_list<const char*> names) {
    double x = 0;
    for (const char* name : names) {
      out.push_back(
          text_at(QString::fromUtf8(name), x + key + gap / 2, top + fm.height() / 2, true));
      x = out.back().rect.right() + gap * 1.5;
    }
  };
  row(0, {"잔액"});
  row(_layout.title_flows, {"수입", "비용"});
  return out;
}

std::vector<LedgerChart::Text> LedgerChart::day_numbers() const {
  // As many as stand apart, always the newest; none reaches past the edges.
  const QFontMetricsF fm(font());
  double widest = 0;
  for (const ClosedDay& d : _days)
    widest = std::max(widest, fm.horizontalAdvance(QString::number(d.day)));
  const double apart = widest + _theme.px(GAP);
  const int every = std::max(1, static_cast<int>(std::ceil(apart / _layout.column)));
  const QRectF& flows = _layout.flows.area;
  std::vector<Text> out;
  for (int i = static_cast<int>(_days.size()) - 1; i >= 0; i -= every) {
    const QString t = QString::number(_days[static_cast<size_t>(i)].day);
    const double w = fm.horizontalAdvance(t);
    const double centre = marks(i).column.center().x();
    const double x = std::clamp(centre - w / 2, flows.left(), width() - w);
    out.push_back(text_at(t, x, _layout.days_top + fm.height() / 2));
  }
  return out;
}

std::vector<LedgerChart::Text> LedgerChart::figures() const {
  std::vector<Text> out;
  for (Pane p : {Pane::money, Pane::flows}) {
    for (const Tick& t : axis(p)) out.push_back(t.label);
  }
  for (const Text& t : day_numbers()) out.push_back(t);
  return out;
}

std::vector<LedgerChart::Text> LedgerChart::texts() const {
  std::vector<Text> out = titles();
  for (const Text& t : figures()) out.push_back(t);
  return out;
}

double LedgerChart::least_pane(Pane p) const {
  const int steps = p == Pane::money ? least_steps(_money_low, _money_high) : 1;
  return steps * LEAST_PANE_LINES * QFontMetricsF(font()).height();
}

int LedgerChart::least_height() const {
  const double line = QFontMetricsF(font()).height();
  return static_cast<int>(std::ceil(around_panes(line, _theme.px(GAP)) + least_pane(Pane::money) +
                                    least_pane(Pane::flows)));
}

QSize LedgerChart::sizeHint() const {
  return QSize(_theme.ipx(760), _theme.ipx(460));
}

QSize LedgerChart::minimumSizeHint() const {
  return QSize(_theme.ipx(240), least_height());
}

void LedgerChart::rescale() {
  relayout();
  updateGeometry();
  update();
}

void LedgerChart::resizeEvent(QResizeEvent* event) {
  relayout();
  QWidget::resizeEvent(event);
}

int LedgerChart::index_at(QPointF at) const {
  for (int i = 0; i < static_cast<int>(_days.size()); ++i) {
    if (marks(i).column.contains(at)) return i;
  }
  return -1;
}

void LedgerChart::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QFontMetricsF fm(font());
  const int n = static_cast<int>(_days.size());

  // The picked day's slot in each pane, behind everything of it.
  if (_picked >= 0) {
    const QRectF slot = marks(_picked).column;
    for (Pane pn : {Pane::money, Pane::flows}) {
      const QRectF area = pane(pn);
      p.fillRect(QRectF(slot.left(), area.top(), slot.width(), area.height()), C_PALE);
    }
  }

  // Grid lines on whole pixel rows, the zero line thicker and darker.
  const int zero_w = std::max(1, _theme.ipx(2));
  for (Pane pn : {Pane::money, Pane::flows}) {
    const QRectF area = pane(pn);
    for (const Tick& t : axis(pn)) {
      const int w = t.value == 0 ? zero_w : 1;
      p.fillRect(QRectF(area.left(), std::round(t.y) - w / 2, area.width(), w),
                 t.value == 0 ? ZERO_LINE : GRID);
    }
  }

  for (int i = 0; i < n; ++i) {
    const Marks m = marks(i);
    p.fillRect(m.income, INCOME);
    p.fillRect(m.costs, COSTS);
  }

  // The money line with a dot on each day; the picked day's dot is larger.
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath line;
  for (int i = 0; i < n; ++i) {
    const QPointF at = marks(i).money;
    if (i == 0)
      line.moveTo(at);
    else
      line.lineTo(at);
  }
  p.setPen(QPen(MONEY_LINE, _theme.px(4), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPath(line);
  p.setPen(Qt::NoPen);
  p.setBrush(MONEY_LINE);
  for (int i = 0; i < n; ++i) {
    const double r = _theme.px(i == _picked ? PICKED_DOT : DOT);
    p.drawEllipse(marks(i).money, r, r);
  }

  // The titles, each name after its key: a dot for the line, squares for the bars.
  const std::vector<Text> names = titles();
  const QFontMetricsF bold(font(true));
  const double key = bold.ascent() * 0.7;
  const QColor keys[] = {MONEY_LINE, INCOME, COSTS};
  p.setFont(font(true));
  for (size_t i = 0; i < names.size(); ++i) {
    const QRectF& r = names[i].rect;
    const QRectF mark(r.left() - _theme.px(GAP) / 2 - key, r.center().y() - key / 2, key, key);
    p.setPen(Qt::NoPen);
    p.setBrush(keys[i]);
    if (i == 0)
      p.drawEllipse(mark);
    else
      p.drawRect(mark);
    p.setPen(C_TEXT);
    p.drawText(QPointF(r.left(), r.top() + bold.ascent()), names[i].text);
  }

  p.setFont(font());
  p.setPen(C_SLATE);
  for (const Text& t : figures())
    p.drawText(QPointF(t.rect.left(), t.rect.top() + fm.ascent()), t.text);
}

void LedgerChart::mousePressEvent(QMouseEvent* event) {
  pick(index_at(event->position()));
  event->accept();
}

void LedgerChart::mouseMoveEvent(QMouseEvent* event) {
  pick(index_at(event->position()));
}

}  // namespace nw::ui
