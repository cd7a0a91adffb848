#include "basic/tap_guard.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace nw::ui {

namespace {

// Sees every pointer event as it reaches a window, before the window hands
// it to a control. Taps come this way too: Qt turns a finger into mouse
// events for every control that does not take touches.
class TapGuard final : public QObject {
 public:
  static TapGuard& instance() {
    static QPointer<TapGuard> guard;
    if (!guard) {
      guard = new TapGuard(QCoreApplication::instance());
      QCoreApplication::instance()->installEventFilter(guard);
    }
    return *guard;
  }

  void hold(QWindow* window) {
    _held = window;
    _device = _last_device;
    _from = _last;
    _span = TAP_GUARD_MS;
    // Closed under a press (the talk): the guard runs from its release.
    _until_release = QGuiApplication::mouseButtons() != Qt::NoButton;
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
        type != QEvent::MouseButtonRelease && type != QEvent::MouseMove)
      return false;
    if (!watched->isWindowType()) return false;
    auto* window = static_cast<QWindow*>(watched);
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (_dropping && _dropping == window) {
      // The rest of a dropped press, up to the release of its last button.
      if (type == QEvent::MouseButtonRelease && mouse->buttons() == Qt::NoButton)
        _dropping = nullptr;
      return true;
    }
    const quint64 at = mouse->timestamp();
    const bool press = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
    // Unsigned: a time before the hold is far outside it.
    if (press && _held == window && mouse->pointingDevice() == _device && at - _from < _span) {
      _dropping = window;
      return true;
    }
    _last = at;
    _last_device = mouse->pointingDevice();
    if (_until_release && type == QEvent::MouseButtonRelease && _held == window &&
        mouse->buttons() == Qt::NoButton) {
      _until_release = false;
      _span = at - _from + TAP_GUARD_MS;
    }
    return false;
  }

 private:
  using QObject::QObject;

  QPointer<QWindow> _held;
  QPointer<QWindow> _dropping;
  const QPointingDevice* _device = nullptr;
  const QPointingDevice* _last_device = nullptr;
  quint64 _last = 0;
  quint64 _from = 0;
  quint64 _span = 0;
  bool _until_release = false;
};

}  // namespace

void watch_taps() {
  TapGuard::instance();
}

void hold_taps(const QWidget* in_window) {
  if (!in_window) return;
  if (QWindow* window = in_window->window()->windowHandle()) TapGuard::instance().hold(window);
}

}  // namespace nw::ui
