// The ledger's chart, two charts one above the other over the same days: the
// money after each settlement as a line, then the day's income and costs as a
// pair of bars. Each has its title, its own axis of short figures and its zero
// line where zero is; the days' numbers run under the bars. Hovering or
// tapping a day picks it.
#pragma once

#include <QRectF>
#include <QString>
#include <QWidget>
#include <vector>

#include "basic/theme.h"
#include "ledger.h"
#include "ledger/axis_scale.h"

namespace nw::ui {

class LedgerChart : public QWidget, public Scaled {
  Q_OBJECT
 public:
  // The most days the chart shows, the newest at the right.
  static constexpr size_t SHOWN_DAYS = 30;

  // `days` oldest first; only the last SHOWN_DAYS are kept. The newest is picked.
  LedgerChart(const Theme& theme, const std::vector<ClosedDay>& days, QWidget* parent = nullptr);

  const std::vector<ClosedDay>& days() const { return _days; }
  int picked() const { return _picked; }
  void pick(int index);

  enum class Pane { money, flows };

  // A text as the chart paints it; its rectangle is its advance by its font's height.
  struct Text {
    QString text;
    QRectF rect;
  };
  // A grid line: its value, its height and its figure beside the pane.
  struct Tick {
    int64_t value = 0;
    double y = 0;
    Text label;
  };
  // Where the chart paints day `index`, in the widget's coordinates.
  struct Marks {
    QRectF column;  // the day's slot across both panes, the place a tap picks it
    QRectF income;
    QRectF costs;
    QPointF money;  // the line's point
  };

  QRectF pane(Pane p) const;
  std::vector<Tick> axis(Pane p) const;
  // The height of a value of the pane; the zero line is drawn at value 0.
  double y_of(Pane p, int64_t value) const;
  Marks marks(int index) const;
  // Every text the chart paints: the titles, the axes' figures, the days' numbers.
  std::vector<Text> texts() const;

  // The least height at which each pane still has its fewest grid lines,
  // their figures apart.
  int least_height() const;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  void rescale() override;

 signals:
  void picked_changed(int index);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  struct Placed {
    QRectF area;
    AxisScale scale;
  };
  // Where everything goes at the widget's size; made again when it changes.
  struct Layout {
    Placed money;
    Placed flows;
    double title_flows = 0;  // the flows' title's top (the money's is the chart's top)
    double days_top = 0;
    double column = 0;
  };
  void relayout();
  const Placed& placed(Pane p) const;
  // The least height of a pane: its fewest steps, their figures apart.
  double least_pane(Pane p) const;
  QFont font(bool bold = false) const;
  // A text whose left end is at x, centred on the height y.
  Text text_at(const QString& t, double x, double y, bool bold = false) const;
  std::vector<Text> titles() const;
  std::vector<Text> day_numbers() const;
  // The axes' figures and the days' numbers.
  std::vector<Text> figures() const;
  int index_at(QPointF at) const;

  const Theme& _theme;
  std::vector<ClosedDay> _days;
  // The ranges the days' figures span, zero always inside.
  int64_t _money_low = 0;
  int64_t _money_high = 0;
  int64_t _flows_high = 0;
  int _picked = -1;
  Layout _layout;
};

}  // namespace nw::ui
