/*
 * Builds the ledger's contents once from the game's books; afterwards only the picked figures'
 * text and the chart's place and size change. A resize of the view or a rescale runs arrange,
 * which chooses the chart's place and ends in fit, while a resize of the scroll viewport runs fit
 * alone. Both reserve room for the tallest figures of the chart's days, measured on a hidden
 * label. With no settled day there is no chart, and both return at once.
 */
#include "ledger/ledger_view.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "basic/label.h"
#include "common/makers.h"
#include "common/ui_text.h"
#include "game.h"
#include "ledger/ledger_chart.h"
#include "ledger/ledger_rows.h"

namespace nw::ui {

namespace {

constexpr double FIGURES_TEXT = 20;
constexpr double GAP = 12;
// Layout px: the chart's height where there is room, the least that keeps it
// above the rows, and the least width of each column side by side.
constexpr double CHART_MOST = 460;
constexpr double CHART_ABOVE = 300;
constexpr double COLUMN_LEAST = 270;

}  // namespace

LedgerView::LedgerView(const Game& game, const Makers& make, QWidget* parent)
    : QWidget(parent), _theme(make.theme) {
  _sides = make.row(16);
  setLayout(_sides);
  ScrollList view = make.scroll_list(GAP);
  _scroll = view.scroll;
  _column = view.list;
  _sides->addWidget(_scroll, 1);
  _scroll->viewport()->installEventFilter(this);

  const std::vector<ClosedDay>& days = game.ledger.days;
  if (days.empty()) {
    _column->addWidget(
        make.wrap(QStringLiteral("아직 정산한 날이 없어요. 자정에 첫 정산을 해요."), 22, C_TEXT));
  } else {
    add_chart(make, days);
  }
  _column->addWidget(today_card(make, game.ledger.today, game.money));
  if (!days.empty()) add_last_days(make, game.ledger);
}

void LedgerView::add_chart(const Makers& make, const std::vector<ClosedDay>& days) {
  _chart = new LedgerChart(make.theme, days);
  _column->addWidget(_chart);
  _picked = make.wrap(QString(), FIGURES_TEXT, C_TEXT);
  _column->addWidget(_picked);
  _measure = make.wrap(QString(), FIGURES_TEXT, C_TEXT);
  _measure->setParent(this);
  _measure->hide();
  auto show_picked = [this](int i) {
    _picked->setText(day_figures_text(_chart->days()[static_cast<size_t>(i)]));
    _scroll->ensureWidgetVisible(_picked, 0, 0);
  };
  // The chart picks its newest day in its own constructor, before this connection exists, so the
  // first figures are set by hand.
  show_picked(_chart->picked());
  connect(_chart, &LedgerChart::picked_changed, _picked, show_picked);
}

void LedgerView::add_last_days(const Makers& make, const Ledger& ledger) {
  _column->addWidget(make.header(text("최근 %d일", LEDGER_ROWS)));
  DayFigures total;
  const std::vector<const ClosedDay*> rows = ledger.newest(LEDGER_ROWS);
  for (const ClosedDay* d : rows) {
    _column->addWidget(day_card(make, *d));
    for (Posting p : POSTINGS) total.at(p) += d->at(p);
  }
  // The title counts the rows really summed, not LEDGER_ROWS, so it agrees with the sums.
  _column->addWidget(total_card(make, static_cast<int>(rows.size()), total));
}

int LedgerView::tallest_figures(int width) const {
  int tallest = 0;
  for (const ClosedDay& d : _chart->days()) {
    _measure->setText(day_figures_text(d));
    tallest = std::max(tallest, _measure->heightForWidth(width));
  }
  return tallest;
}

void LedgerView::arrange() {
  if (!_chart) return;
  const int above = height() - tallest_figures(width()) - _column->spacing();
  // Measured on the whole view, not the viewport, which narrows once the chart stands beside it
  // and could flip the choice back. At scale 1, with a height of 360, figures of 60 and spacing of
  // 12, 288 is left: under 300, so a width of 556 (2 × 270 + 16) or more puts the chart beside.
  const bool beside = above < _theme.ipx(CHART_ABOVE) &&
                      width() >= 2 * _theme.ipx(COLUMN_LEAST) + _sides->spacing();
  if (beside != _beside) {
    _beside = beside;
    if (beside) {
      _column->removeWidget(_chart);
      _sides->insertWidget(0, _chart, 1);
      // Undoes the fixed height fit gave the chart, so the row can stretch it to the full height.
      _chart->setMinimumHeight(_chart->least_height());
      _chart->setMaximumHeight(QWIDGETSIZE_MAX);
    } else {
      _sides->removeWidget(_chart);
      _column->insertWidget(0, _chart);
    }
  }
  fit();
}

void LedgerView::fit() {
  if (!_chart || _beside) return;
  // Room for the figures of any day picked, so the chart never moves.
  const QWidget* port = _scroll->viewport();
  const int room = port->height() - tallest_figures(port->width()) - _column->spacing();
  _chart->setFixedHeight(std::clamp(room, _chart->least_height(), _theme.ipx(CHART_MOST)));
}

void LedgerView::rescale() {
  arrange();
}

void LedgerView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  arrange();
}

bool LedgerView::eventFilter(QObject* watched, QEvent* event) {
  // The viewport can change size after arrange has run, so the chart is fitted again.
  if (watched == _scroll->viewport() && event->type() == QEvent::Resize) fit();
  return QWidget::eventFilter(watched, event);
}

}  // namespace nw::ui
