// The game's one screen, assembled from its parts: the status bar, the four
// pages behind the tab bar (the map page and its side panel, and the list
// pages, from one table), the toast, the notice cards and the dialogue box,
// run by the frame loop; and the application's lifecycle (save on close and
// pause, no clock in the background).
//
// Sizes are layout px (see basic/theme.h): the screen computes its scale from
// the window, s = clamp(min(w, h) / 1080, 2/3, 1.5), and re-applies it on
// resize. Controls call exactly one operation of `game`; what changes comes
// back through `changed`, after which the visible page is rebuilt in the next
// frame.
#pragma once

#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

#include "basic/theme.h"
#include "common/makers.h"
#include "event.h"
#include "shell/frame_loop.h"

class QBoxLayout;
class QStackedWidget;

namespace nw {
class Game;
}

namespace nw::ui {

class Button;
class DialogueBox;
class ListPage;
class MapSide;
class MapView;
class NoticeStack;
class OverlayDialog;
class StatusBar;
class Toast;
class UpdateChecker;
struct UpdateInfo;

class MainScreen : public QWidget {
  Q_OBJECT
 public:
  static constexpr int LOG_REPLAY = 15;        // saved lines shown at start
  static constexpr double LIST_MAX_W = 900.0;  // widest list page column
  static constexpr double DIALOG_MAX_W = 980.0;
  static constexpr double NOTICE_MAX_W = 760.0;
  // The update check waits this long after the first frame.
  static constexpr int UPDATE_CHECK_DELAY_MS = 1000;
#if defined(Q_OS_ANDROID) || defined(Q_OS_IOS)
  static constexpr bool IS_PHONE = true;
#else
  static constexpr bool IS_PHONE = false;
#endif

  // Runs the whole start-up: theme, widgets, subscriptions, `start` of the
  // game, the log replay, the map page, the update check. The frame loop
  // starts with frames.start().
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
  // Whether the next frame has anything to move: the clock runs, or the
  // dialogue box, the toast, a notice card, a pending rebuild or the map's
  // redraw after a gesture still animates. When nothing does, the loop sleeps.
  bool animating() const;
  FrameLoop frames;

  // ---- lifecycle ----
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

  // ---- the pages ----
  // The page of this name ("map", "contracts", "fleet", "staff"), built now if
  // it never was (the start builds the map page alone); nullptr for no page.
  QWidget* page(const QString& name);
  template <class P>
  P* page_as(const QString& name) {
    return qobject_cast<P*>(page(name));
  }
  // The list page of this name if it has been built, or nullptr.
  ListPage* list_page(const QString& name) const;
  void show_page(const QString& name);
  // The page shown now.
  QString current = QStringLiteral("map");
  // The pages built so far.
  QMap<QString, QWidget*> pages;
  QMap<QString, Button*> tab_buttons;
  MapView* map_view = nullptr;
  QBoxLayout* map_box = nullptr;
  MapSide* map_side = nullptr;
  // The margin holders of the list pages built so far.
  QList<QWidget*> list_margins;
  int list_margin = 14;
  bool landscape = false;
  // The visible page is rebuilt in the next frame.
  void mark_dirty();
  // Rebuilds the visible page now.
  void refresh_lists();
  int rebuilds = 0;  // page rebuilds so far (the cost the shell keeps low)

  // ---- the layers ----
  StatusBar* status_bar = nullptr;
  // The status bar's figures, and the side panel's while the map shows.
  void update_hud();
  Toast* toast_label = nullptr;
  void show_toast(const QString& text);
  // show_toast, for what pages and dialogs tell the player.
  std::function<void(const QString&)> toaster() {
    return [this](const QString& text) { show_toast(text); };
  }
  NoticeStack* notices = nullptr;
  DialogueBox* dialog = nullptr;
  // Insets last set by the orientation rule, in layout px.
  double notice_inset = 12.0;
  double dialogue_inset = 12.0;

  // ---- dialogs ----
  // The ledger, as a tap on the money opens it.
  void show_ledger();
  UpdateChecker* update_checker = nullptr;
  void show_update(const UpdateInfo& info);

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
  void _make_theme();
  void _build();
  QWidget* _build_tabs();
  QWidget* _build_map_page();
  void _listen();
  void _on_resized();
  void _place_layers();
  bool _rebuild_waits() const;
  // Remembers the control under a press, which a toast it raises keeps clear of.
  void _note_press(QPoint global);
  void _start_update_check();
  // Stops or restarts the frames after a change of state; true when the
  // screen has just gone out of sight.
  bool _update_away();

  QStackedWidget* page_area_ = nullptr;
  QWidget* column_ = nullptr;
  Qt::ApplicationState app_state_ = Qt::ApplicationActive;
  bool app_away_ = false;
  bool minimised_ = false;
  bool hidden_ = false;
  bool closing_ = false;
  bool update_check_started_ = false;
  bool update_check_timed_ = false;  // the first paint has set its timer
  bool _dirty = false;               // `changed` came since the visible page was last built
  std::vector<Connection> listening_;
  // The open ledger, made anew when a day settles under it.
  QPointer<OverlayDialog> ledger_;
  QPointer<QWidget> _pressed_control;
  QPointer<QWidget> _toast_clear_of;
};

}  // namespace nw::ui
