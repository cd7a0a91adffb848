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

#include "basic/overlay_dialog.h"
#include "data.h"
#include "game.h"
#include "map/bus_chooser.h"
#include "map/zoom_button.h"

namespace nw::ui {

namespace {

constexpr double MAX_ZOOM = 90.0;
constexpr double FIT_MARGIN = 1.6;  // grid units around the open districts
constexpr double DRAG_START = 12.0;
// A fit may zoom in on a city that leaves much of the map beyond the world,
// as far as every open district's centre and depot stays this many grid units
// inside the view.
constexpr double KEEP_INSET = 4.0;
// The share of the view's width and height the world must cover at the fit
// for it to stay as it is.
constexpr double FILLED = 0.75;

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
  follow_button_ = new ZoomButton(QStringLiteral("따라가기"), this);
  follow_button_->hide();
  connect(follow_button_, &QAbstractButton::clicked, this, [this] { follow(!following_); });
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
  for (ZoomButton* b : buttons_) b->set_scale(s);
  follow_button_->set_scale(s);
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
  for (ZoomButton* b : buttons_) {
    b->move(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(8 * scale_)));
    x += b->width() + std::max(6 * scale_, static_cast<double>(TOUCH_GAP_PX));
  }
  follow_button_->move(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(8 * scale_)));
}

void MapView::show_follow_button() {
  // Only a bus the fleet still has can be followed.
  if (following_ && !game_.bus_by_id(selected)) following_ = false;
  // Shown or hidden only when that changes: asked every frame, and a
  // button shown again makes the map draw anew beneath it.
  const bool wanted = game_.bus_by_id(selected) != nullptr;
  if (wanted != follow_offered_) {
    follow_offered_ = wanted;
    follow_button_->setVisible(wanted);
  }
  follow_button_->set_lit(following_);
}

OverlayDialog* MapView::chooser() const {
  return chooser_;
}

void MapView::follow(bool on) {
  following_ = on && game_.bus_by_id(selected);
  if (following_) {
    center = _bus_pos(*game_.bus_by_id(selected));
    _user_moved = true;
    _clamp();
  }
  show_follow_button();
}

void MapView::select(int id) {
  if (id != selected) following_ = false;
  selected = id;
  show_follow_button();
  Q_EMIT bus_selected(id);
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
  following_ = false;
  show_follow_button();
  zoom = std::min(s.width() / (r.width() + FIT_MARGIN), s.height() / (r.height() + FIT_MARGIN));
  center = r.center();
  // A city whose shape is not the map's (the whole city in an upright phone)
  // would leave much of the map beyond the world: zoom in toward where the
  // world fills the map, leaving part of the city's sides out of view, but
  // only as far as every open district's centre and every open depot (where
  // the buses wait) stays KEEP_INSET inside the view, centred on them.
  if ((WORLD_W + 2) * zoom < FILLED * s.width() || (WORLD_H + 2) * zoom < FILLED * s.height()) {
    double left = WORLD_W, right = 0, top = WORLD_H, bottom = 0;
    const auto keep = [&](double x, double y) {
      left = std::min(left, x - KEEP_INSET);
      right = std::max(right, x + KEEP_INSET);
      top = std::min(top, y - KEEP_INSET);
      bottom = std::max(bottom, y + KEEP_INSET);
    };
    for (const District& d : DISTRICTS) {
      if (game_.is_unlocked(d.key)) keep(d.ox + DISTRICT / 2.0, d.oy + DISTRICT / 2.0);
    }
    for (const Location& l : LOCATIONS) {
      if (l.kind == "depot" && game_.is_unlocked(l.d)) keep(l.x, l.y);
    }
    const double fills = std::max(s.width() / (WORLD_W + 2), s.height() / (WORLD_H + 2));
    const double keeps = std::min(s.width() / (right - left), s.height() / (bottom - top));
    const double closer = std::min(fills, keeps);
    if (closer > zoom) {
      zoom = closer;
      center = QPointF((left + right) / 2, (top + bottom) / 2);
    }
  }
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
  following_ = false;
  show_follow_button();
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
  // Buses drawn as one mark: the player says which one was meant.
  if (best >= 0) {
    const MapCamera cam = camera();
    const std::vector<BusStack> stacks =
        stack_buses(game_, cam, selected, BusMarks::of(marks_, cam));
    const BusStack* stack = stack_of(stacks, best);
    if (stack && stack->ids.size() > 1) {
      // The dialog belongs to the window, which may outlive the map.
      chooser_ = choose_bus(this, game_, stack->ids, [map = QPointer<MapView>(this)](int id) {
        if (map && map->game_.bus_by_id(id)) map->select(id);
      });
      return;
    }
  }
  // Where the tap fell, taken before anyone reacts to the selection.
  const QPointF w = to_world(at);
  if (best >= 0 || selected >= 0) {
    select(best);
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
  show_follow_button();
  if (following_) {
    center = _bus_pos(*game_.bus_by_id(selected));
    _clamp();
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
      was.selected != now.selected || was.open != now.open) {
    return std::nullopt;
  }
  std::vector<QRectF> out;
  const BusMarks& marks = BusMarks::of(marks_, now.camera);
  // Each mark that is in one drawing and not in the other, where it was or is.
  const auto marks_not_in = [&](const std::vector<BusMark>& from, const std::vector<BusMark>& other) {
    for (const BusMark& m : from) {
      if (std::find(other.begin(), other.end(), m) == other.end()) {
        out.push_back(marks.reach(m.at, m.num, m.count));
      }
    }
  };
  marks_not_in(was.buses, now.buses);
  marks_not_in(now.buses, was.buses);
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
  const std::vector<BusStack> stacks =
      stack_buses(game_, s.camera, selected, BusMarks::of(marks_, s.camera));
  s.buses.reserve(stacks.size());
  for (const BusStack& stack : stacks) {
    const Bus& bus = *stack.face;
    s.buses.push_back({stack.at, bus.id, bus.num, static_cast<int>(stack.ids.size()),
                       bus.driver_id >= 0, bus.state, bus.model});
  }
  s.route = MapPainter::route_line(game_, s.camera, selected);
  return s;
}

void MapView::place_names(bool moving) {
  // On the way somewhere the names stay as they were placed: the picture
  // shown moves or scales with them, and they are placed anew once it rests.
  if (moving && names_for_) return;
  const NamesFor now{camera(), selected, open_districts(game_)};
  if (names_for_ == now) return;
  names_for_ = now;
  names_ = NameLayout(now.camera).plan(game_, selected);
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
      follow(false);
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
  if (following_) follow(false);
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
  place_names(moving);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(scale_, scale_);
  layers_.paint(p, game_, now.camera, selected, names_, moving, whole ? nullptr : &within);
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
