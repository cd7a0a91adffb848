/*
 * Tracks a scroll area's vertical bar and overlays a thumb that holds, then fades. A change of the
 * bar's value lands in scrolled(), which resets since_, places and shows the widget and starts the
 * timer; each tick feeds the elapsed time to advance(), which repaints until opacity() reaches
 * zero, then stops the timer and hides. Painting derives everything from since_ and the bar's
 * current state, so no thumb position is stored.
 */
#include "basic/scroll_indicator.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>

#include "basic/monotonic.h"
#include "basic/theme.h"

namespace nw::ui {

namespace {

// One clock shared by all indicators; being a function-local static, it is ready at first use.
std::function<qint64()>& indicator_clock() {
  static std::function<qint64()> clock = monotonic_ms;
  return clock;
}

}  // namespace

void ScrollIndicator::set_clock(std::function<qint64()> now_ms) {
  indicator_clock() = now_ms ? std::move(now_ms) : std::function<qint64()>(monotonic_ms);
}

ScrollIndicator::ScrollIndicator(QAbstractScrollArea* area)
    : QWidget(area), area_(area), timer_(new QTimer(this)) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  timer_->setInterval(16);
  connect(timer_, &QTimer::timeout, this, [this] {
    const qint64 now = indicator_clock()();
    advance(static_cast<double>(now - last_ms_) / 1000.0);
    last_ms_ = now;
  });
  connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, &ScrollIndicator::scrolled);
  area->installEventFilter(this);
  hide();
}

double ScrollIndicator::opacity() const {
  if (since_ <= HOLD_SEC) return 1.0;
  // With since_ at 0.8 s this gives 1 - 0.2 / 0.4 = 0.5.
  return std::max(0.0, 1.0 - (since_ - HOLD_SEC) / FADE_SEC);
}

QRectF ScrollIndicator::thumb() const {
  const QScrollBar* bar = area_->verticalScrollBar();
  const double range = bar->maximum() - bar->minimum();
  const double page = bar->pageStep();
  const double h = height();
  if (range <= 0 || h <= 0) return QRectF(0, 0, width(), h);
  // The thumb takes the page's share of the whole content, but at least 66 px unless the indicator
  // itself is shorter. At height 600, page 600 and range 1800, it is 600 * 600 / 2400 = 150 long;
  // at value 900 its top is 450 * 900 / 1800 = 225.
  const double len = std::clamp(h * page / (range + page), std::min(h, 3.0 * TOUCH_PX / 2), h);
  const double top = (h - len) * (bar->value() - bar->minimum()) / range;
  return QRectF(0, top, width(), len);
}

void ScrollIndicator::advance(double dt) {
  if (isHidden()) return;
  // A clock swapped by set_clock may jump back; a negative step must not undo the fade.
  since_ += std::max(0.0, dt);
  if (opacity() <= 0.0) {
    timer_->stop();
    hide();
    return;
  }
  update();
}

void ScrollIndicator::scrolled() {
  const QScrollBar* bar = area_->verticalScrollBar();
  if (bar->maximum() <= bar->minimum()) return;
  since_ = 0.0;
  place();
  if (isHidden()) show();
  raise();
  update();
  // A running timer keeps its last_ms_. A stopped one needs a fresh reading, or its first tick
  // would count the whole idle time and hide the thumb at once.
  if (!timer_->isActive()) {
    last_ms_ = indicator_clock()();
    timer_->start();
  }
}

void ScrollIndicator::place() {
  const QRect v = area_->viewport()->geometry();
  const int margin = 2;
  // QRect::right() is the last column inside the rectangle, so 1 is added to get the edge.
  setGeometry(v.right() + 1 - WIDTH_PX - margin, v.top() + margin, WIDTH_PX,
              std::max(0, v.height() - 2 * margin));
}

bool ScrollIndicator::eventFilter(QObject* watched, QEvent* event) {
  if (watched == area_ && event->type() == QEvent::Resize && !isHidden()) place();
  return QWidget::eventFilter(watched, event);
}

void ScrollIndicator::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setOpacity(opacity());
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 110));
  const QRectF t = thumb();
  p.drawRoundedRect(t, t.width() / 2, t.width() / 2);
}

}  // namespace nw::ui
