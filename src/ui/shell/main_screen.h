// The game's one screen, as a shell around its pages: the status bar and the
// speed buttons, the four pages behind the tab bar, the toast, the notice
// cards and the dialogue box; the per-frame loop and the application's
// lifecycle (save on close and pause, no clock in the background).
//
// Sizes are layout px (see theme.h): the screen computes its scale from the
// window, s = clamp(min(w, h) / 1080, 2/3, 1.5), and re-applies it on resize.
//
// The pages are classes of their own: the map page's side panel (map_side.h)
// and the three list pages (contracts_page.h, fleet_page.h, staff_page.h),
// built with the widget makers (makers.h). Controls call exactly one
// operation of `game`; what changes comes back through `changed`, after which
// the shell rebuilds the visible page in the next frame.
#pragma once

#include <QElapsedTimer>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>
#include <vector>

#include "basic/button.h"
#include "basic/label.h"
#include "basic/panel.h"
#include "basic/theme.h"
#include "common/makers.h"
#include "records.h"

class QBoxLayout;
class QStackedWidget;
class QVBoxLayout;

namespace nw {
class Game;
}

namespace nw::ui {

class ContractsPage;
class DialogueBox;
class FleetPage;
class ListPage;
class MapSide;
class MapView;
class StaffPage;
class OverlayDialog;
class UpdateChecker;
struct UpdateInfo;

class MainScreen : public QWidget {
  Q_OBJECT
 public:
  static constexpr double NOTICE_SEC = 5.0;    // a notice card stays this long...
  static constexpr double NOTICE_FADE = 0.6;   // ...then fades this long
  static constexpr int NOTICE_MAX = 3;         // cards shown at once
  static constexpr double TOAST_SEC = 2.5;     // the last second fades
  static constexpr int LOG_REPLAY = 15;        // saved lines shown at start
  static constexpr double LIST_MAX_W = 900.0;  // widest list page column
  static constexpr double DIALOG_MAX_W = 980.0;
  static constexpr double NOTICE_MAX_W = 760.0;
  // One frame never simulates more than this: a stalled UI thread must not
  // jump the company's clock.
  static constexpr double MAX_FRAME_DT = 0.25;
  static constexpr int FRAME_MS = 16;
  // The update check waits this long after the first frame.
  static constexpr int UPDATE_CHECK_DELAY_MS = 1000;
#if defined(Q_OS_ANDROID) || defined(Q_OS_IOS)
  static constexpr bool IS_PHONE = true;
#else
  static constexpr bool IS_PHONE = false;
#endif

  // Runs the whole start-up: theme, widgets, subscriptions, `start` of the
  // game, the log replay, the map page, the update check. The frame loop
  // starts with start_frames().
  explicit MainScreen(Game& game, QWidget* parent = nullptr);
  ~MainScreen() override;

  Game& game;
  Theme theme;
  // The widget makers over `theme`, which the pages and dialogs build with.
  const Makers make{theme};

  // ---- the frame loop ----
  // One frame with `dt` elapsed seconds: the game's clock, the dialogue box,
  // the toast and the notice cards, the page rebuild when dirty, the map.
  void step_frame(double dt);
  // Starts (or stops) the precise ~16 ms frame timer. Frames run only while
  // the application is active; time spent inactive or suspended is not
  // simulated.
  void start_frames();
  void stop_frames();
  // The frame loop is on: started and the screen in sight. It may be asleep.
  bool frames_running() const;
  // With the clock standing and nothing moving on the screen the loop sleeps:
  // no timer, no frame, no paint, until something can change what it shows.
  bool frames_asleep() const;
  // Anything that may change the picture calls this: input, the game's
  // events, a resize, a new page. The first frame after it counts its own
  // time from here, as the clock stood while asleep.
  void wake_frames();
  // Whether the next frame has anything to move: the clock runs, or the
  // dialogue box, the toast, a notice card, a pending rebuild or the map's
  // redraw after a gesture still animates.
  bool _animating() const;
  // The timer's handler: elapsed time since the last frame, capped at
  // MAX_FRAME_DT, into step_frame.
  void _frame();
  // The monotonic clock the frames measure with, in nanoseconds; tests set it.
  std::function<qint64()> clock_ns;
  // The elapsed seconds the last timed frame simulated.
  double last_frame_dt = 0.0;
  // The application's state changes. Leaving the active state saves. On a
  // phone, Inactive (the pause notice) and Suspended also stop the frames;
  // on a desktop Inactive only means another window has the focus, and the
  // company runs on: only a hidden application, or a minimised or hidden
  // window, stops them. Coming back restarts them with a fresh clock, so
  // time away is not simulated.
  void on_application_state(Qt::ApplicationState state);
  // Whether Inactive stops the frames: true on a phone.
  bool inactive_pauses = IS_PHONE;
  // Saves when the game has started; false when the file could not be written.
  bool save_now();

  // ---- state of the shell ----
  QString current = QStringLiteral("map");
  QMap<QString, QWidget*> pages;
  QMap<QString, Button*> tab_buttons;
  std::array<Button*, 4> speed_buttons{};
  Button* help_button = nullptr;
  Label* hud_time = nullptr;
  Label* hud_money = nullptr;
  Label* hud_rep = nullptr;
  MapView* map_view = nullptr;
  QBoxLayout* map_box = nullptr;
  MapSide* map_side = nullptr;
  // The three list pages. Each is built the first time it is shown or asked
  // for, so that the start builds the map page alone.
  ContractsPage* contracts_page();
  FleetPage* fleet_page();
  StaffPage* staff_page();
  // The margin holders of the list pages built so far.
  QList<QWidget*> list_margins;
  bool landscape = false;
  QWidget* notice_area = nullptr;
  QVBoxLayout* notice_box = nullptr;
  Label* toast_label = nullptr;
  double _toast_t = 0.0;
  bool _dirty = false;
  DialogueBox* dialog = nullptr;
  UpdateChecker* update_checker = nullptr;
  // Insets last set by the orientation rule, in layout px.
  double notice_inset = 12.0;
  double dialogue_inset = 12.0;
  int list_margin = 14;
  int rebuilds = 0;  // page rebuilds so far (the cost the shell keeps low)

  // ---- shell operations ----
  void _make_theme();
  void _show_page(const QString& name);
  void _refresh_lists();
  void _mark_dirty();
  void _update_hud();
  void _set_speed(int i);
  void _toast(const QString& text);
  void _notice(const DialogueLine& line);
  void _on_resized();
  void _show_update(const UpdateInfo& info);
  // The ledger, as a tap on the money opens it.
  void _show_ledger();

  // The notice cards shown now, oldest (topmost) first.
  QList<Panel*> notice_cards() const;
  // Seconds each shown card has been up, in the same order.
  QList<double> notice_ages() const;

  // The list page of this name ("contracts", "fleet", "staff") if it has
  // been built, or nullptr.
  ListPage* list_page(const QString& name) const;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  // Input anywhere in the application wakes the frames.
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  // A window minimised or hidden stops the frames as a paused phone does.
  void changeEvent(QEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  struct Notice {
    QPointer<Panel> card;
    double age = 0.0;
    bool fading = false;
    QPixmap picture;  // what the card showed when its fade began
  };

  void _build();
  QWidget* _build_hud();
  QWidget* _build_tabs();
  QWidget* _build_map_page();
  // Adds a list page to the page area under its name.
  void _add_list_page(const QString& name, ListPage* page);
  // The page of this name, built now if it never was; nullptr for no page.
  QWidget* _page(const QString& name);
  void _place_layers();
  void _step_notices(double dt);
  bool _rebuild_waits() const;
  void _toggle_pause();
  void _start_update_check();
  // Stops or restarts the frames after a change of state; true when the
  // screen has just gone out of sight.
  bool _update_away();

  QStackedWidget* page_area_ = nullptr;
  QWidget* column_ = nullptr;
  QWidget* hud_ = nullptr;
  std::vector<Notice> notices_;
  QTimer frame_timer_;
  qint64 last_ns_ = 0;
  bool frames_wanted_ = false;
  bool suspended_ = false;  // out of sight: the application or the window
  Qt::ApplicationState app_state_ = Qt::ApplicationActive;
  bool app_away_ = false;
  bool minimised_ = false;
  bool hidden_ = false;
  bool closing_ = false;
  ContractsPage* contracts_page_ = nullptr;
  FleetPage* fleet_page_ = nullptr;
  StaffPage* staff_page_ = nullptr;
  bool update_check_started_ = false;
  bool update_check_timed_ = false;  // the first paint has set its timer
  int paused_speed_ = 1;
  int changed_id_ = -1, ticked_id_ = -1, say_id_ = -1, toast_id_ = -1, notify_id_ = -1,
      log_id_ = -1, settled_id_ = -1;
  // The open ledger, made anew when a day settles under it.
  QPointer<OverlayDialog> ledger_;
};

}  // namespace nw::ui
