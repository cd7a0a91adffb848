#include "map/map_view.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QLineF>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QTouchEvent>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "basic/fonts.h"
#include "basic/theme.h"
#include "data.h"
#include "game.h"

namespace nw::ui {

namespace {

constexpr double MAX_ZOOM = 90.0;
constexpr double FIT_MARGIN = 1.6;  // grid units around the open districts
constexpr double DRAG_START = 12.0;

// The zoom buttons paint themselves: one look whatever their state, and no
// style sheet to repolish when the layout scale changes.
class ZoomButton final : public QAbstractButton {
 public:
  ZoomButton(const QString& text, QWidget* parent) : QAbstractButton(parent) {
    setText(text);
    setFocusPolicy(Qt::NoFocus);
    set_scale(1.0);
  }

  void set_scale(double s) {
    scale_ = s;
    setFont(game_font(22 * s));
    resize(sizeHint());
    update();
  }

  QSize sizeHint() const override {
    const QFontMetricsF fm(font());
    const double pad = 6 * scale_;
    const double w = std::max(52 * scale_, fm.horizontalAdvance(text()) + 2 * pad);
    const double h = std::max(46 * scale_, fm.height() + 2 * pad);
    // Never smaller than a finger, however small the layout.
    return touch_size({static_cast<int>(std::ceil(w)), static_cast<int>(std::ceil(h))});
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgbF(0.15f, 0.2f, 0.22f, 0.75f));
    p.drawRoundedRect(QRectF(rect()), 10 * scale_, 10 * scale_);
    p.setPen(Qt::white);
    p.setFont(font());
    p.drawText(rect(), Qt::AlignCenter, text());
  }

 private:
  double scale_ = 1.0;
};

// Limits v to [lo, hi]; when the range is empty the upper bound wins, so an
// oversized control never leaves the zoom undefined.
double limit(double v, double lo, double hi) {
  return std::min(std::max(v, lo), hi);
}

}  // namespace

MapView::MapView(const Game& game, QWidget* parent) : QWidget(parent), game_(game) {
  // Touch: the first finger reaches us as synthesized mouse events (taps and
  // one-finger panning); the raw points are read only for the pinch. Grabbing
  // the pinch gesture keeps the two-finger updates coming to this control
  // although it leaves the first touch event unaccepted.
  setAttribute(Qt::WA_AcceptTouchEvents);
  grabGesture(Qt::PinchGesture);
  // All pointer input over the map ends here; none reaches the page below.
  setAttribute(Qt::WA_NoMousePropagation);
  setFocusPolicy(Qt::NoFocus);

  const QString texts[] = {QStringLiteral("+"), QString(QChar(0x2212)), QStringLiteral("전체")};
  const QString spoken[] = {QStringLiteral("확대"), QStringLiteral("축소"),
                            QStringLiteral("전체 보기")};
  for (size_t i = 0; i < buttons_.size(); ++i) {
    buttons_[i] = new ZoomButton(texts[i], this);
    buttons_[i]->setAccessibleName(spoken[i]);
  }
  connect(buttons_[0], &QAbstractButton::clicked, this, [this] {
    _zoom_by(1.4, {layout_size().width() / 2, layout_size().height() / 2});
  });
  connect(buttons_[1], &QAbstractButton::clicked, this, [this] {
    _zoom_by(1 / 1.4, {layout_size().width() / 2, layout_size().height() / 2});
  });
  connect(buttons_[2], &QAbstractButton::clicked, this, [this] { fit(); });
  place_buttons();
}

QSizeF MapView::layout_size() const {
  return QSizeF(width() / scale_, height() / scale_);
}

double MapView::scale() const {
  return scale_;
}

void MapView::set_scale(double s) {
  if (!(s > 0) || !std::isfinite(s) || s == scale_) return;
  scale_ = s;
  for (QAbstractButton* b : buttons_) static_cast<ZoomButton*>(b)->set_scale(s);
  place_buttons();
  // The layout size changed as a resize would change it.
  if (!_user_moved) fit();
  mark_opaque();
  update();
}

void MapView::mark_opaque() {
  // A map of any real size covers every pixel of itself, so nothing beneath
  // it needs drawing first; one too small to draw shows what lies beneath.
  setAttribute(Qt::WA_OpaquePaintEvent, camera().draws());
}

void MapView::place_buttons() {
  double x = 8 * scale_;
  for (QAbstractButton* b : buttons_) {
    b->move(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(8 * scale_)));
    x += b->width() + std::max(6 * scale_, static_cast<double>(TOUCH_GAP_PX));
  }
}

QPointF MapView::to_screen(QPointF world) const {
  return camera().to_screen(world);
}

QPointF MapView::to_world(QPointF screen) const {
  return camera().to_world(screen);
}

QRectF MapView::_unlocked_rect() const {
  QRectF r;
  for (const std::string& key : game_.unlocked) {
    if (const District* d = find_district(key)) r |= QRectF(d->ox, d->oy, DISTRICT, DISTRICT);
  }
  return r;
}

void MapView::fit() {
  const QSizeF s = layout_size();
  // Under 10 px on either side the control is still being laid out: a zero
  // height would give a zoom of 0, which no conversion survives. Keep the
  // camera; the resize that gives the control its size fits it.
  if (s.width() < 10 || s.height() < 10) return;
  const QRectF r = _unlocked_rect();
  if (r.isEmpty()) return;
  zoom = std::min(s.width() / (r.width() + FIT_MARGIN), s.height() / (r.height() + FIT_MARGIN));
  center = r.center();
  _user_moved = false;
  _clamp();
}

double MapView::_min_zoom() const {
  const QSizeF s = layout_size();
  return std::min(s.width() / (WORLD_W + 2), s.height() / (WORLD_H + 2));
}

void MapView::_zoom_by(double factor, QPointF about) {
  if (!(factor > 0) || !std::isfinite(factor)) return;
  const QPointF before = to_world(about);
  const double z = limit(zoom * factor, _min_zoom(), MAX_ZOOM);
  if (z > 0) zoom = z;
  center += before - to_world(about);
  _user_moved = true;
  _clamp();
}

void MapView::_clamp() {
  if (!(zoom > 0)) return;
  const QSizeF s = layout_size();
  const auto axis = [](double c, double half, double extent) {
    if (2 * half >= extent + 2) return extent / 2;
    return limit(c, half - 1, extent - half + 1);
  };
  center.setX(axis(center.x(), s.width() / 2 / zoom, WORLD_W));
  center.setY(axis(center.y(), s.height() / 2 / zoom, WORLD_H));
}

QPointF MapView::_bus_pos(const Bus& bus) const {
  return shown_pos(bus, game_.frac);
}

void MapView::_tap(QPointF at) {
  int best = -1;
  double radius = std::max(zoom * 1.5, 40.0);
  for (const Bus& bus : game_.buses) {
    const double d = QLineF(to_screen(_bus_pos(bus)), at).length();
    if (d < radius) {
      radius = d;
      best = bus.id;
    }
  }
  // Where the tap fell, taken before anyone reacts to the selection.
  const QPointF w = to_world(at);
  if (best >= 0 || selected >= 0) {
    selected = best;
    Q_EMIT bus_selected(best);
    if (best >= 0) return;
  }
  for (const District& d : DISTRICTS) {
    if (d.ox <= w.x() && w.x() < d.ox + DISTRICT && d.oy <= w.y() && w.y() < d.oy + DISTRICT) {
      if (!game_.is_unlocked(d.key)) {
        Q_EMIT district_tapped(
            QString::fromUtf8(d.key.data(), static_cast<qsizetype>(d.key.size())));
      }
      return;
    }
  }
}

void MapView::step_frame() {
  const int open = static_cast<int>(game_.unlocked.size());
  if (open != _last_unlocked) {
    _last_unlocked = open;
    _user_moved = false;
    fit();
  }
  // While nothing the map shows changes (the clock stands, no finger moves)
  // nothing is drawn. A picture shown shifted or scaled while the camera moved
  // is drawn sharp once the gesture has let go.
  if (!painted_ || (!exact_ && !held())) {
    update();
    return;
  }
  const Shown now = shown();
  if (*painted_ != now) update_changed(now);
}

void MapView::update_changed(const Shown& now, const QRegion& drawn) {
  // Gliding buses on a still camera touch a few small patches of the view:
  // those alone are drawn again, from the kept picture.
  const auto areas = painted_ && exact_ ? changed_areas(*painted_, now) : std::nullopt;
  const QRegion rest = (areas ? logical_region(*areas) : QRegion(rect())) - drawn;
  if (!rest.isEmpty()) update(rest);
}

std::optional<std::vector<QRectF>> MapView::changed_areas(const Shown& was,
                                                          const Shown& now) const {
  if (was.camera != now.camera || was.scale != now.scale || was.size != now.size ||
      was.selected != now.selected || was.open != now.open ||
      was.buses.size() != now.buses.size()) {
    return std::nullopt;
  }
  std::vector<QRectF> out;
  const BusMarks& marks = BusMarks::of(marks_, now.camera.zoom);
  for (size_t i = 0; i < now.buses.size(); ++i) {
    const BusMark &a = was.buses[i], &b = now.buses[i];
    if (a == b) continue;
    if (a.id != b.id) return std::nullopt;
    out.push_back(marks.reach(now.camera.to_screen(a.at), a.num));
    out.push_back(marks.reach(now.camera.to_screen(b.at), b.num));
  }
  // A segment of the route that is in one drawing and not the other, with
  // half the line's width, its round joins and its soft edge around it.
  const auto segments_not_in = [&out](const QPolygonF& from, const QPolygonF& other) {
    for (qsizetype i = 1; i < from.size(); ++i) {
      bool kept = false;
      for (qsizetype j = 1; j < other.size() && !kept; ++j) {
        kept = from[i - 1] == other[j - 1] && from[i] == other[j];
      }
      if (!kept) {
        out.push_back(QRectF(from[i - 1], from[i]).normalized().adjusted(-4, -4, 4, 4));
      }
    }
  };
  segments_not_in(was.route, now.route);
  segments_not_in(now.route, was.route);
  return out;
}

QRegion MapView::logical_region(const std::vector<QRectF>& areas) const {
  QRegion r;
  for (const QRectF& a : areas) {
    r += QRectF(a.topLeft() * scale_, a.size() * scale_).toAlignedRect().adjusted(-1, -1, 1, 1);
  }
  return r & rect();
}

MapView::Shown MapView::shown() const {
  Shown s{camera(), scale_, size(), selected, open_districts(game_), {}, {}};
  s.buses.reserve(game_.buses.size());
  for (const Bus& bus : game_.buses) {
    s.buses.push_back(
        {_bus_pos(bus), bus.id, bus.num, bus.driver_id >= 0, bus.state, bus.model});
  }
  s.route = MapPainter::route_line(game_, s.camera, selected);
  return s;
}

double MapView::_pinch_distance() const {
  if (_touches.size() < 2) return 0.0;
  return QLineF(_touches[0].second, _touches[1].second).length();
}

QPointF MapView::_pinch_mid() const {
  if (_touches.size() < 2) return {};
  return (_touches[0].second + _touches[1].second) / 2;
}

bool MapView::touch_event(QTouchEvent* e) {
  if (e->type() == QEvent::TouchCancel) {
    _touches.clear();
    _pinch_d = 0.0;
    pressed_ = false;
    return false;
  }
  // A new sequence on this control: a finger of an earlier one whose release
  // never reached us must not count as still down.
  if (e->type() == QEvent::TouchBegin) _touches.clear();
  const auto find = [this](int id) {
    return std::find_if(_touches.begin(), _touches.end(),
                        [id](const auto& t) { return t.first == id; });
  };

  // Drags first, then presses and releases, as if each finger's change came
  // on its own: a finger put down in this event starts no pinch step yet.
  bool dragged = false;
  for (const QEventPoint& pt : e->points()) {
    if (pt.state() != QEventPoint::State::Updated) continue;
    const QPointF pos = layout_pos(pt.position());
    if (auto it = find(pt.id()); it != _touches.end()) {
      it->second = pos;
    } else {
      _touches.emplace_back(pt.id(), pos);
    }
    dragged = true;
  }
  if (dragged && _touches.size() >= 2) {
    const double d = _pinch_distance();
    if (_pinch_d > 0 && d > 0) _zoom_by(d / _pinch_d, _pinch_mid());
    _pinch_d = d;
    _dragging = true;
  }

  bool changed = false;
  for (const QEventPoint& pt : e->points()) {
    const auto it = find(pt.id());
    switch (pt.state()) {
      case QEventPoint::State::Pressed:
        if (it == _touches.end()) {
          _touches.emplace_back(pt.id(), layout_pos(pt.position()));
        } else {
          it->second = layout_pos(pt.position());
        }
        changed = true;
        break;
      case QEventPoint::State::Released:
        if (it != _touches.end()) _touches.erase(it);
        changed = true;
        break;
      case QEventPoint::State::Stationary:
        if (it == _touches.end()) _touches.emplace_back(pt.id(), layout_pos(pt.position()));
        break;
      default: break;
    }
  }
  if (changed) _pinch_d = _pinch_distance();

  // Leaving a one-finger start unaccepted is what makes Qt deliver that finger
  // as mouse events too. A sequence that starts with two fingers at once is
  // only ever a pinch: take it whole, so its updates and its end come here.
  return e->type() == QEvent::TouchBegin && e->points().size() >= 2;
}

void MapView::native_gesture(QNativeGestureEvent* e) {
  switch (e->gestureType()) {
    case Qt::ZoomNativeGesture: _zoom_by(1.0 + e->value(), layout_pos(e->position())); break;
    case Qt::PanNativeGesture:
      // Qt gives the fingers' travel in pixels: the map follows them as it
      // follows a one-finger drag.
      center -= layout_pos(e->delta()) / zoom;
      _user_moved = true;
      _clamp();
      break;
    default: break;
  }
}

bool MapView::event(QEvent* e) {
  switch (e->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel: {
      const bool take = touch_event(static_cast<QTouchEvent*>(e));
      e->setAccepted(take);
      return true;
    }
    case QEvent::Gesture:
      // The pinch comes from the raw points; the gesture is grabbed only to
      // keep them flowing.
      e->accept();
      return true;
    case QEvent::NativeGesture:
      native_gesture(static_cast<QNativeGestureEvent*>(e));
      e->accept();
      return true;
    default: return QWidget::event(e);
  }
}

void MapView::mousePressEvent(QMouseEvent* e) {
  e->accept();
  // A real mouse: no finger can still be down on the map.
  if (e->source() == Qt::MouseEventNotSynthesized) {
    _touches.clear();
    _pinch_d = 0.0;
  }
  if (e->button() != Qt::LeftButton) return;
  _press_pos = layout_pos(e->position());
  last_pos_ = _press_pos;
  _dragging = false;
  pressed_ = true;
}

void MapView::mouseReleaseEvent(QMouseEvent* e) {
  e->accept();
  if (e->button() != Qt::LeftButton) return;
  pressed_ = false;
  if (!_dragging && _touches.size() <= 1) _tap(layout_pos(e->position()));
}

void MapView::mouseMoveEvent(QMouseEvent* e) {
  e->accept();
  const QPointF pos = layout_pos(e->position());
  const QPointF motion = pos - last_pos_;
  last_pos_ = pos;
  if (!(e->buttons() & Qt::LeftButton) || _touches.size() >= 2) return;
  if (!_dragging && QLineF(pos, _press_pos).length() > DRAG_START) _dragging = true;
  if (!_dragging) return;
  center -= motion / zoom;
  _user_moved = true;
  _clamp();
}

void MapView::wheelEvent(QWheelEvent* e) {
  e->accept();
  // One notch (120) zooms by 1.15; finer wheels and touchpads, which send
  // many small steps, zoom by the same amount per notch's worth of turning.
  // Ctrl+wheel, a desktop habit for zooming, lands here the same way.
  const int dy = e->angleDelta().y();
  if (dy == 0) return;
  _zoom_by(std::pow(1.15, dy / 120.0), layout_pos(e->position()));
}

void MapView::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  if (!_user_moved) fit();
  mark_opaque();
}

void MapView::hideEvent(QHideEvent* e) {
  QWidget::hideEvent(e);
  // A release that comes while hidden never reaches us.
  pressed_ = false;
}

void MapView::paintEvent(QPaintEvent* e) {
  const Shown now = shown();
  // A camera that changed since the last drawing, or a gesture still going
  // on, is on its way: the kept picture may be shown shifted or scaled.
  const bool moving = held() || !painted_ || painted_->camera != now.camera ||
                      painted_->scale != now.scale;
  const bool whole = (visibleRegion() - e->region()).isEmpty();
  // A part of the view: the buses outside it are not drawn at all.
  std::vector<QRectF> within;
  if (!whole) {
    for (const QRect& r : e->region()) {
      within.push_back(QRectF(QPointF(r.topLeft()) / scale_, QSizeF(r.size()) / scale_));
    }
  }
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(scale_, scale_);
  layers_.paint(p, game_, now.camera, selected, moving, whole ? nullptr : &within);
  p.end();
  if (whole) {
    exact_ = layers_.exact();
    painted_ = now;
  } else {
    // A part of the map was drawn, for its own change or for something above
    // it. If the map had changed since its last drawing, the rest of what
    // changed must catch up.
    if (painted_ != now) update_changed(now, e->region());
    exact_ = exact_ && layers_.exact();
    painted_ = now;
  }
  if (!exact_) Q_EMIT wants_frames();
}

}  // namespace nw::ui
