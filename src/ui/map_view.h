// The city map: camera, gestures, bus selection, locked-district taps, and the
// drawing of the whole city every frame. Works in layout pixels inside: the
// owner's scale turns them into logical pixels.
#pragma once

#include <QPointF>
#include <QWidget>
#include <map>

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

 signals:
  void bus_selected(int id);
  void district_tapped(const QString& district);
};

}  // namespace nw::ui
