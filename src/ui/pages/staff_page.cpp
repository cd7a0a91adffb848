#include "game.h"

#include "pages/staff_page.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

#include "basic/button.h"
#include "basic/card_panel.h"
#include "basic/label.h"
#include "basic/overlay_dialog.h"
#include "basic/shown.h"
#include "basic/theme.h"
#include "common/makers.h"
#include "common/ui_text.h"
#include "dialogs/district_dialog.h"
#include "data.h"
#include "portrait/portrait.h"

namespace nw::ui {

namespace {

const QColor MANAGER_ACCENT{0x28, 0x35, 0x93};
const QColor ADVICE_BUTTON{0x39, 0x49, 0xab};

}  // namespace

// The manager, who looks over the company when asked.
class ManagerCard : public CardPanel {
 public:
  ManagerCard(const Makers& make, Game& game) : CardPanel(make.theme, MANAGER_ACCENT) {
    face_ = make.portrait(game.manager, 110, QStringLiteral("happy"));
    QVBoxLayout* col = make.face_row(list(), face_, 14);
    name_ = make.label(QString(), 24, C_TEXT, true);
    col->addWidget(name_);
    col->addWidget(make.wrap(QStringLiteral("배차실장. 회사 상황을 점검해 줘요."), 20));
    Button* advice = make.button(
        QStringLiteral("조언 듣기"), [&game] { game.advice(); }, 22, ADVICE_BUTTON);
    advice->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    col->addWidget(advice, 0, Qt::AlignVCenter);
  }

  void show_manager(const Person& manager) {
    show_person(face_, manager, QStringLiteral("happy"));
    name_->setText(qs(manager.name));
  }

 private:
  Portrait* face_;
  Label* name_;
};

// A district: open, or what opening a branch office there asks for.
class DistrictCard : public CardPanel {
 public:
  DistrictCard(const Makers& make, Game& game, const District& d)
      : CardPanel(make.theme, C_SECONDARY), game_(game) {
    QHBoxLayout* row = make.row(10);
    list()->addLayout(row);
    text_ = make.wrap(QString(), 21, C_TEXT);
    row->addWidget(text_, 1, Qt::AlignVCenter);
    const QString did = qs(d.key);
    open_ = make.button(
        QStringLiteral("개설"), [this, did] { ask_unlock(this, game_, did); }, 20, C_GREEN);
    row->addWidget(open_, 0, Qt::AlignVCenter);
  }

  void show_district(const District& d) {
    const bool open = game_.is_unlocked(d.key);
    set_card_accent(open ? C_GREEN : C_SECONDARY);
    const QString second =
        open ? QStringLiteral("영업 중") : text("평판 %d · 개설비 %s", d.rep, fmt_money(d.cost));
    text_->setText(qs(d.name) + QLatin1Char('\n') + second);
    open_->setEnabled(game_.can_unlock_district(d.key).done());
    set_shown(open_, !open);
  }

 private:
  Game& game_;
  Label* text_;
  Button* open_;
};

// A driver or a candidate: the face at the left and, in a column beside it,
// the name with the skill's stars and the pay line, then what the card adds.
class PersonCard : public CardPanel {
 protected:
  // `holder` shows `face` in the card: the portrait itself, or a button
  // holding it.
  PersonCard(const Makers& make, Game& game, int id, Portrait* face, QWidget* holder)
      : CardPanel(make.theme, Qt::transparent), game_(game), id_(id), face_(face) {
    column_ = make.face_row(list(), holder, 14);
    name_ = make.label(QString(), 24, C_TEXT, true);
    column_->addWidget(name_);
    pay_ = make.wrap(QString(), 20);
    column_->addWidget(pay_);
  }

  void show_person_and_pay(const Driver& d, const QString& expr, const QString& pay) {
    show_person(face_, d, expr);
    name_->setText(text("%s  %s", d.name, Makers::stars(d.skill).toStdString()));
    pay_->setText(pay);
  }

  Game& game_;
  const int id_;
  QVBoxLayout* column_;

 private:
  Portrait* face_;
  Label* name_;
  Label* pay_;
};

// A driver: a face to tap for a talk, pay and bus, fatigue, talk and dismissal.
class DriverCard : public PersonCard {
 public:
  DriverCard(const Makers& make, Game& game, const Driver& d)
      : DriverCard(make, game, d, make.portrait(d, 100, QStringLiteral("normal"))) {}

  void show_driver(const Driver& d) {
    const bool tired = game_.is_tired(d);
    const Bus* bus = game_.bus_of_driver(d.id);
    show_person_and_pay(d, tired ? QStringLiteral("tired") : QStringLiteral("normal"),
                        text("일당 %s · %s", fmt_money(d.salary),
                             bus ? game_.bus_label(*bus) : std::string("배정 없음")));
    fatigue_->setText(text("피로도 %d%%%s", trunc_whole(d.fatigue), tired ? "  (지침!)" : ""));
    fatigue_->set_color(tired ? C_WARN : C_WRAP);
  }

 private:
  DriverCard(const Makers& make, Game& game, const Driver& d, Portrait* face)
      : PersonCard(make, game, d.id, face, talk_face(make, face, game, d.id)) {
    fatigue_ = make.wrap(QString(), 20);
    column_->addWidget(fatigue_);
    QHBoxLayout* buttons = make.row(10);
    column_->addLayout(buttons);
    buttons->addWidget(make.button(
                           QStringLiteral("대화"), [this] { game_.driver_talk(id_); }, 20),
                       0, Qt::AlignVCenter);
    buttons->addWidget(make.button(
                           QStringLiteral("해고"), [this] { game_.fire(id_); }, 20, C_SECONDARY),
                       0, Qt::AlignVCenter);
    buttons->addWidget(make.spacer());
  }

  // The face as a flat button of 100 × 100: a tap starts a talk.
  static Button* talk_face(const Makers& make, Portrait* face, Game& game, int id) {
    Button* b = make.flat_button(face, [&game, id] { game.driver_talk(id); });
    b->setAccessibleName(QStringLiteral("대화"));
    make.theme.set_fixed_size(b, {100, 100});
    return b;
  }

  Label* fatigue_;
};

// A candidate for hire: face, pay and fee, and the hiring.
class CandidateCard : public PersonCard {
 public:
  CandidateCard(const Makers& make, Game& game, const Driver& d)
      : CandidateCard(make, game, d, make.portrait(d, 90, QStringLiteral("normal"))) {}

  void show_candidate(const Driver& d) {
    const int64_t fee = game_.hire_fee(d);
    show_person_and_pay(d, QStringLiteral("normal"),
                        text("일당 %s · 채용비 %s", fmt_money(d.salary), fmt_money(fee)));
    hire_->setEnabled(game_.can_hire(d.id).done());
  }

 private:
  CandidateCard(const Makers& make, Game& game, const Driver& d, Portrait* face)
      : PersonCard(make, game, d.id, face, face) {
    hire_ = make.button(
        QStringLiteral("채용"), [this] { game_.hire(id_); }, 20);
    hire_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    column_->addWidget(hire_, 0, Qt::AlignVCenter);
  }

  Button* hire_;
};

StaffPage::StaffPage(Game& game, const Makers& make, std::function<void(const QString&)> toast,
                     QWidget* parent)
    : ListPage(make, parent),
      staff_box(list()),
      game_(game),
      toast_(std::move(toast)),
      manager_(keep(new ManagerCard(make, game))),
      districts_header_(keep(make.header(QString()))),
      drivers_header_(keep(make.header(QString()))),
      candidates_header_(keep(make.header(QStringLiteral("채용 후보 (매주 월요일 갱신)")))),
      game_header_(keep(make.header(QStringLiteral("게임")))),
      commands_(keep(new QWidget())),
      districts_(list()),
      drivers_(list()),
      candidates_(list()) {
  QVBoxLayout* strip = make.column(0);
  commands_->setLayout(strip);
  QHBoxLayout* row = make.row(10);
  strip->addLayout(row);
  row->addWidget(make.button(
                     QStringLiteral("게임 방법"), [this] { game_.help(); }, 22, C_GREEN),
                 0, Qt::AlignVCenter);
  row->addWidget(make.button(
                     QStringLiteral("저장"), [this] { _save_clicked(); }, 22),
                 0, Qt::AlignVCenter);
  row->addWidget(make.button(
                     QStringLiteral("새 게임"), [this] { _confirm_new_game(); }, 22, C_DANGER),
                 0, Qt::AlignVCenter);
  row->addWidget(make.spacer());
}

StaffPage::~StaffPage() = default;

void StaffPage::build(std::vector<QWidget*>& items) {
  manager_->show_manager(game_.manager);
  items.push_back(manager_);

  districts_header_->setText(text("영업 지역 (%d/%d)", static_cast<int>(game_.unlocked.size()),
                                  static_cast<int>(DISTRICTS.size())));
  items.push_back(districts_header_);
  districts_.sync(
      DISTRICTS, [](const District& d) { return d.key; },
      [&](const District& d) { return new DistrictCard(make_, game_, d); },
      [](DistrictCard& card, const District& d) { card.show_district(d); }, items);

  drivers_header_->setText(text("운전기사 (%d명)", static_cast<int>(game_.drivers.size())));
  items.push_back(drivers_header_);
  drivers_.sync(
      game_.drivers, [](const Driver& d) { return d.id; },
      [&](const Driver& d) { return new DriverCard(make_, game_, d); },
      [](DriverCard& card, const Driver& d) { card.show_driver(d); }, items);

  items.push_back(candidates_header_);
  candidates_.sync(
      game_.candidates, [](const Driver& d) { return d.id; },
      [&](const Driver& d) { return new CandidateCard(make_, game_, d); },
      [](CandidateCard& card, const Driver& d) { card.show_candidate(d); }, items);

  items.push_back(game_header_);
  items.push_back(commands_);
}

void StaffPage::_save_clicked() {
  // Say so only when the file on disk now holds the company.
  if (game_.save_game())
    toast_(QStringLiteral("저장했어요"));
  else
    toast_(QStringLiteral("저장하지 못했어요"));
}

void StaffPage::_confirm_new_game() {
  OverlayDialog* d = OverlayDialog::confirm(
      this, QStringLiteral("새 게임"),
      QStringLiteral("지금 회사를 정리하고 처음부터 다시 시작할까요?"), QStringLiteral("새로 시작"),
      QStringLiteral("취소"), [this] { game_.new_game(); }, QSizeF(600, 260));
  Makers::danger(d->ok_button());
}

}  // namespace nw::ui
