#include "game.h"

#include "shell/main_screen.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <array>
#include <cmath>

#include "basic/accessible.h"
#include "basic/button.h"
#include "basic/overlay_dialog.h"
#include "basic/panel.h"
#include "common/ui_text.h"
#include "dialogs/district_dialog.h"
#include "dialogue/dialogue_box.h"
#include "ledger/ledger_dialog.h"
#include "map/map_view.h"
#include "pages/contracts_page.h"
#include "pages/fleet_page.h"
#include "pages/map_side.h"
#include "pages/staff_page.h"
#include "shell/notice_stack.h"
#include "shell/status_bar.h"
#include "shell/toast.h"
#include "update/update_checker.h"

namespace nw::ui {

namespace {

// Every page behind the tab bar, in the tabs' order: its name, its tab and,
// for a list page, how it is made the first time it is shown or asked for.
// The map page is made with the screen.
struct PageRow {
  const char* name;
  const char* tab;
  ListPage* (*make)(MainScreen& screen);
};
const std::array<PageRow, 4> PAGES{{
    {"map", "지도", nullptr},
    {"contracts", "계약",
     [](MainScreen& s) -> ListPage* { return new ContractsPage(s.game, s.make, s.toaster()); }},
    {"fleet", "차량",
     [](MainScreen& s) -> ListPage* { return new FleetPage(s.game, s.make, s.toaster()); }},
    {"staff", "직원",
     [](MainScreen& s) -> ListPage* { return new StaffPage(s.game, s.make, s.toaster()); }},
}};

}  // namespace

MainScreen::MainScreen(Game& g, QWidget* parent)
    : QWidget(parent),
      game(g),
      frames([this](double dt) { step_frame(dt); }, [this] { return animating(); }) {
  theme.attach(this);
  setFocusPolicy(Qt::StrongFocus);

  // 1.–2. Theme, then every widget.
  _make_theme();
  _build();
  // 3. The orientation rule, once now and at every resize (resizeEvent).
  _on_resized();
  // 4. The game's events, before `start` so its first `changed` and the
  // opening talk arrive here.
  _listen();
  // 5. Load or set up the company.
  game.start();
  // 6.–7. The last lines of the saved log, oldest first so the newest ends on
  // top; only then the new ones, so none is shown twice.
  const size_t n = game.logs.size();
  for (size_t i = n > LOG_REPLAY ? n - LOG_REPLAY : 0; i < n; ++i)
    map_side->_on_log(qs(game.logs[i]));
  listening_.push_back(game.log_added.listen([this](const std::string& text) {
    map_side->_on_log(qs(text));
    frames.wake();
  }));
  // 8.–9.
  update_hud();
  show_page(QStringLiteral("map"));
  // 10. The one question to the update site; its answer comes later. It is
  // sent a second after the first frame is on the screen (or three seconds
  // after this, should no frame come): readying the network, its threads and
  // its TLS library would otherwise take from the game's first seconds, and
  // the game never waits for the answer anyway.
  update_checker = new UpdateChecker(this);
  connect(update_checker, &UpdateChecker::update_available, this, &MainScreen::show_update);
  QTimer::singleShot(3 * UPDATE_CHECK_DELAY_MS, this, &MainScreen::_start_update_check);

  connect(qApp, &QGuiApplication::applicationStateChanged, this, &MainScreen::on_application_state);
  connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { save_now(); });
  qApp->installEventFilter(this);
}

MainScreen::~MainScreen() {
  frames.stop();
}

void MainScreen::_listen() {
  listening_.push_back(game.changed.listen([this] {
    mark_dirty();
    frames.wake();
  }));
  listening_.push_back(game.ticked.listen([this] { update_hud(); }));
  listening_.push_back(game.say.listen([this](const std::vector<DialogueLine>& lines) {
    dialog->push(lines);
    frames.wake();
  }));
  listening_.push_back(
      game.toast.listen([this](const std::string& text) { show_toast(qs(text)); }));
  listening_.push_back(game.notify.listen([this](const DialogueLine& line) {
    notices->push(line);
    frames.wake();
  }));
  // The clock runs under a dialog: a ledger open at midnight shows the day
  // just settled.
  listening_.push_back(game.settled.listen([this](const ClosedDay&) {
    if (!ledger_ || ledger_->is_closing()) return;
    ledger_->close_dialog();
    show_ledger();
  }));
}

// ---- frame loop and lifecycle ----

void MainScreen::step_frame(double dt) {
  game.update(dt);
  dialog->step_frame(dt);
  toast_label->step(dt);
  notices->step(dt);
  if (_dirty && !_rebuild_waits()) {
    _dirty = false;
    refresh_lists();
  }
  map_view->step_frame();
}

bool MainScreen::animating() const {
  const bool clock_runs = game.started && !game.dialog_open && game.speed > 0;
  return clock_runs || dialog->animating() || toast_label->animating() || notices->animating() ||
         _dirty || map_view->settling();
}

bool MainScreen::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      if (watched->isWindowType() && watched == window()->windowHandle())
        _note_press(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
      frames.wake();
      break;
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::Wheel:
    case QEvent::NativeGesture:
    case QEvent::KeyPress:
    case QEvent::KeyRelease: frames.wake(); break;
    default: break;
  }
  return QWidget::eventFilter(watched, event);
}

void MainScreen::on_application_state(Qt::ApplicationState state) {
  const bool leaving = state != Qt::ApplicationActive && app_state_ == Qt::ApplicationActive;
  app_state_ = state;
  app_away_ = state == Qt::ApplicationSuspended || state == Qt::ApplicationHidden ||
              (state == Qt::ApplicationInactive && inactive_pauses);
  // A phone may end the process from here on without another word; a
  // desktop window that lost the focus is as likely to be closed next.
  const bool gone = _update_away();
  if (leaving || gone) save_now();
}

bool MainScreen::_update_away() {
  return frames.set_away(app_away_ || minimised_ || hidden_);
}

void MainScreen::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange) return;
  minimised_ = windowState().testFlag(Qt::WindowMinimized);
  if (_update_away()) save_now();
}

void MainScreen::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  hidden_ = true;
  // A window being closed has saved already.
  if (_update_away() && !closing_) save_now();
}

void MainScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  hidden_ = false;
  closing_ = false;
  _update_away();
}

bool MainScreen::save_now() {
  if (!game.started) return true;
  if (game.save_game()) return true;
  qWarning("the game could not be saved to %s", game.save_path.c_str());
  return false;
}

void MainScreen::closeEvent(QCloseEvent* event) {
  closing_ = true;
  save_now();
  event->accept();
}

void MainScreen::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_1:
    case Qt::Key_2:
    case Qt::Key_3:
    case Qt::Key_4: status_bar->pick_speed(event->key() - Qt::Key_1); break;
    case Qt::Key_Space: status_bar->toggle_pause(); break;
    case Qt::Key_Escape:
      if (OverlayDialog* top = OverlayDialog::top(this)) top->close_dialog();
      break;
    case Qt::Key_Back:
      // Back closes the topmost dialog; on the bare screen it leaves the game
      // (closing saves).
      if (OverlayDialog* top = OverlayDialog::top(this)) {
        top->close_dialog();
      } else {
        if (!isWindow()) save_now();  // a window saves in its own closeEvent
        window()->close();
      }
      break;
    default: QWidget::keyPressEvent(event); return;
  }
  event->accept();
}

// ---- building ----

void MainScreen::_make_theme() {
  theme.set_font(this, 24);
  QPalette pal = palette();
  pal.setColor(QPalette::WindowText, C_TEXT);
  pal.setColor(QPalette::Text, C_TEXT);
  pal.setColor(QPalette::ButtonText, C_TEXT);
  setPalette(pal);
}

void MainScreen::_build() {
  // Layer 1, the background, is this widget's own paint.
  // Layer 2: status bar, pages, tab bar, without gaps.
  column_ = new QWidget(this);
  auto* col = new QVBoxLayout(column_);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  status_bar = new StatusBar(game, make);
  connect(status_bar, &StatusBar::speed_set, this, [this] {
    update_hud();
    frames.wake();
  });
  connect(status_bar, &StatusBar::money_tapped, this, &MainScreen::show_ledger);
  col->addWidget(status_bar);
  page_area_ = new QStackedWidget(column_);
  pages[QStringLiteral("map")] = _build_map_page();
  page_area_->addWidget(pages[QStringLiteral("map")]);
  col->addWidget(page_area_, 1);
  col->addWidget(_build_tabs());

  // Layer 3, the toast.
  toast_label = new Toast(theme, this);

  // Layer 4, the notice area, over the toast: what the company's people say
  // stays five seconds and names who said it, the toast's short answer is
  // gone in two and a half. Touches pass through to the map beneath.
  notices = new NoticeStack(make, this);
  connect(notices, &NoticeStack::cards_changed, this, &MainScreen::_place_layers);

  // The dialogue box, last, over everything.
  dialog = new DialogueBox(game, this);
}

QWidget* MainScreen::_build_tabs() {
  auto* bar = new Panel(theme, box(Qt::white, 0, 8));
  auto* row = make.row(8);
  bar->setLayout(row);
  for (const PageRow& t : PAGES) {
    const QString name = QString::fromUtf8(t.name);
    Button* b = make.button(
        QString::fromUtf8(t.tab), [this, name] { show_page(name); }, 26);
    theme.set_min_size(b, {0, 80});
    // Four equal shares of the width.
    b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    set_accessible_role(b, QAccessible::PageTab);
    row->addWidget(b, 1);
    tab_buttons[name] = b;
  }
  return bar;
}

QWidget* MainScreen::_build_map_page() {
  auto* page = new QWidget();
  map_box = new QBoxLayout(QBoxLayout::TopToBottom, page);
  map_box->setContentsMargins(0, 0, 0, 0);
  map_box->setSpacing(0);

  map_view = new MapView(game);
  set_accessible_role(map_view, QAccessible::Graphic);
  map_view->setAccessibleName(QStringLiteral("지도"));
  // Their sizes come from the shares alone (3.2 : 1 or 1.15 : 1).
  map_view->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  connect(map_view, &MapView::bus_selected, this, [this](int) { map_side->_update_bus_info(); });
  connect(map_view, &MapView::wants_frames, this, [this] { frames.wake(); });
  connect(map_view, &MapView::district_tapped, this,
          [this](const QString& d) { ask_unlock(this, game, d, toaster()); });

  map_side = new MapSide(game, make, [this] { return map_view->selected; });
  map_side->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);

  map_box->addWidget(map_view, 320);
  map_box->addWidget(map_side, 100);
  return page;
}

QWidget* MainScreen::page(const QString& name) {
  if (QWidget* built = pages.value(name)) return built;
  const auto row = std::find_if(PAGES.begin(), PAGES.end(), [&](const PageRow& r) {
    return name == QString::fromUtf8(r.name);
  });
  if (row == PAGES.end() || !row->make) return nullptr;
  ListPage* made = row->make(*this);
  pages[name] = made;
  page_area_->addWidget(made);
  QWidget* holder = made->margin_holder();
  list_margins.push_back(holder);
  theme.set_margins(holder, QMarginsF(list_margin, 14, list_margin, 14));
  return made;
}

ListPage* MainScreen::list_page(const QString& name) const {
  return qobject_cast<ListPage*>(pages.value(name));
}

// ---- layout ----

void MainScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  _on_resized();
  frames.wake();
}

void MainScreen::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), C_BG);
  if (!update_check_timed_) {
    update_check_timed_ = true;
    QTimer::singleShot(UPDATE_CHECK_DELAY_MS, this, &MainScreen::_start_update_check);
  }
}

void MainScreen::_start_update_check() {
  if (update_check_started_) return;
  update_check_started_ = true;
  update_checker->start();
}

void MainScreen::_on_resized() {
  const double W = width(), H = height();
  if (W <= 0 || H <= 0) return;
  const double s = scale_for(W, H);
  if (theme.set_scale(s)) {
    theme.apply(this);
    map_view->set_scale(s);
    dialog->set_scale(s);
    for (OverlayDialog* d : OverlayDialog::open_dialogs(this)) d->relayout();
    // The lists were measured at the old scale; the next frame builds them anew.
    _dirty = true;
  }
  const double w = W / s;  // layout px
  // The ratio is the same in either unit; the window's own pixels decide it
  // without rounding.
  landscape = W > H * 1.05;
  map_box->setDirection(landscape ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
  map_box->setStretchFactor(map_view, landscape ? 115 : 320);
  map_box->setStretchFactor(map_side, 100);

  list_margin = static_cast<int>(std::max(14.0, std::trunc((w - LIST_MAX_W) / 2)));
  for (QWidget* holder : list_margins)
    theme.set_margins(holder, QMarginsF(list_margin, 14, list_margin, 14));
  notice_inset = std::max(12.0, (w - NOTICE_MAX_W) / 2);
  dialogue_inset = std::max(12.0, (w - DIALOG_MAX_W) / 2);
  dialog->set_side_insets(dialogue_inset, dialogue_inset);
  _place_layers();
}

void MainScreen::_place_layers() {
  const double s = theme.scale();
  const int W = width(), H = height();
  column_->setGeometry(rect());
  dialog->setGeometry(rect());

  // The toast: 660 wide (less on a narrow screen), its bottom 130 above the
  // window's bottom; 60 tall, taller only when its text needs two lines.
  const int tw = static_cast<int>(std::min(660.0 * s, W - 24.0 * s));
  const int th = std::max(theme.ipx(60), toast_label->heightForWidth(tw));
  const int bottom = H - theme.ipx(130);
  const int hud_h = status_bar->hasHeightForWidth() ? status_bar->heightForWidth(W)
                                                    : status_bar->sizeHint().height();
  QRect toast((W - tw) / 2, bottom - th, tw, th);
  if (_toast_clear_of && _toast_clear_of->isVisible()) {
    const QRect control(_toast_clear_of->mapTo(this, QPoint(0, 0)), _toast_clear_of->size());
    toast = Toast::clear_of(toast, control, QRect(0, hud_h, W, H - hud_h), theme.ipx(16));
  }
  toast_label->setGeometry(toast);

  // The notice area: from 420 to 108 above the bottom, and higher when its
  // cards need more room (three long remarks on a narrow phone), though never
  // over the status bar.
  const int inset = theme.ipx(notice_inset);
  const int area_w = W - 2 * inset;
  const int bottom_edge = H - theme.ipx(108);
  const int need = notices->needed_height(area_w);
  const int top = std::max(std::min(H - theme.ipx(420), bottom_edge - need), hud_h);
  notices->setGeometry(inset, top, area_w, bottom_edge - top);
}

// ---- refreshing ----

void MainScreen::mark_dirty() {
  _dirty = true;
  update_hud();
}

bool MainScreen::_rebuild_waits() const {
  // An open option list or a finger still down on a list page would lose its
  // choice or its tap if the widgets under it were rebuilt now.
  if (QApplication::activePopupWidget()) return true;
  return current != QStringLiteral("map") && QGuiApplication::mouseButtons() != Qt::NoButton;
}

void MainScreen::refresh_lists() {
  ++rebuilds;
  if (ListPage* list = list_page(current))
    list->rebuild();
  else
    map_side->_update_bus_info();
}

void MainScreen::show_page(const QString& name) {
  QWidget* shown = page(name);
  if (!shown) return;
  current = name;
  page_area_->setCurrentWidget(shown);
  frames.wake();
  for (auto it = tab_buttons.begin(); it != tab_buttons.end(); ++it) {
    const Look look = box(it.key() == name ? C_ACCENT : C_SECONDARY, 12, 12);
    it.value()->set_look(Button::normal, look);
    it.value()->set_look(Button::hover, look);
    set_accessible_selected(it.value(), it.key() == name);
  }
  refresh_lists();
}

void MainScreen::update_hud() {
  status_bar->refresh();
  if (current == QStringLiteral("map")) map_side->_update_bus_info();
}

// ---- toast, dialogs ----

void MainScreen::_note_press(QPoint global) {
  QWidget* at = window()->childAt(window()->mapFromGlobal(global));
  // The control pressed: a button or a list, not a part of what it shows.
  while (at && !qobject_cast<QAbstractButton*>(at) && !qobject_cast<QComboBox*>(at))
    at = at->parentWidget();
  _pressed_control = at;
}

void MainScreen::show_toast(const QString& text) {
  // The answer to a press lies beside the control that was pressed.
  _toast_clear_of = _pressed_control;
  toast_label->say(text);
  _place_layers();
  toast_label->show();
  frames.wake();
}

void MainScreen::show_ledger() {
  ledger_ = ui::show_ledger(this, game, make);
}

void MainScreen::show_update(const UpdateInfo& info) {
  OverlayDialog::confirm(
      this, update_dialog_title(), update_dialog_message(info), update_confirm_text(),
      update_cancel_text(),
      [this, info] { open_update(info, [this](const QString& t) { show_toast(t); }); },
      QSizeF(640, 320));
  frames.wake();
}

}  // namespace nw::ui

// Compiled here rather than with the other controls, so that only what uses the
// main screen needs its pages.
#include "moc_main_screen.cpp"
