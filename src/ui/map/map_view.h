// The city map: camera, gestures, bus selection, locked-district taps, and the
// drawing of the city whenever what it shows has changed. Works in layout
// pixels inside: the owner's scale turns them into logical pixels.
#pragma once

#include <QPointF>
#include <QPointer>
#include <QPolygonF>
#include <QRegion>
#include <QSizeF>
#include <QWidget>
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "map/map_camera.h"
#include "map/map_layers.h"
#include "map/map_painter.h"

class QAbstractButton;
class QTouchEvent;
class QNativeGestureEvent;

namespace nw {
class Game;
struct Bus;
}  // namespace nw

namespace nw::ui {

class OverlayDialog;
class ZoomButton;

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
  // Selects the bus under a tap; a mark of several buses asks which first.
  void _tap(QPointF at);

  // Keeps the selected bus in the centre as it moves, until the player pans,
  // zooms or selects another ("따라가기").
  void follow(bool on);
  bool following() const { return following_; }

  // The per-frame step: refits when the number of open districts changed, then
  // asks for a redraw when what the map shows changed since it was last
  // drawn, or to draw sharp what it showed shifted or scaled while moving.
  void step_frame();
  // A gesture has ended and the view still shows the kept picture shifted or
  // scaled: a frame must come to draw it sharp.
  bool settling() const { return !exact_ && !held(); }
  void set_scale(double s);
  double scale() const;

  // The control's size in layout pixels: what the camera and the drawing see.
  QSizeF layout_size() const;
  MapCamera camera() const { return {layout_size(), zoom, center, scale_}; }
  const Game& game() const { return game_; }
  // The names the map writes now: placed again whenever the camera comes to
  // rest somewhere new, or the selection or the open districts change.
  const NamePlan& names() const { return names_; }
  // The dialog asking which bus of a mark was meant, while it is open.
  OverlayDialog* chooser() const;
  // The bytes of the pictures the map keeps between frames.
  qsizetype kept_bytes() const { return layers_.kept_bytes(); }

 signals:
  void bus_selected(int id);
  void district_tapped(const QString& district);
  // A drawing left the view not sharp: frames must go on until it is.
  void wants_frames();

 protected:
  bool event(QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void hideEvent(QHideEvent* e) override;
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
  void show_follow_button();
  void select(int id);
  void mark_opaque();
  // Places the names again if the camera rests where they were not placed.
  void place_names(bool moving);
  QPointF layout_pos(QPointF logical) const { return logical / scale_; }
  // A finger or the primary button is down on the map: a gesture may go on.
  bool held() const { return pressed_ || _touches.size() >= 2; }

  // What a drawing of the map shows, to tell whether it must be drawn again.
  struct BusMark {
    QPointF at;
    int id, num, count;
    bool driver;
    BusState state;
    std::string model;
    bool operator==(const BusMark&) const = default;
  };
  // What the names were placed for.
  struct NamesFor {
    MapCamera camera;
    int selected;
    OpenDistricts open;
    bool operator==(const NamesFor&) const = default;
  };
  struct Shown {
    MapCamera camera;
    double scale;
    QSize size;
    int selected;
    OpenDistricts open;
    std::vector<BusMark> buses;
    QPolygonF route;
    bool operator==(const Shown&) const = default;
  };
  Shown shown() const;
  // The layout px whose pixels differ between two drawings of the same
  // camera, selection and districts: where each bus that changed was and is,
  // and the route's segments that changed. None when the whole view differs.
  std::optional<std::vector<QRectF>> changed_areas(const Shown& was, const Shown& now) const;
  // Those layout px as whole logical pixels of the control.
  QRegion logical_region(const std::vector<QRectF>& areas) const;
  // Asks for a drawing of what changed since the last one, but for what is
  // `drawn` already: only the areas that changed when the view was exact,
  // else all of it.
  void update_changed(const Shown& now, const QRegion& drawn = {});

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
  bool pressed_ = false;
  std::array<ZoomButton*, 3> buttons_{};
  ZoomButton* follow_button_ = nullptr;
  bool following_ = false;
  bool follow_offered_ = false;
  QPointer<OverlayDialog> chooser_;
  MapLayers layers_;
  NamePlan names_;
  std::optional<NamesFor> names_for_;
  std::optional<Shown> painted_;  // what the last drawing showed
  bool exact_ = true;             // the view shows what a straight drawing would
  // The buses' marks, for the areas they touch.
  mutable std::optional<BusMarks> marks_;
};

}  // namespace nw::ui
