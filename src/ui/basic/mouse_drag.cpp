#include "basic/mouse_drag.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QScroller>
#include <QWidget>

namespace nw::ui {

namespace {

// Watches the mouse as it reaches a window and tells the scroller under the
// press what it does, as the finger's gesture tells it what a finger does.
// The events themselves go on to the controls unchanged.
class MouseDrag final : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove &&
        type != QEvent::MouseButtonRelease)
      return false;
    if (!watched->isWindowType()) return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    // Mouse events made from a finger: the finger's own gesture scrolls.
    if (mouse->source() != Qt::MouseEventNotSynthesized) return false;
    switch (type) {
      case QEvent::MouseButtonPress:
        if (mouse->buttons() != Qt::LeftButton) {
          // Another button joins in: the drag ends where it is.
          if (_view) QScroller::scroller(_view)->stop();
          _view = nullptr;
          break;
        }
        _view = scrolled_at(mouse->globalPosition());
        tell(QScroller::InputPress, mouse);
        break;
      case QEvent::MouseMove:
        if (mouse->buttons() & Qt::LeftButton) tell(QScroller::InputMove, mouse);
        break;
      default:
        if (mouse->button() != Qt::LeftButton) break;
        tell(QScroller::InputRelease, mouse);
        _view = nullptr;
        break;
    }
    return false;
  }

 private:
  // The view a finger would scroll at this point: the nearest one with a
  // scroller among the widget there and its parents.
  static QWidget* scrolled_at(QPointF global) {
    for (QWidget* w = QApplication::widgetAt(global.toPoint()); w; w = w->parentWidget()) {
      if (QScroller::hasScroller(w)) return w;
      if (w->isWindow()) break;
    }
    return nullptr;
  }

  void tell(QScroller::Input input, const QMouseEvent* mouse) {
    if (!_view) return;
    QScroller::scroller(_view)->handleInput(input, _view->mapFromGlobal(mouse->globalPosition()),
                                            static_cast<qint64>(mouse->timestamp()));
  }

  QPointer<QWidget> _view;
};

}  // namespace

void scroll_with_mouse_drags() {
  static QPointer<MouseDrag> watching;
  if (watching) return;
  watching = new MouseDrag(QCoreApplication::instance());
  QCoreApplication::instance()->installEventFilter(watching);
}

}  // namespace nw::ui
