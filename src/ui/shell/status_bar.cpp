#include "shell/status_bar.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

#include "basic/accessible.h"
#include "basic/button.h"
#include "basic/chip.h"
#include "basic/fit_row.h"
#include "basic/label.h"
#include "common/makers.h"
#include "common/ui_text.h"
#include "data.h"
#include "game.h"

namespace nw::ui {

namespace {

const QColor MONEY_OK{0xff, 0xd5, 0x4f};
const QColor MONEY_LOW{0xef, 0x53, 0x50};
const QColor REP_TEXT{0xb2, 0xdf, 0xdb};
const QColor SPEED_ON{0xff, 0x98, 0x00};

const std::array<const char*, 4> SPEED_LABELS{"정지", "1배", "2배", "4배"};
// What a screen reader says of them: "1배" alone does not say it is a speed.
const std::array<const char*, 4> SPEED_NAMES{"정지", "속도 1배", "속도 2배", "속도 4배"};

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

Look bar_look() {
  Look look = box(C_HUD, 0, 12);
  look.pad.setTop(18);
  return look;
}

}  // namespace

StatusBar::StatusBar(Game& game, const Makers& make, QWidget* parent)
    : Panel(make.theme, bar_look(), parent), game_(game) {
  const Theme& theme = make.theme;
  // Two rows, which share one line where the window is wide enough (a phone
  // on its side): the pages keep the height.
  auto* rows = new FitRow(FitRow::lines);
  theme.set_margins(rows, QMarginsF());
  // On a narrow phone the money's chip sits over the speed buttons.
  theme.set_control_spacing(rows, 6);
  setLayout(rows);
  auto* first = new QWidget();
  auto* second = new QWidget();

  auto* top = new FitRow(FitRow::spread, first);
  theme.set_margins(top, QMarginsF());
  theme.set_spacing(top, 10);
  hud_time_ = make.label(QString(), 26, Qt::white, true);
  hud_money_ = make.label(QString(), 28, MONEY_OK, true);
  // A figure of the status bar is never broken: its row moves it instead.
  hud_time_->set_wrap_when_narrow(false);
  hud_money_->set_wrap_when_narrow(false);
  top->addWidget(hud_time_);
  // The money opens the books: a figure on a chip that says it can be tapped.
  _money_chip = new Chip(theme, hud_money_);
  _money_chip->setAccessibleName(QStringLiteral("자금"));
  _money_chip->setAccessibleDescription(QStringLiteral("장부 열기"));
  connect(_money_chip, &QAbstractButton::clicked, this, &StatusBar::money_tapped);
  top->addWidget(_money_chip);
  rows->addWidget(first);

  auto* bottom = new FitRow(FitRow::spread, second);
  theme.set_margins(bottom, QMarginsF());
  theme.set_spacing(bottom, 8);
  hud_rep_ = make.label(QString(), 22, REP_TEXT);
  hud_rep_->set_wrap_when_narrow(false);
  bottom->addWidget(hud_rep_);
  auto* controls = new QWidget();
  QHBoxLayout* buttons = make.row(8);
  controls->setLayout(buttons);
  for (size_t i = 0; i < speed_buttons_.size(); ++i) {
    Button* b = make.button(
        QString::fromUtf8(SPEED_LABELS[i]), [this, i] { pick_speed(static_cast<int>(i)); }, 20);
    theme.set_min_size(b, {72, 48});
    b->setAccessibleName(QString::fromUtf8(SPEED_NAMES[i]));
    buttons->addWidget(b);
    speed_buttons_[i] = b;
  }
  help_ = make.button(
      QStringLiteral("?"), [this] { game_.help(); }, 24, C_GREEN);
  theme.set_min_size(help_, {56, 48});
  help_->setAccessibleName(QStringLiteral("도움말"));
  buttons->addWidget(help_);
  bottom->addWidget(controls);
  rows->addWidget(second);
}

void StatusBar::refresh() {
  hud_time_->setText(QString::asprintf("%d일차 (%s) %s", game_.day,
                                       qs(weekday_name(game_.day)).toUtf8().constData(),
                                       fmt_time(game_.minute).c_str()));
  hud_money_->setText(qs(fmt_money(game_.money)));
  hud_money_->set_color(game_.money >= 0 ? MONEY_OK : MONEY_LOW);
  _money_chip->set_ink(hud_money_->color());
  hud_rep_->setText(QString::asprintf(
      "평판 %lld · 버스 %d · 계약 %d", static_cast<long long>(trunc_whole(game_.reputation)),
      static_cast<int>(game_.buses.size()), static_cast<int>(game_.contracts.size())));
  const int lit = speed_index(game_.speed);
  for (int i = 0; i < 4; ++i) {
    // Unlit buttons take the body text's slate.
    const Look look = box(i == lit ? SPEED_ON : C_WRAP, 10, 8);
    speed_buttons_[static_cast<size_t>(i)]->set_look(Button::normal, look);
    speed_buttons_[static_cast<size_t>(i)]->set_look(Button::hover, look);
    set_accessible_selected(speed_buttons_[static_cast<size_t>(i)], i == lit);
  }
}

void StatusBar::pick_speed(int index) {
  index = std::clamp(index, 0, 3);
  game_.set_speed(index < 3 ? index : 4);
  Q_EMIT speed_set();
}

void StatusBar::toggle_pause() {
  if (game_.speed > 0) {
    paused_speed_ = game_.speed;
    pick_speed(0);
  } else {
    pick_speed(speed_index(paused_speed_));
  }
}

}  // namespace nw::ui
