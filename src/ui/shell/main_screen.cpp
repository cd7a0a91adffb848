#include "game.h"

#include "shell/main_screen.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <memory>

#include "basic/fit_row.h"
#include "basic/overlay_dialog.h"
#include "basic/tap.h"
#include "common/ui_text.h"
#include "data.h"
#include "dialogs/district_dialog.h"
#include "dialogue/dialogue_box.h"
#include "ledger/ledger_dialog.h"
#include "map/map_view.h"
#include "pages/contracts_page.h"
#include "pages/fleet_page.h"
#include "pages/map_side.h"
#include "pages/staff_page.h"
#include "portrait/portrait.h"
#include "update/update_checker.h"

namespace nw::ui {

namespace {

const QColor MONEY_OK{0xff, 0xd5, 0x4f};
const QColor MONEY_LOW{0xef, 0x53, 0x50};
const QColor REP_TEXT{0xb2, 0xdf, 0xdb};
const QColor SPEED_ON{0xff, 0x98, 0x00};
const QColor TOAST_FILL{0x1a, 0x1a, 0x1a};

const std::array<const char*, 4> SPEED_LABELS{"정지", "1배", "2배", "4배"};

struct Tab {
  const char* page;
  const char* label;
};
const std::array<Tab, 4> TABS{
    {{"map", "지도"}, {"contracts", "계약"}, {"fleet", "차량"}, {"staff", "직원"}}};

// The speed button that shows a speed: 0, 1, 2 and 4 have their own; any
// other speed (none of the buttons sets it) shows as "1배".
int speed_index(int speed) {
  switch (speed) {
    case 0: return 0;
    case 2: return 2;
    case 4: return 3;
    default: return 1;
  }
}

// Removes a widget from its list and destroys it now; for widgets that are
// never the source of the event being handled (log lines, notice cards).
void destroy_now(QLayout* list, QWidget* w) {
  list->removeWidget(w);
  delete w;
}

}  // namespace

MainScreen::MainScreen(Game& g, QWidget* parent) : QWidget(parent), game(g) {
  auto elapsed = std::make_shared<QElapsedTimer>();
  elapsed->start();
  clock_ns = [elapsed] { return elapsed->nsecsElapsed(); };
  theme.attach(this);
  setFocusPolicy(Qt::StrongFocus);

  // 1.–2. Theme, then every widget.
  _make_theme();
  _build();
  // 3. The orientation rule, once now and at every resize (resizeEvent).
  _on_resized();
  // 4. The game's events, before `start` so its first `changed` and the
  // opening talk arrive here.
  changed_id_ = game.changed.connect([this] {
    _mark_dirty();
    wake_frames();
  });
  ticked_id_ = game.ticked.connect([this] { _update_hud(); });
  say_id_ = game.say.connect([this](const std::vector<DialogueLine>& lines) {
    dialog->push(lines);
    wake_frames();
  });
  toast_id_ = game.toast.connect([this](const std::string& text) { _toast(qs(text)); });
  notify_id_ = game.notify.connect([this](const DialogueLine& line) { _notice(line); });
  // The clock runs under a dialog: a ledger open at midnight shows the day
  // just settled.
  settled_id_ = game.settled.connect([this](const ClosedDay&) {
    if (!ledger_ || ledger_->is_closing()) return;
    ledger_->close_dialog();
    _show_ledger();
  });
  // 5. Load or set up the company.
  game.start();
  // 6.–7. The last lines of the saved log, oldest first so the newest ends on
  // top; only then the new ones, so none is shown twice.
  const size_t n = game.logs.size();
  for (size_t i = n > LOG_REPLAY ? n - LOG_REPLAY : 0; i < n; ++i)
    map_side->_on_log(qs(game.logs[i]));
  log_id_ = game.log_added.connect([this](const std::string& text) {
    map_side->_on_log(qs(text));
    wake_frames();
  });
  // 8.–9.
  _update_hud();
  _show_page(QStringLiteral("map"));
  // 10. The one question to the update site; its answer comes later. It is
  // sent a second after the first frame is on the screen (or three seconds
  // after this, should no frame come): readying the network, its threads and
  // its TLS library would otherwise take from the game's first seconds, and
  // the game never waits for the answer anyway.
  update_checker = new UpdateChecker(this);
  connect(update_checker, &UpdateChecker::update_available, this, &MainScreen::_show_update);
  QTimer::singleShot(3 * UPDATE_CHECK_DELAY_MS, this, &MainScreen::_start_update_check);

  frame_timer_.setTimerType(Qt::PreciseTimer);
  frame_timer_.setInterval(FRAME_MS);
  connect(&frame_timer_, &QTimer::timeout, this, &MainScreen::_frame);
  connect(qApp, &QGuiApplication::applicationStateChanged, this, &MainScreen::on_application_state);
  connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { save_now(); });
  qApp->installEventFilter(this);
}

MainScreen::~MainScreen() {
  frame_timer_.stop();
  game.changed.disconnect(changed_id_);
  game.ticked.disconnect(ticked_id_);
  game.say.disconnect(say_id_);
  game.toast.disconnect(toast_id_);
  game.notify.disconnect(notify_id_);
  game.log_added.disconnect(log_id_);
  game.settled.disconnect(settled_id_);
}

// ---- frame loop and lifecycle ----

void MainScreen::step_frame(double dt) {
  game.update(dt);
  dialog->step_frame(dt);
  if (_toast_t > 0) {
    _toast_t -= dt;
    toast_label->set_opacity(std::clamp(_toast_t, 0.0, 1.0));
    toast_label->setVisible(_toast_t > 0);
  }
  _step_notices(dt);
  if (_dirty && !_rebuild_waits()) {
    _dirty = false;
    _refresh_lists();
  }
  map_view->step_frame();
}

void MainScreen::start_frames() {
  frames_wanted_ = true;
  if (suspended_) return;
  last_ns_ = clock_ns();
  frame_timer_.start();
}

void MainScreen::stop_frames() {
  frames_wanted_ = false;
  frame_timer_.stop();
}

bool MainScreen::frames_running() const {
  return frames_wanted_ && !suspended_;
}

void MainScreen::_frame() {
  const qint64 now = clock_ns();
  const double dt = static_cast<double>(now - last_ns_) / 1e9;
  last_ns_ = now;
  last_frame_dt = std::clamp(dt, 0.0, MAX_FRAME_DT);
  step_frame(last_frame_dt);
  if (!_animating()) frame_timer_.stop();
}

bool MainScreen::_animating() const {
  const bool clock_runs = game.started && !game.dialog_open && game.speed > 0;
  return clock_runs || dialog->animating() || _toast_t > 0 || !notices_.empty() || _dirty ||
         map_view->settling();
}

void MainScreen::wake_frames() {
  if (!frames_running() || frame_timer_.isActive()) return;
  last_ns_ = clock_ns();
  frame_timer_.start();
}

bool MainScreen::frames_asleep() const {
  return frames_running() && !frame_timer_.isActive();
}

bool MainScreen::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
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
    case QEvent::KeyRelease: wake_frames(); break;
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
  const bool away = app_away_ || minimised_ || hidden_;
  if (away) frame_timer_.stop();
  if (away == suspended_) return false;
  suspended_ = away;
  // The clock starts afresh: time out of sight is not the company's.
  if (!away && frames_wanted_) {
    last_ns_ = clock_ns();
    frame_timer_.start();
  }
  return away;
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
    case Qt::Key_4: _set_speed(event->key() - Qt::Key_1); break;
    case Qt::Key_Space: _toggle_pause(); break;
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

void MainScreen::_toggle_pause() {
  if (game.speed > 0) {
    paused_speed_ = game.speed;
    _set_speed(0);
  } else {
    _set_speed(speed_index(paused_speed_));
  }
}

// ---- theme and widget makers ----

void MainScreen::_make_theme() {
  theme.set_font(this, 24);
  QPalette pal = palette();
  pal.setColor(QPalette::WindowText, C_TEXT);
  pal.setColor(QPalette::Text, C_TEXT);
  pal.setColor(QPalette::ButtonText, C_TEXT);
  setPalette(pal);
}

// ---- building ----

void MainScreen::_build() {
  // Layer 1, the background, is this widget's own paint.
  // Layer 2: status bar, pages, tab bar, without gaps.
  column_ = new QWidget(this);
  auto* col = new QVBoxLayout(column_);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  hud_ = _build_hud();
  col->addWidget(hud_);
  page_area_ = new QStackedWidget(column_);
  pages[QStringLiteral("map")] = _build_map_page();
  page_area_->addWidget(pages[QStringLiteral("map")]);
  col->addWidget(page_area_, 1);
  col->addWidget(_build_tabs());

  // Layer 3, the toast.
  toast_label = new Label(theme, QString(), this);
  theme.set_font(toast_label, 24);
  toast_label->set_color(Qt::white);
  toast_label->set_wrap(true);
  toast_label->setAlignment(Qt::AlignCenter);
  toast_label->set_background(box(with_alpha(TOAST_FILL, 0.85), 24, 12));
  toast_label->setAttribute(Qt::WA_TransparentForMouseEvents);
  toast_label->hide();

  // Layer 4, the notice area, over the toast: what the company's people say
  // stays five seconds and names who said it, the toast's short answer is
  // gone in two and a half. Touches pass through to the map beneath.
  notice_area = new QWidget(this);
  notice_area->setAttribute(Qt::WA_TransparentForMouseEvents);
  notice_box = new QVBoxLayout(notice_area);
  theme.set_margins(notice_box, QMarginsF());
  theme.set_spacing(notice_box, 8);
  notice_box->addStretch(1);  // cards sit at the bottom and grow upward

  // The dialogue box, last, over everything.
  dialog = new DialogueBox(game, this);
}

QWidget* MainScreen::_build_hud() {
  Look look = box(C_HUD, 0, 12);
  look.pad.setTop(18);
  auto* hud = new Panel(theme, look);
  auto* rows = make.column(6);
  hud->setLayout(rows);

  // Each row keeps its left and right parts on one line while they fit; on a
  // narrow phone the right part moves under the left one, so no figure is
  // ever cut short.
  auto* top = new FitRow(FitRow::spread);
  theme.set_margins(top, QMarginsF());
  theme.set_spacing(top, 10);
  hud_time = make.label(QString(), 26, Qt::white, true);
  hud_money = make.label(QString(), 28, MONEY_OK, true);
  // A figure of the status bar is never broken: its row moves it instead.
  hud_time->set_wrap_when_narrow(false);
  hud_money->set_wrap_when_narrow(false);
  top->addWidget(hud_time);
  top->addWidget(hud_money);
  // The money opens the books; it keeps the look of a figure.
  hud_money->setCursor(Qt::PointingHandCursor);
  on_tap(hud, hud_money, [this] { _show_ledger(); });
  rows->addLayout(top);

  auto* bottom = new FitRow(FitRow::spread);
  theme.set_margins(bottom, QMarginsF());
  theme.set_spacing(bottom, 8);
  hud_rep = make.label(QString(), 22, REP_TEXT);
  hud_rep->set_wrap_when_narrow(false);
  bottom->addWidget(hud_rep);
  auto* controls = new QWidget();
  QHBoxLayout* buttons = make.row(8);
  controls->setLayout(buttons);
  for (int i = 0; i < 4; ++i) {
    speed_buttons[static_cast<size_t>(i)] = make.button(
        QString::fromUtf8(SPEED_LABELS[static_cast<size_t>(i)]), [this, i] { _set_speed(i); }, 20);
    theme.set_min_size(speed_buttons[static_cast<size_t>(i)], {72, 48});
    buttons->addWidget(speed_buttons[static_cast<size_t>(i)]);
  }
  help_button = make.button(
      QStringLiteral("?"), [this] { game.help(); }, 24, C_GREEN);
  theme.set_min_size(help_button, {56, 48});
  buttons->addWidget(help_button);
  bottom->addWidget(controls);
  rows->addLayout(bottom);
  return hud;
}

QWidget* MainScreen::_build_tabs() {
  auto* bar = new Panel(theme, box(Qt::white, 0, 8));
  auto* row = make.row(8);
  bar->setLayout(row);
  for (const Tab& t : TABS) {
    const QString page = QString::fromUtf8(t.page);
    Button* b = make.button(
        QString::fromUtf8(t.label), [this, page] { _show_page(page); }, 26);
    theme.set_min_size(b, {0, 80});
    // Four equal shares of the width.
    b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    row->addWidget(b, 1);
    tab_buttons[page] = b;
  }
  return bar;
}

QWidget* MainScreen::_build_map_page() {
  auto* page = new QWidget();
  map_box = new QBoxLayout(QBoxLayout::TopToBottom, page);
  map_box->setContentsMargins(0, 0, 0, 0);
  map_box->setSpacing(0);

  map_view = new MapView(game);
  // Their sizes come from the shares alone (3.2 : 1 or 1.15 : 1).
  map_view->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  connect(map_view, &MapView::bus_selected, this, [this](int) { map_side->_update_bus_info(); });
  connect(map_view, &MapView::wants_frames, this, &MainScreen::wake_frames);
  connect(map_view, &MapView::district_tapped, this,
          [this](const QString& d) { ask_unlock(this, game, d); });

  map_side = new MapSide(game, make, [this] { return map_view->selected; });
  map_side->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);

  map_box->addWidget(map_view, 320);
  map_box->addWidget(map_side, 100);
  return page;
}

void MainScreen::_add_list_page(const QString& name, ListPage* page) {
  pages[name] = page;
  page_area_->addWidget(page);
  QWidget* holder = page->margin_holder();
  list_margins.push_back(holder);
  theme.set_margins(holder, QMarginsF(list_margin, 14, list_margin, 14));
}

ContractsPage* MainScreen::contracts_page() {
  if (!contracts_page_) {
    contracts_page_ = new ContractsPage(game, make);
    _add_list_page(QStringLiteral("contracts"), contracts_page_);
  }
  return contracts_page_;
}

FleetPage* MainScreen::fleet_page() {
  if (!fleet_page_) {
    fleet_page_ = new FleetPage(game, make);
    _add_list_page(QStringLiteral("fleet"), fleet_page_);
  }
  return fleet_page_;
}

StaffPage* MainScreen::staff_page() {
  if (!staff_page_) {
    staff_page_ = new StaffPage(game, make, [this](const QString& t) { _toast(t); });
    _add_list_page(QStringLiteral("staff"), staff_page_);
  }
  return staff_page_;
}

QWidget* MainScreen::_page(const QString& name) {
  if (name == QStringLiteral("contracts")) return contracts_page();
  if (name == QStringLiteral("fleet")) return fleet_page();
  if (name == QStringLiteral("staff")) return staff_page();
  return pages.value(name);
}

ListPage* MainScreen::list_page(const QString& name) const {
  return qobject_cast<ListPage*>(pages.value(name));
}

// ---- layout ----

void MainScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  _on_resized();
  wake_frames();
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
  toast_label->setGeometry((W - tw) / 2, bottom - th, tw, th);

  // The notice area: from 420 to 108 above the bottom, and higher when its
  // cards need more room (three long remarks on a narrow phone), though never
  // over the status bar.
  const int inset = theme.ipx(notice_inset);
  const int area_w = W - 2 * inset;
  const int bottom_edge = H - theme.ipx(108);
  const int need = notice_box->totalHeightForWidth(area_w);
  const int hud_h = hud_->hasHeightForWidth() ? hud_->heightForWidth(W) : hud_->sizeHint().height();
  const int top = std::max(std::min(H - theme.ipx(420), bottom_edge - need), hud_h);
  notice_area->setGeometry(inset, top, area_w, bottom_edge - top);
}

// ---- refreshing ----

void MainScreen::_mark_dirty() {
  _dirty = true;
  _update_hud();
}

bool MainScreen::_rebuild_waits() const {
  // An open option list or a finger still down on a list page would lose its
  // choice or its tap if the widgets under it were rebuilt now.
  if (QApplication::activePopupWidget()) return true;
  return current != QStringLiteral("map") && QGuiApplication::mouseButtons() != Qt::NoButton;
}

void MainScreen::_refresh_lists() {
  ++rebuilds;
  if (ListPage* page = list_page(current))
    page->rebuild();
  else
    map_side->_update_bus_info();
}

void MainScreen::_show_page(const QString& name) {
  QWidget* page = _page(name);
  if (!page) return;
  current = name;
  page_area_->setCurrentWidget(page);
  wake_frames();
  for (auto it = tab_buttons.begin(); it != tab_buttons.end(); ++it) {
    const Look look = box(it.key() == name ? C_ACCENT : C_SECONDARY, 12, 12);
    it.value()->set_look(Button::normal, look);
    it.value()->set_look(Button::hover, look);
  }
  _refresh_lists();
}

void MainScreen::_update_hud() {
  hud_time->setText(QString::asprintf("%d일차 (%s) %s", game.day,
                                      qs(weekday_name(game.day)).toUtf8().constData(),
                                      fmt_time(game.minute).c_str()));
  hud_money->setText(qs(fmt_money(game.money)));
  hud_money->set_color(game.money >= 0 ? MONEY_OK : MONEY_LOW);
  hud_rep->setText(QString::asprintf(
      "평판 %lld · 버스 %d · 계약 %d", static_cast<long long>(trunc_whole(game.reputation)),
      static_cast<int>(game.buses.size()), static_cast<int>(game.contracts.size())));
  const int lit = speed_index(game.speed);
  for (int i = 0; i < 4; ++i) {
    // Unlit buttons take the body text's slate.
    const Look look = box(i == lit ? SPEED_ON : C_WRAP, 10, 8);
    speed_buttons[static_cast<size_t>(i)]->set_look(Button::normal, look);
    speed_buttons[static_cast<size_t>(i)]->set_look(Button::hover, look);
  }
  if (current == QStringLiteral("map")) map_side->_update_bus_info();
}

void MainScreen::_set_speed(int i) {
  i = std::clamp(i, 0, 3);
  game.set_speed(i < 3 ? i : 4);
  _update_hud();
  wake_frames();
}

// ---- toast, notices, log ----

void MainScreen::_toast(const QString& text) {
  toast_label->setText(text);
  _toast_t = TOAST_SEC;
  toast_label->set_opacity(1.0);
  _place_layers();
  toast_label->show();
  wake_frames();
}

void MainScreen::_notice(const DialogueLine& line) {
  const Person who = line.who ? *line.who : Person{};
  const bool alarm = line.expr == "angry" || line.expr == "surprised";
  auto* card = new Panel(theme, box(with_alpha(QColor(0xff, 0xfc, 0xf5), 0.96), 14, 10));
  card->set_accent(alarm ? C_WARN : C_SECONDARY, 6);
  card->set_shadow(QColor(0, 0, 0, 64), 5);
  card->setAttribute(Qt::WA_TransparentForMouseEvents);
  QHBoxLayout* row = make.row(10);
  card->setLayout(row);
  row->addWidget(
      make.portrait(who, 64, line.expr.empty() ? QStringLiteral("normal") : qs(line.expr)), 0,
      Qt::AlignVCenter);
  QVBoxLayout* col = make.column(2);
  col->addWidget(make.label(qs(who.name), 18, C_TITLE, true));
  col->addWidget(make.wrap(qs(line.text), 20, C_TEXT));
  row->addLayout(col, 1);
  notice_box->addWidget(card);
  card->show();
  notices_.push_back(Notice{card, 0.0, false, {}});
  wake_frames();
  while (notices_.size() > static_cast<size_t>(NOTICE_MAX)) {
    // The oldest goes at once, without its fade; the others keep their time.
    if (notices_.front().card) destroy_now(notice_box, notices_.front().card);
    notices_.erase(notices_.begin());
  }
  _place_layers();
}

void MainScreen::_step_notices(double dt) {
  for (auto it = notices_.begin(); it != notices_.end();) {
    Notice& n = *it;
    n.age += dt;
    if (!n.card || n.age >= NOTICE_SEC + NOTICE_FADE) {
      if (n.card) destroy_now(notice_box, n.card);
      it = notices_.erase(it);
      _place_layers();
      continue;
    }
    if (n.age > NOTICE_SEC) {
      if (!n.fading) {
        // Fade a picture of the card: its portrait and texts cannot take an
        // opacity of their own without an offscreen effect every frame.
        n.fading = true;
        n.picture = n.card->grab();
        n.card->setFixedSize(n.card->size());
        for (QWidget* child : n.card->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
          child->hide();
      }
      n.card->set_snapshot(n.picture, 1.0 - (n.age - NOTICE_SEC) / NOTICE_FADE);
    }
    ++it;
  }
}

QList<Panel*> MainScreen::notice_cards() const {
  QList<Panel*> out;
  for (const Notice& n : notices_)
    if (n.card) out.push_back(n.card);
  return out;
}

QList<double> MainScreen::notice_ages() const {
  QList<double> out;
  for (const Notice& n : notices_)
    if (n.card) out.push_back(n.age);
  return out;
}

void MainScreen::_show_ledger() {
  ledger_ = show_ledger(this, game, make);
}

void MainScreen::_show_update(const UpdateInfo& info) {
  OverlayDialog::confirm(
      this, update_dialog_title(), update_dialog_message(info), update_confirm_text(),
      update_cancel_text(),
      [this, info] { open_update(info, [this](const QString& t) { _toast(t); }); },
      QSizeF(640, 320));
  wake_frames();
}

}  // namespace nw::ui

// Compiled here rather than with the other controls, so that only what uses the
// main screen needs its pages.
#include "moc_main_screen.cpp"
