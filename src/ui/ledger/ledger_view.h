// The ledger's body: the chart of the last days, the picked day's figures
// under it, today's figures so far, and the last week as rows with their
// totals, as the books stand when it opens. The chart stands above the rows,
// as tall as leaves the picked day's figures in view; where that would leave
// it less than its height (a screen on its side), it stands beside them and
// takes the body's whole height.
#pragma once

#include <QWidget>
#include <vector>

#include "basic/theme.h"
#include "ledger.h"

class QHBoxLayout;
class QScrollArea;
class QVBoxLayout;

namespace nw {
class Game;
}

namespace nw::ui {

class Label;
class LedgerChart;
class Makers;

// How many settled days the ledger lists as rows.
inline constexpr int LEDGER_ROWS = 7;

class LedgerView : public QWidget, public Scaled {
  Q_OBJECT
 public:
  LedgerView(const Game& game, const Makers& make, QWidget* parent = nullptr);

  // Both nullptr while no day has been settled.
  LedgerChart* chart() const { return _chart; }
  Label* picked_figures() const { return _picked; }
  // The rows' scroll view; above them, the chart and the picked figures scroll with them.
  QScrollArea* scroll() const { return _scroll; }
  bool chart_beside() const { return _beside; }

  void rescale() override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The chart and under it the picked day's figures.
  void add_chart(const Makers& make, const std::vector<ClosedDay>& days);
  // The last settled days' rows under their title, then their total.
  void add_last_days(const Makers& make, const Ledger& ledger);
  // Puts the chart above or beside the rows, as the view's size asks.
  void arrange();
  // Sizes the chart and the picked figures to the scroll view.
  void fit();
  // The height of the picked figures at `width` for the day that needs most.
  int tallest_figures(int width) const;

  const Theme& _theme;
  LedgerChart* _chart = nullptr;
  Label* _picked = nullptr;
  // Never shown: measures the figures of the days not picked.
  Label* _measure = nullptr;
  QScrollArea* _scroll = nullptr;
  QVBoxLayout* _column = nullptr;
  QHBoxLayout* _sides = nullptr;
  bool _beside = false;
};

}  // namespace nw::ui
