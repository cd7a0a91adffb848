#include "game.h"

#include "main_screen.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <memory>

#include "data.h"
#include "dialogue_box.h"
#include "map_view.h"
#include "overlay_dialog.h"
#include "portrait.h"
#include "update_checker.h"

namespace nw::ui {

namespace {

QString qs(const std::string& s) {
  return QString::fromStdString(s);
}
QString qs(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

const QColor MONEY_OK{0xff, 0xd5, 0x4f};
const QColor MONEY_LOW{0xef, 0x53, 0x50};
const QColor REP_TEXT{0xb2, 0xdf, 0xdb};
const QColor SPEED_ON{0xff, 0x98, 0x00};
const QColor SPEED_OFF{0x45, 0x5a, 0x64};
const QColor HELP_GREEN{0x43, 0xa0, 0x47};
const QColor HEADER_TEXT{0x37, 0x47, 0x4f};
const QColor INFO_FILL{0xff, 0xfd, 0xe7};
const QColor LOG_TEXT{0x54, 0x6e, 0x7a};
const QColor NOTICE_NAME{0x15, 0x65, 0xc0};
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
  changed_id_ = game.changed.connect([this] { _mark_dirty(); });
  ticked_id_ = game.ticked.connect([this] { _update_hud(); });
  say_id_ =
      game.say.connect([this](const std::vector<DialogueLine>& lines) { dialog->push(lines); });
  toast_id_ = game.toast.connect([this](const std::string& text) { _toast(qs(text)); });
  notify_id_ = game.notify.connect([this](const DialogueLine& line) { _notice(line); });
  // 5. Load or set up the company.
  game.start();
  // 6.–7. The last lines of the saved log, oldest first so the newest ends on
  // top; only then the new ones, so none is shown twice.
  const size_t n = game.logs.size();
  for (size_t i = n > LOG_REPLAY ? n - LOG_REPLAY : 0; i < n; ++i) _on_log(qs(game.logs[i]));
  log_id_ = game.log_added.connect([this](const std::string& text) { _on_log(qs(text)); });
  // 8.–9.
  _update_hud();
  _show_page(QStringLiteral("map"));
  // 10. The one question to the update site; its answer comes later. It is
  // sent once the first frame is on the screen (or after a second at most):
  // readying the network and its TLS library would otherwise hold up the
  // game's first picture, and the game never waits for the answer anyway.
  update_checker = new UpdateChecker(this);
  connect(update_checker, &UpdateChecker::update_available, this, &MainScreen::_show_update);
  QTimer::singleShot(1000, this, &MainScreen::_start_update_check);

  frame_timer_.setTimerType(Qt::PreciseTimer);
  frame_timer_.setInterval(FRAME_MS);
  connect(&frame_timer_, &QTimer::timeout, this, &MainScreen::_frame);
  connect(qApp, &QGuiApplication::applicationStateChanged, this, &MainScreen::on_application_state);
  connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { save_now(); });
}

MainScreen::~MainScreen() {
  frame_timer_.stop();
  game.changed.disconnect(changed_id_);
  game.ticked.disconnect(ticked_id_);
  game.say.disconnect(say_id_);
  game.toast.disconnect(toast_id_);
  game.notify.disconnect(notify_id_);
  game.log_added.disconnect(log_id_);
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
  return frame_timer_.isActive();
}

void MainScreen::_frame() {
  const qint64 now = clock_ns();
  const double dt = static_cast<double>(now - last_ns_) / 1e9;
  last_ns_ = now;
  last_frame_dt = std::clamp(dt, 0.0, MAX_FRAME_DT);
  step_frame(last_frame_dt);
}

void MainScreen::on_application_state(Qt::ApplicationState state) {
  if (state == Qt::ApplicationActive) {
    if (!suspended_) return;
    suspended_ = false;
    // The clock starts afresh: time in the background is not the company's.
    if (frames_wanted_) {
      last_ns_ = clock_ns();
      frame_timer_.start();
    }
    return;
  }
  // Inactive, hidden or suspended: Android may end the process from here on
  // without another word, so the company goes to disk now.
  frame_timer_.stop();
  if (suspended_) return;
  suspended_ = true;
  save_now();
}

bool MainScreen::save_now() {
  if (!game.started) return true;
  if (game.save_game()) return true;
  qWarning("the game could not be saved to %s", game.save_path.c_str());
  return false;
}

void MainScreen::closeEvent(QCloseEvent* event) {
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

Look MainScreen::_box(const QColor& color, double radius, double pad) const {
  return box(color, radius, pad);
}

Label* MainScreen::_label(const QString& text, double fs, const QColor& color, bool bold) const {
  auto* l = new Label(theme, text);
  theme.set_font(l, fs, bold);
  l->set_color(color);
  return l;
}

Label* MainScreen::_wrap(const QString& text, double fs, const QColor& color) const {
  Label* l = _label(text, fs, color);
  l->set_wrap(true);
  l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return l;
}

Button* MainScreen::_button(const QString& text, std::function<void()> cb, double fs,
                            const QColor& color) const {
  auto* b = new Button(theme, text);
  theme.set_font(b, fs);
  if (color != C_ACCENT) set_button_color(b, color);
  if (cb) connect(b, &QAbstractButton::clicked, b, [cb = std::move(cb)] { cb(); });
  return b;
}

Button* MainScreen::_flat_button(QWidget* content, std::function<void()> cb) const {
  Button* b = _button(QString(), std::move(cb));
  b->set_flat();
  auto* fill = new QVBoxLayout(b);
  fill->setContentsMargins(0, 0, 0, 0);
  fill->addWidget(content);
  // The press belongs to the button, whatever it shows.
  content->setAttribute(Qt::WA_TransparentForMouseEvents);
  return b;
}

QWidget* MainScreen::_spacer() const {
  auto* w = new QWidget();
  w->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
  return w;
}

Label* MainScreen::_header(const QString& text) const {
  return _label(text, 28, HEADER_TEXT, true);
}

Card MainScreen::_card(const QColor& accent) const {
  auto* panel = new Panel(theme, box(Qt::white, 16, 16));
  panel->set_shadow(QColor(0, 0, 0, 20), 4);
  if (accent.alpha() > 0) panel->set_accent(accent, 10);
  auto* list = new QVBoxLayout(panel);
  theme.set_margins(list, QMarginsF());
  theme.set_spacing(list, 6);
  return Card{panel, list};
}

Label* MainScreen::_tag(const QString& text, const QColor& color) const {
  Label* l = _label(text, 20, Qt::white, true);
  l->set_background(box(color, 8, 6));
  l->setAlignment(Qt::AlignCenter);
  l->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  return l;
}

QHBoxLayout* MainScreen::_row(double sep) const {
  auto* row = new QHBoxLayout();
  theme.set_margins(row, QMarginsF());
  theme.set_spacing(row, sep);
  return row;
}

QVBoxLayout* MainScreen::_column(double sep) const {
  auto* col = new QVBoxLayout();
  theme.set_margins(col, QMarginsF());
  theme.set_spacing(col, sep);
  return col;
}

Portrait* MainScreen::_portrait(const Person& who, double px, const QString& expr) const {
  auto* p = new Portrait();
  p->setup(who.face, expr, who.art ? qs(*who.art) : QString());
  theme.set_min_size(p, {px, px});
  p->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  return p;
}

Portrait* MainScreen::_portrait(const std::optional<Person>& who, double px,
                                const QString& expr) const {
  return _portrait(who ? *who : Person{}, px, expr);
}

QString MainScreen::_stars(int n) {
  n = std::clamp(n, 0, 5);
  return QString(n, QChar(0x2605)) + QString(5 - n, QChar(0x2606));
}

void MainScreen::_clear(QLayout* list) const {
  while (QLayoutItem* item = list->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      // Later, not now: the press that led here may still be on its way
      // through one of these widgets.
      w->hide();
      w->deleteLater();
    } else if (QLayout* sub = item->layout()) {
      _clear(sub);
    }
    delete item;
  }
}

void MainScreen::_danger(Button* button) const {
  const Look base = box(C_DANGER, 12, 12).with_sides(18);
  button->set_look(Button::normal, base);
  button->set_look(Button::hover, base);
  Look pressed = base;
  pressed.fill = C_DANGER_PRESSED;
  button->set_look(Button::pressed, pressed);
}

OptionList* MainScreen::_options(double fs) const {
  auto* o = new OptionList(theme);
  theme.set_font(o, fs);
  return o;
}

ProgressBar* MainScreen::_progress(double value, const Look& fill, const Look& background) const {
  auto* bar = new ProgressBar(theme);
  bar->set_range(0, 100);
  bar->set_value(value);
  bar->set_fill(fill);
  bar->set_background(background);
  theme.set_min_size(bar, {0, 14});
  return bar;
}

MainScreen::ScrollList MainScreen::_scroll_list(double sep) const {
  auto* holder = new QWidget();
  auto* outer = new QVBoxLayout(holder);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* list = new QVBoxLayout();
  theme.set_margins(list, QMarginsF());
  theme.set_spacing(list, sep);
  outer->addLayout(list);
  outer->addStretch(1);
  return ScrollList{vertical_scroll(holder), list};
}

// ---- building ----

void MainScreen::_build() {
  // Layer 1, the background, is this widget's own paint.
  // Layer 2: status bar, pages, tab bar, without gaps.
  column_ = new QWidget(this);
  auto* col = new QVBoxLayout(column_);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  col->addWidget(_build_hud());
  page_area_ = new QStackedWidget(column_);
  pages[QStringLiteral("map")] = _build_map_page();
  pages[QStringLiteral("contracts")] = _scroll_page(QStringLiteral("contracts"), contracts_box);
  pages[QStringLiteral("fleet")] = _scroll_page(QStringLiteral("fleet"), fleet_box);
  pages[QStringLiteral("staff")] = _scroll_page(QStringLiteral("staff"), staff_box);
  for (const Tab& t : TABS) page_area_->addWidget(pages[QString::fromUtf8(t.page)]);
  col->addWidget(page_area_, 1);
  col->addWidget(_build_tabs());

  // The notice area; touches pass through to the map beneath.
  notice_area = new QWidget(this);
  notice_area->setAttribute(Qt::WA_TransparentForMouseEvents);
  notice_box = new QVBoxLayout(notice_area);
  theme.set_margins(notice_box, QMarginsF());
  theme.set_spacing(notice_box, 8);
  notice_box->addStretch(1);  // cards sit at the bottom and grow upward

  // The toast, above the notice cards: the day's result arrives together
  // with the day's notices, and a card must not hide the answer to a tap.
  toast_label = new Label(theme, QString(), this);
  theme.set_font(toast_label, 24);
  toast_label->set_color(Qt::white);
  toast_label->set_wrap(true);
  toast_label->setAlignment(Qt::AlignCenter);
  toast_label->set_background(box(with_alpha(TOAST_FILL, 0.85), 24, 12));
  toast_label->setAttribute(Qt::WA_TransparentForMouseEvents);
  toast_label->hide();

  // The dialogue box, last, over everything.
  dialog = new DialogueBox(game, this);
}

QWidget* MainScreen::_build_hud() {
  Look look = box(C_HUD, 0, 12);
  look.pad.setTop(18);
  auto* hud = new Panel(theme, look);
  auto* rows = _column(6);
  hud->setLayout(rows);

  auto* top = _row(10);
  hud_time = _label(QString(), 26, Qt::white, true);
  hud_money = _label(QString(), 28, MONEY_OK, true);
  top->addWidget(hud_time);
  top->addWidget(_spacer());
  top->addWidget(hud_money);
  rows->addLayout(top);

  auto* bottom = _row(8);
  hud_rep = _label(QString(), 22, REP_TEXT);
  bottom->addWidget(hud_rep);
  bottom->addWidget(_spacer());
  for (int i = 0; i < 4; ++i) {
    speed_buttons[static_cast<size_t>(i)] = _button(
        QString::fromUtf8(SPEED_LABELS[static_cast<size_t>(i)]), [this, i] { _set_speed(i); }, 20);
    theme.set_min_size(speed_buttons[static_cast<size_t>(i)], {72, 48});
    bottom->addWidget(speed_buttons[static_cast<size_t>(i)]);
  }
  help_button = _button(
      QStringLiteral("?"), [this] { game.help(); }, 24, HELP_GREEN);
  theme.set_min_size(help_button, {56, 48});
  bottom->addWidget(help_button);
  rows->addLayout(bottom);
  return hud;
}

QWidget* MainScreen::_build_tabs() {
  auto* bar = new Panel(theme, box(Qt::white, 0, 8));
  auto* row = _row(8);
  bar->setLayout(row);
  for (const Tab& t : TABS) {
    const QString page = QString::fromUtf8(t.page);
    Button* b = _button(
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
  connect(map_view, &MapView::bus_selected, this, [this](int) { _update_bus_info(); });
  connect(map_view, &MapView::district_tapped, this, [this](const QString& d) { _ask_unlock(d); });

  map_side = new QWidget();
  map_side->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  auto* side = new QVBoxLayout(map_side);
  side->setContentsMargins(0, 0, 0, 0);
  side->setSpacing(0);
  auto* info = new Panel(theme, box(INFO_FILL, 0, 12));
  auto* info_list = new QVBoxLayout(info);
  info_list->setContentsMargins(0, 0, 0, 0);
  bus_info = _wrap(QStringLiteral("버스를 누르면 상태가 보여요"), 22, C_TEXT);
  info_list->addWidget(bus_info);
  side->addWidget(info);

  auto* holder = new QWidget();
  auto* holder_list = new QVBoxLayout(holder);
  theme.set_margins(holder_list, QMarginsF(12, 12, 12, 0));
  log_box = _column(4);
  holder_list->addLayout(log_box);
  holder_list->addStretch(1);
  side->addWidget(vertical_scroll(holder), 1);

  map_box->addWidget(map_view, 320);
  map_box->addWidget(map_side, 100);
  return page;
}

QWidget* MainScreen::_scroll_page(const QString& name, QVBoxLayout*& box_out) {
  auto* holder = new QWidget();
  theme.set_margins(holder, QMarginsF(14, 14, 14, 14));
  auto* outer = new QVBoxLayout(holder);
  outer->setContentsMargins(0, 0, 0, 0);
  box_out = _column(12);
  outer->addLayout(box_out);
  outer->addStretch(1);
  list_margins.push_back(holder);
  QScrollArea* scroll = vertical_scroll(holder);
  list_scrolls[name] = scroll;
  return scroll;
}

// ---- layout ----

void MainScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  _on_resized();
}

void MainScreen::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), C_BG);
  if (!update_check_started_) QTimer::singleShot(0, this, &MainScreen::_start_update_check);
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

  const int inset = theme.ipx(notice_inset);
  const int top = H - theme.ipx(420);
  notice_area->setGeometry(inset, top, W - 2 * inset, H - theme.ipx(108) - top);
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
  QScrollArea* scroll = list_scrolls.value(current);
  const int at = scroll ? scroll->verticalScrollBar()->value() : 0;
  if (current == QStringLiteral("contracts")) {
    _build_contracts();
  } else if (current == QStringLiteral("fleet")) {
    _build_fleet();
  } else if (current == QStringLiteral("staff")) {
    _build_staff();
  } else {
    _update_bus_info();
  }
  if (!scroll) return;
  // The view keeps its place, as far as the new content reaches. New items
  // would only show with the next turn of the event loop, and a layout pass
  // before that would find the list empty and scroll it to the top: show
  // them and lay the page out now.
  QLayout* list = scroll->widget()->layout();
  std::function<void(QLayout*)> show_items = [&](QLayout* l) {
    for (int i = 0; i < l->count(); ++i) {
      QLayoutItem* item = l->itemAt(i);
      if (QWidget* w = item->widget()) {
        if (!w->testAttribute(Qt::WA_WState_ExplicitShowHide)) w->show();
      } else if (QLayout* sub = item->layout()) {
        show_items(sub);
      }
    }
  };
  show_items(list);
  list->activate();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  scroll->verticalScrollBar()->setValue(at);
}

void MainScreen::_show_page(const QString& name) {
  if (!pages.contains(name)) return;
  current = name;
  page_area_->setCurrentWidget(pages[name]);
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
    const Look look = box(i == lit ? SPEED_ON : SPEED_OFF, 10, 8);
    speed_buttons[static_cast<size_t>(i)]->set_look(Button::normal, look);
    speed_buttons[static_cast<size_t>(i)]->set_look(Button::hover, look);
  }
  if (current == QStringLiteral("map")) _update_bus_info();
}

void MainScreen::_set_speed(int i) {
  i = std::clamp(i, 0, 3);
  game.set_speed(i < 3 ? i : 4);
  _update_hud();
}

void MainScreen::_update_bus_info() {
  if (const Bus* bus = game.bus_by_id(map_view->selected)) {
    bus_info->setText(qs(game.bus_status_text(*bus)) + QLatin1Char('\n') + _next_text(*bus));
    return;
  }
  // Asked after every simulated minute: a fleet too big to list is only counted.
  if (game.buses.size() > 3) {
    bus_info->setText(QString::asprintf("버스를 누르면 자세한 상태가 보여요 (%d대 운영 중)",
                                        static_cast<int>(game.buses.size())));
    return;
  }
  QStringList lines;
  for (const Bus& b : game.buses) lines.push_back(qs(game.bus_status_text(b)));
  if (game.buses.size() == 1) lines.push_back(_next_text(game.buses.front()));
  bus_info->setText(lines.join(QLatin1Char('\n')));
}

QString MainScreen::_next_text(const Bus& bus) const {
  if (bus.driver_id < 0)
    return QStringLiteral("※ 기사가 없어서 운행할 수 없어요 ([차량] 탭에서 배정)");
  const std::optional<NextRun> run = game.next_run(bus);
  if (!run) return QStringLiteral("예정된 운행 없음 — [계약] 탭에서 계약을 받아 보세요");
  return QStringLiteral("다음 운행: %1 %2→%3")
      .arg(qs(game.when_text(run->day, run->leg.time)), qs(loc(run->leg.from).name),
           qs(loc(run->leg.to).name));
}

// ---- toast, notices, log ----

void MainScreen::_toast(const QString& text) {
  toast_label->setText(text);
  _toast_t = TOAST_SEC;
  toast_label->set_opacity(1.0);
  _place_layers();
  toast_label->show();
}

void MainScreen::_notice(const DialogueLine& line) {
  const Person who = line.who ? *line.who : Person{};
  const bool alarm = line.expr == "angry" || line.expr == "surprised";
  auto* card = new Panel(theme, box(with_alpha(QColor(0xff, 0xfc, 0xf5), 0.96), 14, 10));
  card->set_accent(alarm ? C_WARN : C_SECONDARY, 6);
  card->set_shadow(QColor(0, 0, 0, 64), 5);
  card->setAttribute(Qt::WA_TransparentForMouseEvents);
  QHBoxLayout* row = _row(10);
  card->setLayout(row);
  row->addWidget(_portrait(who, 64, qs(line.expr.empty() ? std::string("normal") : line.expr)), 0,
                 Qt::AlignVCenter);
  QVBoxLayout* col = _column(2);
  col->addWidget(_label(qs(who.name), 18, NOTICE_NAME, true));
  col->addWidget(_wrap(qs(line.text), 20, C_TEXT));
  row->addLayout(col, 1);
  notice_box->addWidget(card);
  card->show();
  notices_.push_back(Notice{card, 0.0, false, {}});
  while (notices_.size() > static_cast<size_t>(NOTICE_MAX)) {
    // The oldest goes at once, without its fade; the others keep their time.
    if (notices_.front().card) destroy_now(notice_box, notices_.front().card);
    notices_.erase(notices_.begin());
  }
}

void MainScreen::_step_notices(double dt) {
  for (auto it = notices_.begin(); it != notices_.end();) {
    Notice& n = *it;
    n.age += dt;
    if (!n.card || n.age >= NOTICE_SEC + NOTICE_FADE) {
      if (n.card) destroy_now(notice_box, n.card);
      it = notices_.erase(it);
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

void MainScreen::_on_log(const QString& text) {
  log_box->insertWidget(0, _wrap(text, 19, LOG_TEXT));
  while (log_box->count() > LOG_MAX) {
    QLayoutItem* last = log_box->itemAt(log_box->count() - 1);
    if (QWidget* w = last->widget()) {
      destroy_now(log_box, w);
    } else {
      delete log_box->takeAt(log_box->count() - 1);
    }
  }
}

void MainScreen::_show_update(const UpdateInfo& info) {
  OverlayDialog::confirm(
      this, update_dialog_title(), update_dialog_message(info), update_confirm_text(),
      update_cancel_text(),
      [this, info] { open_update(info, [this](const QString& t) { _toast(t); }); },
      QSizeF(640, 320));
}

}  // namespace nw::ui

// Compiled here rather than with the other controls, so that only what uses the
// main screen needs its page builders.
#include "moc_main_screen.cpp"
