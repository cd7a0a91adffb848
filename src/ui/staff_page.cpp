// The staff page: the manager and the advice, the districts and their branch
// offices, the drivers, the hiring candidates and the game's own commands;
// with the district dialog (which the map opens too), saving and a new game.

#include "game.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

#include "main_screen.h"
#include "overlay_dialog.h"
#include "page_parts.h"
#include "portrait.h"

namespace nw::ui {

using parts::qs;
using parts::text;

namespace {

const QColor NAME_TEXT{0x26, 0x32, 0x38};
const QColor MANAGER_ACCENT{0x28, 0x35, 0x93};
const QColor ADVICE_BUTTON{0x39, 0x49, 0xab};
const QColor GREEN{0x43, 0xa0, 0x47};

// From this fatigue on a driver looks and is reported worn out.
constexpr double TIRED = 70.0;

}  // namespace

// Lays the page out from the game's present state, section by section, each item under a key.
// Calls that change the game, such as hire() and fire(), sit in button handlers that run later, so
// those capture ids by value and not the loops' references.
void MainScreen::_build_staff() {
  parts::PageItems& page = parts::PageItems::of(*this, staff_box);
  page.begin();

  page.card(QStringLiteral("manager"), MANAGER_ACCENT, [&](parts::Slots& at, QVBoxLayout* card) {
    QHBoxLayout* row = at.row(card, 14);
    at.portrait(row, game.manager, 110, QStringLiteral("happy"));
    QVBoxLayout* col = at.column(row, 6, 1);
    at.label(col, qs(game.manager.name), 24, NAME_TEXT, true);
    at.wrap(col, QStringLiteral("배차실장. 회사 상황을 점검해 줘요."), 20);
    at.button(
        col, QStringLiteral("조언 듣기"), [this] { game.advice(); }, 22, ADVICE_BUTTON, true, true);
  });

  page.header(QStringLiteral("districts"),
              text("영업 지역 (%d/%d)", static_cast<int>(game.unlocked.size()),
                   static_cast<int>(DISTRICTS.size())));
  // Walks the whole table rather than game.unlocked, so that locked districts are listed too, with
  // their terms.
  for (const District& d : DISTRICTS) {
    const bool open = game.is_unlocked(d.key);
    const QString did = qs(d.key);
    // The builder reads this pass's locals by reference, so it has to run before the pass ends.
    // The button handler inside it is for a later tap and takes its own copy of did.
    page.card(QStringLiteral("district ") + did, open ? GREEN : C_SECONDARY,
              [&](parts::Slots& at, QVBoxLayout* card) {
                QHBoxLayout* row = at.row(card, 10);
                const QString second = open ? QStringLiteral("영업 중")
                                            : text("평판 %d · 개설비 %s", d.rep, fmt_money(d.cost));
                at.wrap(row, qs(d.name) + QLatin1Char('\n') + second, 21, NAME_TEXT, 1);
                // The first flag is true only while nothing blocks the opening, the last only for
                // a district not yet open. A tap does not unlock at once: _ask_unlock() looks up
                // the reason again and asks first.
                at.button(
                    row, QStringLiteral("개설"), [this, did] { _ask_unlock(did); }, 20, GREEN,
                    game.unlock_block_reason(d.key).empty(), false, !open);
              });
  }

  page.header(QStringLiteral("drivers"),
              text("운전기사 (%d명)", static_cast<int>(game.drivers.size())));
  for (const Driver& d : game.drivers) {
    const int did = d.id;
    // Compares the uncut fatigue: 69.9 is not yet tired, 70.0 is. This one flag picks the face,
    // the mark after the figure and the text colour, which keeps the three in step.
    const bool tired = d.fatigue >= TIRED;
    const QString face = tired ? QStringLiteral("tired") : QStringLiteral("normal");
    // The prefix in the key keeps a driver and a candidate apart even if their ids are equal.
    page.card(
        QStringLiteral("driver %1").arg(did), Qt::transparent,
        [&](parts::Slots& at, QVBoxLayout* card) {
          QHBoxLayout* row = at.row(card, 14);
          at.face_button(row, d, 100, face, [this, did] { game.driver_talk(did); });
          QVBoxLayout* col = at.column(row, 6, 1);
          at.label(col, text("%s  %s", d.name, _stars(d.skill).toStdString()), 24, NAME_TEXT, true);
          const Bus* bus = game.bus_of_driver(d.id);
          at.wrap(col,
                  text("일당 %s · %s", fmt_money(d.salary),
                       bus ? game.bus_label(*bus) : std::string("배정 없음")),
                  20);
          // The doubled percent sign prints one: a tired driver at 70 reads "피로도 70%  (지침!)".
          at.wrap(col, text("피로도 %d%%%s", trunc_whole(d.fatigue), tired ? "  (지침!)" : ""), 20,
                  tired ? C_WARN : C_WRAP);
          QHBoxLayout* buttons = at.row(col, 10);
          at.button(
              buttons, QStringLiteral("대화"), [this, did] { game.driver_talk(did); }, 20);
          at.button(
              buttons, QStringLiteral("해고"), [this, did] { game.fire(did); }, 20, C_SECONDARY);
          at.spacer(buttons);
        });
  }

  page.header(QStringLiteral("candidates"), QStringLiteral("채용 후보 (매주 월요일 갱신)"));
  for (const Driver& d : game.candidates) {
    const int cid = d.id;
    // Worked out once, so the price shown and the test on the button use the same figure. Money
    // equal to the fee is enough: 500 against a fee of 500 passes.
    const int64_t fee = game.hire_fee(d);
    page.card(QStringLiteral("candidate %1").arg(cid), Qt::transparent,
              [&](parts::Slots& at, QVBoxLayout* card) {
                QHBoxLayout* row = at.row(card, 14);
                at.portrait(row, d, 90, QStringLiteral("normal"));
                QVBoxLayout* col = at.column(row, 6, 1);
                at.label(col, text("%s  %s", d.name, _stars(d.skill).toStdString()), 24, NAME_TEXT,
                         true);
                at.wrap(col, text("일당 %s · 채용비 %s", fmt_money(d.salary), fmt_money(fee)), 20);
                at.button(
                    col, QStringLiteral("채용"), [this, cid] { game.hire(cid); }, 20, C_ACCENT,
                    game.money >= fee, true);
              });
  }

  page.header(QStringLiteral("game"), QStringLiteral("게임"));
  // Help goes straight to the game, while saving and starting over go through methods of this
  // class, which add the toast and the question.
  page.strip(QStringLiteral("commands"), [&](parts::Slots& at, QVBoxLayout* strip) {
    QHBoxLayout* row = at.row(strip, 10);
    at.button(
        row, QStringLiteral("게임 방법"), [this] { game.help(); }, 22, GREEN);
    at.button(
        row, QStringLiteral("저장"), [this] { _save_clicked(); }, 22);
    at.button(
        row, QStringLiteral("새 게임"), [this] { _confirm_new_game(); }, 22, C_DANGER);
    at.spacer(row);
  });
  page.end();
}

// Needs only the district's key, so the page and other callers can share it; an unknown key does
// nothing. The block reason is read at the time of the call, and an empty one leads to the
// question, any other to an explanation.
void MainScreen::_ask_unlock(const QString& did) {
  const District* d = find_district(did.toStdString());
  if (!d) return;
  const std::string why = game.unlock_block_reason(d->key);
  const QString name = qs(d->name);
  const QString terms = text("평판 %d 이상 · 개설비 %s", d->rep, fmt_money(d->cost));
  if (why.empty()) {
    // The handler runs after this method has returned, so it holds its own copy of the key.
    const std::string key(d->key);
    OverlayDialog::confirm(
        this, name,
        text("%s에 영업소를 열까요?\n%s\n\n열면 이 구역의 계약 제안이 들어오고, 근처 버스는 이 "
             "영업소로 돌아와요.",
             d->name, terms.toStdString()),
        QStringLiteral("영업소 개설"), QStringLiteral("취소"),
        [this, key] { game.unlock_district(key); }, QSizeF(640, 320));
  } else {
    // With no action passed, this dialog only informs: the terms, then the game's reason.
    OverlayDialog::confirm(
        this, name, text("%s\n%s\n\n아직 열 수 없어요: %s", d->name, terms.toStdString(), why),
        QStringLiteral("확인"), QString(), nullptr, QSizeF(640, 320));
  }
}

void MainScreen::_save_clicked() {
  // Say so only when the file on disk now holds the company.
  if (game.save_game())
    _toast(QStringLiteral("저장했어요"));
  else
    _toast(QStringLiteral("저장하지 못했어요"));
}

void MainScreen::_confirm_new_game() {
  // confirm() returns the dialog, not the player's answer, so new_game() has to sit in the
  // callback; placed after this call it would run before anyone had answered.
  OverlayDialog* d = OverlayDialog::confirm(
      this, QStringLiteral("새 게임"),
      QStringLiteral("지금 회사를 정리하고 처음부터 다시 시작할까요?"), QStringLiteral("새로 시작"),
      QStringLiteral("취소"), [this] { game.new_game(); }, QSizeF(600, 260));
  _danger(d->ok_button());
}

}  // namespace nw::ui
