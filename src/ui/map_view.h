// The city map: camera, gestures, bus selection, locked-district taps, and the
// drawing of the whole city every frame. Works in layout pixels inside: the
// owner's scale turns them into logical pixels.
#pragma once

#include <QPointF>
#include <QSizeF>
#include <QWidget>
#include <array>
#include <map>
#include <utility>
#include <vector>

class QAbstractButton;
class QTouchEvent;
class QNativeGestureEvent;

namespace nw {
class Game;
struct Bus;
}  // namespace nw

namespace nw::ui {

class MapView : public QWidget {
  Q_OBJECT
 public:
  explicit MapView(const Game& game, QWidget* parent = nullptr);

  int selected = -1;
  double zoom = 30.0;
  QPointF center{10, 10};
  bool _user_moved = false;

  QPointF to_screen(QPointF world) const;
  QPointF to_world(QPointF screen) const;
  void fit();
  double _min_zoom() const;
  void _zoom_by(double factor, QPointF about);
  void _clamp();
  QPointF _bus_pos(const Bus& bus) const;
  void _tap(QPointF at);
  static QString _short_money(int64_t won);

  // The per-frame step: refits when the number of open districts changed, then
  // asks for a redraw.
  void step_frame();
  void set_scale(double s);
  double scale() const;

  // The control's size in layout pixels: what the camera and the drawing see.
  QSizeF layout_size() const;
  const Game& game() const { return game_; }

 signals:
  void bus_selected(int id);
  void district_tapped(const QString& district);

 protected:
  bool event(QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;

 private:
  QRectF _unlocked_rect() const;
  double _pinch_distance() const;
  QPointF _pinch_mid() const;
  bool touch_event(QTouchEvent* e);
  void native_gesture(QNativeGestureEvent* e);
  void place_buttons();
  QPointF layout_pos(QPointF logical) const { return logical / scale_; }

  const Game& game_;
  double scale_ = 1.0;
  // Fingers on the map in the order they were put down (the pinch uses the
  // first two), so not a map keyed by finger index.
  std::vector<std::pair<int, QPointF>> _touches;
  double _pinch_d = 0.0;
  QPointF _press_pos;
  QPointF last_pos_;  // pointer position of the last press or motion, for the pan delta
  bool _dragging = false;
  int _last_unlocked = -1;
  std::array<QAbstractButton*, 3> buttons_{};
};

}  // namespace nw::ui
