/*
 * Makes a plain widget tappable by filtering the mouse events of the host around it. on_tap
 * creates a filter object that the host owns, and leaves a pointer to it in a property of the
 * target; press_tap and is_tap_target read that property, so a press without a pointer runs the
 * same action.
 */
#include "basic/tap.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <algorithm>

#include "basic/theme.h"

namespace nw::ui {

namespace {

// Where a target keeps the tap that on_tap gave it.
constexpr const char* P_TAP = "_nw_tap";

class TapArea : public QObject {
 public:
  TapArea(QWidget* host, QWidget* target, std::function<void()> act)
      : QObject(host), host_(host), target_(target), act_(std::move(act)) {
    host->installEventFilter(this);
    target->setProperty(P_TAP, QVariant::fromValue(static_cast<QObject*>(this)));
  }

  void press() { act_(); }

  bool eventFilter(QObject*, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease) return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    // A button other than the left counts as outside, so its press or release also cancels a tap
    // under way.
    const bool inside = mouse->button() == Qt::LeftButton && area().contains(mouse->position());
    if (type == QEvent::MouseButtonPress) {
      down_ = inside;
      return inside;  // taken here, so nothing under the figure treats it as its own
    }
    const bool tapped = down_ && inside;
    // Cleared on every release, hit or miss, so a later release cannot complete an old press.
    down_ = false;
    if (tapped) act_();
    return tapped;
  }

 private:
  QRectF area() const {
    // A target that is deleted or not visible gives an empty rectangle, which contains no point.
    if (!target_ || !target_->isVisible()) return {};
    QRectF r(target_->mapTo(host_, QPoint(0, 0)), target_->size());
    // Half the shortfall goes to each side: a 30 x 60 target grows by 7 left and right and by 0
    // above and below, giving 44 x 60.
    const double grow_x = std::max(0.0, TOUCH_PX - r.width()) / 2;
    const double grow_y = std::max(0.0, TOUCH_PX - r.height()) / 2;
    return r.adjusted(-grow_x, -grow_y, grow_x, grow_y);
  }

  QWidget* host_;
  QPointer<QWidget> target_;
  std::function<void()> act_;
  bool down_ = false;
};

}  // namespace

void on_tap(QWidget* host, QWidget* target, std::function<void()> act) {
  new TapArea(host, target, std::move(act));
}

bool press_tap(QWidget* target) {
  // A target without the property yields a null QObject, and the cast then gives null too.
  auto* area = dynamic_cast<TapArea*>(target->property(P_TAP).value<QObject*>());
  if (!area) return false;
  area->press();
  return true;
}

bool is_tap_target(const QWidget* target) {
  return target->property(P_TAP).value<QObject*>() != nullptr;
}

int tap_slop() {
  return std::max(QApplication::startDragDistance(), 12);
}

}  // namespace nw::ui
