/*
 * Turns the game's staff, candidates and districts into a flat list of rows, and makes and fills
 * the widget for a row when the list asks. Chips, headers and the manager's card are kept widgets,
 * filled during the build; the other cards are made on demand and find their record by position
 * and id. Changes of section or of an opened driver go through a rebuild. The player's operations
 * look the person up again first, as a button may outlast its record.
 */
#include "pages/staff_page.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "basic/button.h"
#include "basic/card_panel.h"
#include "basic/chip_bar.h"
#include "basic/label.h"
#include "basic/overlay_dialog.h"
#include "basic/theme.h"
#include "common/makers.h"
#include "common/ui_text.h"
#include "data.h"
#include "dialogs/confirmations.h"
#include "dialogs/district_dialog.h"
#include "game.h"
#include "pages/staff_cards.h"

namespace nw::ui {

namespace {

// The record of `list` a row names: where the build found it, or wherever
// it is now.
const Driver* find_person(const std::vector<Driver>& list, int at, int id) {
  // The position is a shortcut and the id decides: after a removal at index 2, the row built for
  // index 5 finds its record at 4 through the search below. A negative `at` skips the shortcut.
  // The pointer leads into `list` and is good only until that list changes.
  if (at >= 0 && static_cast<size_t>(at) < list.size() && list[static_cast<size_t>(at)].id == id)
    return &list[static_cast<size_t>(at)];
  for (const Driver& d : list)
    if (d.id == id) return &d;
  return nullptr;
}

}  // namespace

// Members are initialised in the order the class declares them, and `tell_` comes before `toast_`:
// it reads `toast` while that is still whole, then the move empties it. Swapping the two
// declarations would hand `tell_` an empty function.
StaffPage::StaffPage(Game& game, const Makers& make, std::function<void(const QString&)> toast,
                     QWidget* parent)
    : ListPage(make, parent),
      staff_box(list()),
      game_(game),
      tell_(this, game, toast),
      toast_(std::move(toast)),
      chips_(keep(new ChipBar(make.theme, 20, 12))),
      manager_(keep(new ManagerCard(make, game))),
      districts_header_(keep(make.header(QString()))),
      drivers_header_(keep(make.header(QString()))),
      candidates_header_(keep(make.header(QStringLiteral("채용 후보 (매주 월요일 갱신)")))),
      game_header_(keep(make.header(QStringLiteral("게임")))),
      commands_(keep(new CardPanel(make.theme, C_SLATE))),
      new_game_(keep(new CardPanel(make.theme, C_DANGER))) {
  // The chip's index is cast straight to a section, so the texts given to the chips in the build
  // must stay in the order of the enum.
  connect(chips_, &ChipBar::picked, this, [this](int index) { set_section(Section(index)); });

  // How to play and saving, side by side; a new game on its own, below. The
  // first card has no text of its own to name it by.
  commands_->setAccessibleName(QStringLiteral("게임"));
  QHBoxLayout* row = make.row(10);
  static_cast<CardPanel*>(commands_)->list()->addLayout(row);
  row->addWidget(make.button(
                     QStringLiteral("게임 방법"), [this] { game_.help(); }, 22, C_GREEN),
                 0, Qt::AlignVCenter);
  row->addWidget(make.button(
                     QStringLiteral("저장"), [this] { _save_clicked(); }, 22),
                 0, Qt::AlignVCenter);
  row->addWidget(make.spacer());
  QHBoxLayout* fresh = make.row(10);
  static_cast<CardPanel*>(new_game_)->list()->addLayout(fresh);
  fresh->addWidget(make.wrap(QStringLiteral("지금 회사를 정리하고 처음부터 다시 시작해요."), 20),
                   1, Qt::AlignVCenter);
  fresh->addWidget(make.button(
                       QStringLiteral("새 게임"), [this] { _confirm_new_game(); }, 22, C_DANGER),
                   0, Qt::AlignVCenter);
}

StaffPage::~StaffPage() = default;

void StaffPage::set_section(Section s) {
  section_ = s;
  chips_->set_chosen(s);
  rebuild();
  // A rebuild keeps the rows in sight in their place, so the jump to the top has to follow it.
  scroll()->verticalScrollBar()->setValue(0);
}

void StaffPage::toggle(int driver_id) {
  // Below 20 drivers each one is a card already, and a tap must not leave an id in the set that
  // would show up later as an opened card.
  if (game_.drivers.size() < static_cast<size_t>(COMPACT_FROM)) return;
  // Erasing returns 0 when the id was not in the set, so one line both closes an opened driver and
  // opens a closed one.
  if (!open_.erase(driver_id)) open_.insert(driver_id);
  rebuild();
}

void StaffPage::build(std::vector<Row>& rows) {
  const int open = static_cast<int>(game_.unlocked.size());
  const int all = static_cast<int>(DISTRICTS.size());
  const int staff = static_cast<int>(game_.drivers.size());
  const int candidates = static_cast<int>(game_.candidates.size());
  // Same order as the Section enum: everything, drivers, hiring, districts. The sections down the
  // page run in another order, with the districts before the drivers.
  chips_->set_texts({QStringLiteral("전체"), text("운전기사 %d", staff),
                     text("채용 후보 %d", candidates), text("영업 지역 %d/%d", open, all)});
  chips_->set_chosen(section_);
  rows.push_back(row_of(chips_));

  const bool whole = section_ == everything;
  if (whole) {
    manager_->show_manager(game_.manager);
    rows.push_back(row_of(manager_));
  }
  if (whole || section_ == districts) {
    districts_header_->setText(text("영업 지역 (%d/%d)", open, all));
    rows.push_back(row_of(districts_header_));
    // A district has no number of its own, so its index in the table serves as both id and
    // position.
    for (int i = 0; i < all; ++i) rows.push_back(Row{DISTRICT_CARD, i, i, false});
  }
  if (whole || section_ == drivers) {
    drivers_header_->setText(text("운전기사 (%d명)", staff));
    rows.push_back(row_of(drivers_header_));
    // Counted anew on each build: 19 drivers give 19 cards, and a twentieth turns all but the
    // opened ones into rows.
    const bool compact = staff >= COMPACT_FROM;
    for (int i = 0; i < staff; ++i) {
      const int id = game_.drivers[static_cast<size_t>(i)].id;
      rows.push_back(Row{compact && !open_.count(id) ? DRIVER_ROW : DRIVER_CARD, id, i, false});
    }
  }
  if (whole || section_ == hiring) {
    rows.push_back(row_of(candidates_header_));
    for (int i = 0; i < candidates; ++i)
      rows.push_back(Row{CANDIDATE_CARD, game_.candidates[static_cast<size_t>(i)].id, i, false});
  }
  if (whole) {
    rows.push_back(row_of(game_header_));
    rows.push_back(row_of(commands_));
    rows.push_back(row_of(new_game_));
  }
}

QWidget* StaffPage::make_card(const Row& row) {
  // Districts leave before the lookup, since their ids are table indexes and could match an
  // unrelated driver's id.
  if (row.kind == DISTRICT_CARD)
    return new DistrictCard(make_, *this, game_, DISTRICTS[static_cast<size_t>(row.at)]);
  // A copy, so that a person gone since the build still gives a card to fill the row. It dies when
  // this function returns; the cards must take what they need from it.
  const Driver d = record_or_gone(
      find_person(row.kind == CANDIDATE_CARD ? game_.candidates : game_.drivers, row.at, row.id),
      row.id);
  switch (row.kind) {
    case DRIVER_CARD: return new DriverCard(make_, *this, game_, d);
    case DRIVER_ROW: return new DriverRow(make_, *this, game_, d);
    default: return new CandidateCard(make_, *this, game_, d);
  }
}

void StaffPage::show_card(QWidget* card, const Row& row) {
  if (row.kind == DISTRICT_CARD) {
    static_cast<DistrictCard*>(card)->show_district(DISTRICTS[static_cast<size_t>(row.at)]);
    return;
  }
  const Driver* d = find_person(row.kind == CANDIDATE_CARD ? game_.candidates : game_.drivers,
                                row.at, row.id);
  // A person gone since the build leaves the card with what it last showed.
  if (!d) return;
  // The casts are unchecked: they hold because the kind here is the one the widget was made for in
  // make_card.
  switch (row.kind) {
    case DRIVER_CARD: static_cast<DriverCard*>(card)->show_driver(*d); break;
    case DRIVER_ROW: static_cast<DriverRow*>(card)->show_driver(*d); break;
    default: static_cast<CandidateCard*>(card)->show_candidate(*d); break;
  }
}

// ---- the player's operations ----

void StaffPage::hire(int candidate_id) {
  // A button knows the id alone, so -1 goes straight to the search. A second tap after the hiring
  // finds no candidate and does nothing.
  const Driver* d = find_person(game_.candidates, -1, candidate_id);
  if (!d) return;
  tell_.money(text("%s 기사님 채용", d->name), [&] { return game_.hire(candidate_id); });
}

void StaffPage::ask_dismissal(int driver_id) {
  const Driver* d = game_.driver_by_id(driver_id);
  if (!d) return;
  // Built now and captured by value: the closure runs after the player answers, when `d` may no
  // longer point at the driver.
  const QString what = text("%s 기사님 해고", d->name);
  ask_fire(this, game_, driver_id,
           [this, driver_id, what] { tell_.done(what, [&] { return game_.fire(driver_id); }); });
}

void StaffPage::ask_district(const QString& district) {
  ask_unlock(this, game_, district, toast_);
}

void StaffPage::_save_clicked() {
  // Say so only when the file on disk now holds the company.
  tell_.tell(game_.save_game() ? QStringLiteral("저장했어요") : QStringLiteral("저장하지 못했어요"));
}

void StaffPage::_confirm_new_game() {
  OverlayDialog* d = OverlayDialog::confirm(
      this, QStringLiteral("새 게임"),
      QStringLiteral("지금 회사를 정리하고 처음부터 다시 시작할까요?"), QStringLiteral("새로 시작"),
      QStringLiteral("취소"), [this] { game_.new_game(); }, QSizeF(600, 260));
  Makers::danger(d->ok_button());
}

}  // namespace nw::ui
