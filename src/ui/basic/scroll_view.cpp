#include "basic/scroll_view.h"

#include <QScrollArea>
#include <QScroller>

#include "basic/mouse_drag.h"
#include "basic/scroll_indicator.h"

namespace nw::ui {

namespace {

// A scroll view may be squeezed to nothing, since what it holds scrolls: its
// hidden bars must not give it the least size of their arrows.
class ShrinkingScroll : public QScrollArea {
 public:
  explicit ShrinkingScroll(QWidget* parent) : QScrollArea(parent) {}
  QSize minimumSizeHint() const override { return QSize(0, 0); }
};

}  // namespace

QScrollArea* vertical_scroll(QWidget* content, QWidget* parent) {
  QScrollArea* area = new ShrinkingScroll(parent);
  area->setFrameShape(QFrame::NoFrame);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // No bar with arrows and no gutter: the indicator shows while the view moves.
  area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  new ScrollIndicator(area);
  area->setWidgetResizable(true);
  area->setWidget(content);
  // No background of their own: the screen's shows through.
  area->setAutoFillBackground(false);
  area->viewport()->setAutoFillBackground(false);
  content->setAutoFillBackground(false);
  area->setFocusPolicy(Qt::NoFocus);
  QScroller::grabGesture(area->viewport(), QScroller::TouchGesture);
  scroll_with_mouse_drags();
  QScrollerProperties props = QScroller::scroller(area->viewport())->scrollerProperties();
  props.setScrollMetric(QScrollerProperties::HorizontalOvershootPolicy,
                        QScrollerProperties::OvershootAlwaysOff);
  props.setScrollMetric(QScrollerProperties::VerticalOvershootPolicy,
                        QScrollerProperties::OvershootWhenScrollable);
  QScroller::scroller(area->viewport())->setScrollerProperties(props);
  return area;
}

}  // namespace nw::ui
