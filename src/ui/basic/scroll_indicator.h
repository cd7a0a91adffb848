#pragma once

#include <QRectF>
#include <QWidget>
#include <functional>

class QAbstractScrollArea;
class QTimer;

namespace nw::ui {

// A thin bar over the right edge of a scroll view that shows where the view
// is while it scrolls and fades out after; it takes no input and no room, so
// the view's content keeps its whole width and a centred column stays centred.
// It moves with its own timer while it shows and stops when it has faded.
class ScrollIndicator : public QWidget {
  Q_OBJECT
 public:
  static constexpr double HOLD_SEC = 0.6;  // fully shown after the last scroll...
  static constexpr double FADE_SEC = 0.4;  // ...then fading
  static constexpr int WIDTH_PX = 4;       // logical px, as phones draw theirs

  explicit ScrollIndicator(QAbstractScrollArea* area);

  double opacity() const;
  // The thumb's rectangle inside the indicator, logical px.
  QRectF thumb() const;
  // `dt` seconds later: holds, fades, hides.
  void advance(double dt);
  // The monotonic clock, in milliseconds, that every indicator's timer
  // measures with; pictures that must come out the same every run stop it.
  // An empty function gives the real clock back.
  static void set_clock(std::function<qint64()> now_ms);

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void scrolled();
  void place();

  QAbstractScrollArea* area_;
  double since_ = HOLD_SEC + FADE_SEC;  // seconds since the last scroll
  QTimer* timer_;
  qint64 last_ms_ = 0;
};

}  // namespace nw::ui
