// The ledger's chart: the day's income and costs as a pair of bars per day,
// the money after each settlement as a line above them, each with its axis in
// the game's money format. Hovering or tapping a day picks it.
#pragma once

#include <QRectF>
#include <QWidget>
#include <vector>

#include "basic/theme.h"
#include "ledger.h"

namespace nw::ui {

class LedgerChart : public QWidget, public Scaled {
  Q_OBJECT
 public:
  // The most days the chart shows, the newest at the right.
  static constexpr size_t SHOWN_DAYS = 30;

  // `days` oldest first; only the last SHOWN_DAYS are kept. The newest is picked.
  LedgerChart(const Theme& theme, const std::vector<ClosedDay>& days, QWidget* parent = nullptr);

  const std::vector<ClosedDay>& days() const { return days_; }
  int picked() const { return picked_; }
  void pick(int index);

  // Where the chart paints day `index`, in the widget's coordinates.
  struct Marks {
    QRectF column;  // the day's slot, the place a tap picks it
    QRectF income;
    QRectF costs;
    QPointF money;  // the line's point
  };
  Marks marks(int index) const;
  // The texts of the two value axes, bottom first, as painted.
  QStringList bar_axis() const;
  QStringList money_axis() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  void rescale() override;

 signals:
  void picked_changed(int index);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  // The value range of an axis and its ticks, in won.
  struct Scale {
    int64_t low = 0;
    int64_t high = 1;
    std::vector<int64_t> ticks;
  };
  struct Layout {
    QRectF money_pane;
    QRectF bar_pane;
    double column = 0;
    size_t places = 0;
    bool short_figures = false;
  };
  Layout layout() const;
  int chart_height() const;
  QStringList axis_texts(const Scale& s, bool short_figures) const;
  int index_at(QPointF at) const;
  double y_of(const Scale& s, const QRectF& pane, int64_t value) const;

  const Theme& theme_;
  std::vector<ClosedDay> days_;
  Scale bars_;
  Scale money_;
  int picked_ = -1;
};

}  // namespace nw::ui
