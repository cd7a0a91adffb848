// The game's one screen: status bar, four pages behind a tab bar, the toast,
// the notice cards and the dialogue box, the per-frame loop and the
// application's lifecycle (save on close and pause, no clock in the background).
//
// Sizes are layout px (see theme.h): the screen computes its scale from the
// window, s = clamp(min(w, h) / 1080, 0.5, 1.5), and re-applies it on resize.
//
// Page contents: _build_contracts, _build_fleet and _build_staff (and their
// dialogs) live in contracts_page.cpp, fleet_page.cpp and staff_page.cpp. Each
// builder describes its whole list anew from `game` with the widget makers
// below; the cards keep their widgets between builds (page_parts.h says why),
// so what changes is brought up to date rather than made again. Controls call
// exactly one operation of `game`; what changes comes back through `changed`,
// after which the shell rebuilds the visible page in the next frame.
#pragma once

#include <QElapsedTimer>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "records.h"
#include "theme.h"
#include "widgets.h"

class QBoxLayout;
class QHBoxLayout;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace nw {
class Game;
}

namespace nw::ui {

class DialogueBox;
class MapView;
class OverlayDialog;
class Portrait;
class UpdateChecker;
struct UpdateInfo;

class MainScreen : public QWidget {
  Q_OBJECT
 public:
  static constexpr double NOTICE_SEC = 5.0;    // a notice card stays this long...
  static constexpr double NOTICE_FADE = 0.6;   // ...then fades this long
  static constexpr int NOTICE_MAX = 3;         // cards shown at once
  static constexpr double TOAST_SEC = 2.5;     // the last second fades
  static constexpr int LOG_MAX = 30;           // lines in the log list
  static constexpr int LOG_REPLAY = 15;        // saved lines shown at start
  static constexpr double LIST_MAX_W = 900.0;  // widest list page column
  static constexpr double DIALOG_MAX_W = 980.0;
  static constexpr double NOTICE_MAX_W = 760.0;
  // One frame never simulates more than this: a stalled UI thread must not
  // jump the company's clock.
  static constexpr double MAX_FRAME_DT = 0.25;
  static constexpr int FRAME_MS = 16;

  // Runs the whole start-up: theme, widgets, subscriptions, `start` of the
  // game, the log replay, the map page, the update check. The frame loop
  // starts with start_frames().
  explicit MainScreen(Game& game, QWidget* parent = nullptr);
  ~MainScreen() override;

  Game& game;
  Theme theme;

  // ---- the frame loop ----
  // One frame with `dt` elapsed seconds: the game's clock, the dialogue box,
  // the toast and the notice cards, the page rebuild when dirty, the map.
  void step_frame(double dt);
  // Starts (or stops) the precise ~16 ms frame timer. Frames run only while
  // the application is active; time spent inactive or suspended is not
  // simulated.
  void start_frames();
  void stop_frames();
  bool frames_running() const;
  // The timer's handler: elapsed time since the last frame, capped at
  // MAX_FRAME_DT, into step_frame.
  void _frame();
  // The monotonic clock the frames measure with, in nanoseconds; tests set it.
  std::function<qint64()> clock_ns;
  // The elapsed seconds the last timed frame simulated.
  double last_frame_dt = 0.0;
  // The application's state changes: Inactive and Suspended save and stop the
  // frames, Active restarts them with a fresh clock.
  void on_application_state(Qt::ApplicationState state);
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
  QWidget* map_side = nullptr;
  Label* bus_info = nullptr;
  QVBoxLayout* log_box = nullptr;
  // The lists of the three list pages, filled by their builders.
  QVBoxLayout* contracts_box = nullptr;
  QVBoxLayout* fleet_box = nullptr;
  QVBoxLayout* staff_box = nullptr;
  QList<QWidget*> list_margins;
  QMap<QString, QScrollArea*> list_scrolls;  // the scroll view of each list page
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

  // ---- widget makers (sizes in layout px) ----
  // A flat look: fill, rounded corners, the same content margin on all sides.
  Look _box(const QColor& color, double radius = 14, double pad = 14) const;
  // A one-line (or "\n"-broken) label.
  Label* _label(const QString& text, double fs = 24, const QColor& color = C_TEXT,
                bool bold = false) const;
  // A label that wraps at word boundaries (inside a word only when the word
  // alone is wider than the line) and takes the spare width.
  Label* _wrap(const QString& text, double fs = 22, const QColor& color = C_WRAP) const;
  // A button calling `cb` when pressed; a colour other than C_ACCENT gives
  // it that fill (pressed 20 % darker; disabled stays the theme's grey).
  // It keeps its text's width; give it QSizePolicy::Expanding to fill a row.
  Button* _button(const QString& text, std::function<void()> cb, double fs = 22,
                  const QColor& color = C_ACCENT) const;
  // A flat button with no look in any state holding `content`, which fills it.
  Button* _flat_button(QWidget* content, std::function<void()> cb) const;
  // An empty widget taking all spare width of its row.
  QWidget* _spacer() const;
  // A section title: bold 28, #37474f.
  Label* _header(const QString& text) const;
  // A white card with a soft shadow and, unless `accent` is transparent, a
  // 10 px left border in it. Presses on the card itself pass to the page
  // (so a finger on a card scrolls). Holds a vertical list with gap 6.
  Card _card(const QColor& accent = Qt::transparent) const;
  // White bold 20 text on a small coloured box.
  Label* _tag(const QString& text, const QColor& color) const;
  // A horizontal row with gap `sep`.
  QHBoxLayout* _row(double sep = 10) const;
  // A vertical list with gap `sep` (for columns inside cards and rows).
  QVBoxLayout* _column(double sep = 6) const;
  // A face at least px × px; an absent person gives an empty face.
  Portrait* _portrait(const Person& who, double px = 96,
                      const QString& expr = QStringLiteral("normal")) const;
  Portrait* _portrait(const std::optional<Person>& who, double px = 96,
                      const QString& expr = QStringLiteral("normal")) const;
  // n "★" then 5 - n "☆".
  static QString _stars(int n);
  // Removes and destroys every item of a list (widgets and nested layouts).
  void _clear(QLayout* list) const;
  // The danger style of destructive confirm buttons: red, pressed darker red.
  void _danger(Button* button) const;
  // A drop-down option list with text `fs` (items with ids; see OptionList).
  OptionList* _options(double fs = 22) const;
  // A progress bar from 0 to 100 at least 14 tall.
  ProgressBar* _progress(double value, const Look& fill, const Look& background) const;
  // A vertical scroll view (kinetic, no sideways scrolling) holding a
  // full-width list with gap `sep`; for dialog contents.
  struct ScrollList {
    QScrollArea* scroll = nullptr;
    QVBoxLayout* list = nullptr;
  };
  ScrollList _scroll_list(double sep = 12) const;

  // ---- shell operations ----
  void _make_theme();
  void _show_page(const QString& name);
  void _refresh_lists();
  void _mark_dirty();
  void _update_hud();
  void _update_bus_info();
  QString _next_text(const Bus& bus) const;
  void _set_speed(int i);
  void _toast(const QString& text);
  void _notice(const DialogueLine& line);
  void _on_log(const QString& text);
  void _on_resized();
  void _show_update(const UpdateInfo& info);

  // The notice cards shown now, oldest (topmost) first.
  QList<Panel*> notice_cards() const;
  // Seconds each shown card has been up, in the same order.
  QList<double> notice_ages() const;

  // ---- the pages' builders and dialogs (contracts_page.cpp, fleet_page.cpp,
  // staff_page.cpp) ----
  void _build_contracts();
  QString _schedule_text(const Contract& c) const;
  int _total_runs(const Contract& c) const;
  void _show_offer_schedule(int oid);
  QStringList _preview_times(const Contract& c) const;
  QString _preview_conflict(const Contract& c, const Bus& bus) const;
  void _ask_cancel(int cid);
  void _build_fleet();
  void _build_staff();
  void _ask_unlock(const QString& did);
  void _save_clicked();
  void _confirm_new_game();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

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
  QWidget* _scroll_page(const QString& name, QVBoxLayout*& box);
  void _place_layers();
  void _step_notices(double dt);
  bool _rebuild_waits() const;
  void _toggle_pause();
  void _start_update_check();

  QStackedWidget* page_area_ = nullptr;
  QWidget* column_ = nullptr;
  std::vector<Notice> notices_;
  QTimer frame_timer_;
  qint64 last_ns_ = 0;
  bool frames_wanted_ = false;
  bool suspended_ = false;
  bool update_check_started_ = false;
  int paused_speed_ = 1;
  int changed_id_ = -1, ticked_id_ = -1, say_id_ = -1, toast_id_ = -1, notify_id_ = -1,
      log_id_ = -1;
};

}  // namespace nw::ui
