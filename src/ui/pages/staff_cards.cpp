/*
 * Builds the staff page's cards and rows once and refills them from game records whenever the page
 * asks. Constructors lay out empty labels and wire the buttons; the show methods then set the
 * texts, colours and enabled states, so a card has nothing to say until its first show. Drivers
 * and candidates share a base that holds the face, name and pay line. Buttons act by id, through
 * the game or the page, and never through a stored record.
 */
#include "pages/staff_cards.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "basic/button.h"
#include "basic/label.h"
#include "basic/shown.h"
#include "basic/theme.h"
#include "common/makers.h"
#include "common/ui_text.h"
#include "data.h"
#include "game.h"
#include "pages/staff_page.h"
#include "portrait/portrait.h"

namespace nw::ui {

namespace {

const QColor MANAGER_ACCENT{0x28, 0x35, 0x93};
const QColor ADVICE_BUTTON{0x39, 0x49, 0xab};
const QColor IDLE_DRIVER{0xef, 0x6c, 0x00};

QString name_and_stars(const Driver& d) {
  return text("%s  %s", d.name, Makers::stars(d.skill).toStdString());
}

QString fatigue_text(const Game& game, const Driver& d) {
  return text("피로도 %d%%%s", trunc_whole(d.fatigue), game.is_tired(d) ? "  (지침!)" : "");
}

// The face as a flat button of 100 × 100: a tap starts a talk.
Button* talk_face(const Makers& make, Portrait* face, Game& game, int id) {
  // The portrait lets presses through, so the button beneath it gets the tap. The closure holds
  // the id by value, as the record it came from may be gone by then.
  Button* b = make.flat_button(face, [&game, id] { game.driver_talk(id); });
  b->setAccessibleName(QStringLiteral("대화"));
  make.theme.set_fixed_size(b, {100, 100});
  return b;
}

}  // namespace

ManagerCard::ManagerCard(const Makers& make, Game& game) : CardPanel(make.theme, MANAGER_ACCENT) {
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

void ManagerCard::show_manager(const Person& manager) {
  show_person(face_, manager, QStringLiteral("happy"));
  name_->setText(qs(manager.name));
}

DistrictCard::DistrictCard(const Makers& make, StaffPage& page, Game& game, const District& d)
    : CardPanel(make.theme, C_SECONDARY), game_(game) {
  QHBoxLayout* row = make.row(10);
  list()->addLayout(row);
  text_ = make.wrap(QString(), 21, C_TEXT);
  row->addWidget(text_, 1, Qt::AlignVCenter);
  // The key is copied for the closure, which runs on a later tap and must not lean on `d`.
  const QString did = qs(d.key);
  open_ = make.button(
      QStringLiteral("개설"), [&page, did] { page.ask_district(did); }, 20, C_GREEN);
  row->addWidget(open_, 0, Qt::AlignVCenter);
}

void DistrictCard::show_district(const District& d) {
  const bool open = game_.is_unlocked(d.key);
  set_card_accent(open ? C_GREEN : C_SECONDARY);
  const QString second =
      open ? QStringLiteral("영업 중") : text("평판 %d · 개설비 %s", d.rep, fmt_money(d.cost));
  text_->setText(qs(d.name) + QLatin1Char('\n') + second);
  // The button has three states: usable, greyed while the game refuses the opening, and hidden
  // once the district is open. The text beside it then changes from the terms to the open state.
  open_->setEnabled(game_.can_unlock_district(d.key).done());
  set_shown(open_, !open);
}

// `face` is kept for later updates while `holder` is what enters the layout. They may be the same
// widget, but `face` must be inside `holder` or the card would update a portrait nobody sees. The
// column is left open at its end for the derived cards to add to.
PersonCard::PersonCard(const Makers& make, StaffPage& page, Game& game, int id, Portrait* face,
                       QWidget* holder)
    : CardPanel(make.theme, Qt::transparent), page_(page), game_(game), id_(id), face_(face) {
  column_ = make.face_row(list(), holder, 14);
  name_ = make.label(QString(), 24, C_TEXT, true);
  column_->addWidget(name_);
  pay_ = make.wrap(QString(), 20);
  column_->addWidget(pay_);
}

void PersonCard::show_person_and_pay(const Driver& d, const QString& expr, const QString& pay) {
  show_person(face_, d, expr);
  name_->setText(name_and_stars(d));
  pay_->setText(pay);
}

// The portrait is made here, ahead of the private constructor, because the base needs it twice: as
// the face to update and inside the button that holds it. One expression in the base's argument
// list could not name it both times.
DriverCard::DriverCard(const Makers& make, StaffPage& page, Game& game, const Driver& d)
    : DriverCard(make, page, game, d, make.portrait(d, 100, QStringLiteral("normal"))) {}

DriverCard::DriverCard(const Makers& make, StaffPage& page, Game& game, const Driver& d,
                       Portrait* face)
    : PersonCard(make, page, game, d.id, face, talk_face(make, face, game, d.id)) {
  fatigue_ = make.wrap(QString(), 20);
  column_->addWidget(fatigue_);
  QHBoxLayout* buttons = make.row(10);
  column_->addLayout(buttons);
  buttons->addWidget(make.button(
                         QStringLiteral("대화"), [this] { game_.driver_talk(id_); }, 20),
                     0, Qt::AlignVCenter);
  buttons->addWidget(make.button(
                         QStringLiteral("해고"), [this] { page_.ask_dismissal(id_); }, 20,
                         C_SECONDARY),
                     0, Qt::AlignVCenter);
  buttons->addWidget(make.spacer());
  // A tap on the card asks the page to close it into a row. The page ignores this while the staff
  // is small enough to be shown as cards throughout.
  connect(this, &CardPanel::tapped, this, [this] { page_.toggle(id_); });
}

void DriverCard::show_driver(const Driver& d) {
  const bool tired = game_.is_tired(d);
  // Null for a driver without a bus; the pay line then says so in place of the bus label.
  const Bus* bus = game_.bus_of_driver(d.id);
  show_person_and_pay(d, tired ? QStringLiteral("tired") : QStringLiteral("normal"),
                      text("일당 %s · %s", fmt_money(d.salary),
                           bus ? game_.bus_label(*bus) : std::string("배정 없음")));
  fatigue_->setText(fatigue_text(game_, d));
  fatigue_->set_color(tired ? C_WARN : C_WRAP);
}

DriverRow::DriverRow(const Makers& make, StaffPage& page, Game& game, const Driver& d)
    : CompactRow(make, Qt::transparent, 20, C_WRAP, false), game_(game) {
  // The page may pass a temporary record, so both closures below take this copy of the id and not
  // `d`.
  const int id = d.id;
  add_action(make.button(
                 QStringLiteral("대화"), [&game, id] { game.driver_talk(id); }, 20),
             false);
  connect(this, &CardPanel::tapped, this, [&page, id] { page.toggle(id); });
}

void DriverRow::show_driver(const Driver& d) {
  const bool tired = game_.is_tired(d);
  const Bus* bus = game_.bus_of_driver(d.id);
  // Weariness wins over the bus: a tired driver with a bus shows the warning, not the bus label.
  // The colour below follows the same order, so text and colour must change together.
  const QString state = tired ? QStringLiteral("지침!")
                        : bus ? qs(game_.bus_label(*bus))
                              : QStringLiteral("배정 없음");
  show_line(name_and_stars(d), state, tired ? C_WARN : bus ? C_SLATE : IDLE_DRIVER,
            fatigue_text(game_, d));
  figure_->set_color(tired ? C_WARN : C_WRAP);
}

CandidateCard::CandidateCard(const Makers& make, StaffPage& page, Game& game, const Driver& d)
    : CandidateCard(make, page, game, d, make.portrait(d, 90, QStringLiteral("normal"))) {}

// The portrait is passed as both face and holder: a candidate's face sits in the card directly,
// with no talk button around it.
CandidateCard::CandidateCard(const Makers& make, StaffPage& page, Game& game, const Driver& d,
                             Portrait* face)
    : PersonCard(make, page, game, d.id, face, face) {
  hire_ = make.button(
      QString(), [this] { page_.hire(id_); }, 20);
  hire_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  column_->addWidget(hire_, 0, Qt::AlignVCenter);
}

void CandidateCard::show_candidate(const Driver& d) {
  // Asked once and used twice, so the pay line and the button show the same fee.
  const int64_t fee = game_.hire_fee(d);
  show_person_and_pay(d, QStringLiteral("normal"),
                      text("일당 %s · 채용비 %s", fmt_money(d.salary), fmt_money(fee)));
  // The price is on the button: hiring acts at once.
  hire_->setText(text("채용 %s", fmt_money(fee)));
  // Refreshed on each show; between two shows the button keeps its last state even if the game's
  // answer changes.
  hire_->setEnabled(game_.can_hire(d.id).done());
}

}  // namespace nw::ui
