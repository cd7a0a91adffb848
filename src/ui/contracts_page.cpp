// The contracts page: open offers and contracts in progress as cards, the
// preview of how an offer would sit on each bus, and the cancel confirmation.

#include "game.h"

#include <QHBoxLayout>
#include <QScrollArea>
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
const QColor RENEWAL_TAG{0x43, 0xa0, 0x47};
const QColor PREVIEW_BUTTON{0x54, 0x6e, 0x7a};

// Whether the terms alone put a run on day `d`: a dated contract runs on its date, a recurring one
// when the weekday of `d` is among its days. Start and end are not looked at, so the caller has to
// bound the days.
bool runs_by_calendar(const Contract& c, int d) {
  if (c.date > 0) return d == c.date;
  return std::find(c.days.begin(), c.days.end(), weekday(d)) != c.days.end();
}

// The word that opens the period line of a recurring record. Most types run
// on weekdays; the airport shuttle runs every day, and a saved company may
// hold any other set of days, which is then spelled out.
QString days_word(std::vector<int> days) {
  std::sort(days.begin(), days.end());
  // unique drops only equal neighbours, hence the sort before it: {4, 0, 0, 1, 2, 3} becomes {0,
  // 1, 2, 3, 4} and matches the weekday set.
  days.erase(std::unique(days.begin(), days.end()), days.end());
  if (days == std::vector<int>{0, 1, 2, 3, 4}) return QStringLiteral("평일");
  if (days == std::vector<int>{0, 1, 2, 3, 4, 5, 6}) return QStringLiteral("매일");
  if (days == std::vector<int>{5, 6}) return QStringLiteral("주말");
  QStringList names;
  // Numbers outside the weekday table are skipped instead of indexing past it; if none remain, the
  // text says there are no run days.
  for (int d : days)
    if (d >= 0 && d < static_cast<int>(WEEKDAYS.size()))
      names.push_back(qs(WEEKDAYS[static_cast<size_t>(d)]));
  if (names.isEmpty()) return QStringLiteral("운행일 없음");
  return QStringLiteral("매주 ") + names.join(QChar(0x00b7));
}

// An offer as it would be once accepted now: its first day, and a term of
// at least ten days for a recurring one (as accept_offer sets it).
Contract as_accepted(const Game& game, const Contract& offer) {
  Contract c = offer;
  c.start = game.start_if_accepted(offer);
  // Both ends count, so start + 9 makes ten days: an offer starting on day 20 with end 25 gets end
  // 29. A dated offer keeps its own end.
  c.end = offer.date == 0 ? std::max(offer.end, c.start + 9) : offer.end;
  return c;
}

}  // namespace

// ---- texts ----

QString MainScreen::_schedule_text(const Contract& c) const {
  // Whether the record is still an offer is judged by its id being among the open offers. That
  // decides if the period is worded as a forecast from today or as the agreed first and last day.
  const bool offer = std::any_of(game.offers.begin(), game.offers.end(),
                                 [&c](const Contract& o) { return o.id == c.id; });
  QString period;
  if (c.date > 0) {
    period = text("%d일차(%s) 하루", c.date, weekday_name(c.date));
  } else if (offer) {
    const int st = game.start_if_accepted(c);
    QString when;
    if (st == game.day)
      when = QStringLiteral("오늘");
    else if (st == game.day + 1)
      when = QStringLiteral("내일");
    else
      when = text("%d일차", st);
    period = days_word(c.days) + text(" · %s 시작 · 약 2주", when.toStdString());
  } else {
    period = days_word(c.days) + text(" · %d일차~%d일차", c.start, c.end);
  }
  QStringList legs;
  for (const Leg& l : c.legs)
    legs.push_back(text("  %s  %s → %s", fmt_time(l.time), loc(l.from).name, loc(l.to).name));
  return period + text(" · %d명\n", c.pax) + legs.join(QLatin1Char('\n'));
}

// Counts the trips over the whole term, each leg once per run day. A weekday contract with 2 legs
// and a ten-day term starting on a Monday has 8 run days, so 16 runs.
int MainScreen::_total_runs(const Contract& c) const {
  const bool offer = std::any_of(game.offers.begin(), game.offers.end(),
                                 [&c](const Contract& o) { return o.id == c.id; });
  // An offer is counted over the term it would get if accepted now, so the total on its card
  // shrinks or moves with the day it would start.
  const Contract period = offer ? as_accepted(game, c) : c;
  int runs = 0;
  for (int d = period.start; d <= period.end; ++d)
    if (runs_by_calendar(c, d)) runs += static_cast<int>(c.legs.size());
  return runs;
}

QStringList MainScreen::_preview_times(const Contract& c) const {
  QStringList times;
  for (const Leg& l : c.legs) times.push_back(qs(fmt_time(l.time)));
  return times;
}

// Returns the first clash as text, or an empty string when the bus could keep to its times on all
// run days of the term. `c` must already have its accepted start and end, since they bound the
// search. Seats and driver are not checked here; the caller does that first.
QString MainScreen::_preview_conflict(const Contract& c, const Bus& bus) const {
  for (int d = c.start; d <= c.end; ++d) {
    if (!game.runs_on(c, d)) continue;
    std::vector<TimetableEntry> day = game.legs_for(bus, d);
    // The new legs join the bus's own entries for the day, so the check below covers new trips
    // against old ones and also the new trips against each other.
    for (const Leg& l : c.legs)
      day.push_back(TimetableEntry{c.id, -1, l.time, l.from, l.to, c.pax});
    // Only neighbours in time are compared below, so the day must be in order. The stable sort
    // keeps the bus's existing trip ahead of a new one at the same minute.
    std::stable_sort(day.begin(), day.end(), [](const TimetableEntry& a, const TimetableEntry& b) {
      return a.time < b.time;
    });
    // Written as i + 1 < size because the size is unsigned: size - 1 would wrap round on an empty
    // day.
    for (size_t i = 0; i + 1 < day.size(); ++i) {
      const TimetableEntry& a = day[i];
      const TimetableEntry& n = day[i + 1];
      // Boarding at both ends of the first trip, then the drive to the next pickup.
      const int free = a.time + Game::BOARD_MIN + game.est_minutes(a.from, a.to) + Game::BOARD_MIN +
                       game.est_minutes(a.to, n.from);
      // The bus may reach the next pickup up to LATE_OK minutes late. If it is free at minute 520
      // and the next trip is at 515, that is a clash only when LATE_OK is below 5.
      if (free > n.time + Game::LATE_OK)
        return text("%d일 %s→%s", d, fmt_time(a.time), fmt_time(n.time));
    }
  }
  return QString();
}

// ---- the page ----

void MainScreen::_build_contracts() {
  // The page is built in one pass between begin() and end(). Each header, note and card passes a
  // key text, and the cards put the record's id into theirs so that two offers or two contracts
  // never share one.
  parts::PageItems& page = parts::PageItems::of(*this, contracts_box);
  page.begin();

  page.header(QStringLiteral("offers"), QStringLiteral("새 계약 제안"));
  if (game.offers.empty())
    page.note(QStringLiteral("no offers"),
              QStringLiteral("지금은 제안이 없어요. 내일 새 제안이 들어와요."));
  const int most_seats = game.max_seats();
  for (const Contract& o : game.offers) {
    const ContractType& type = parts::contract_type(o.type);
    const QColor tint = parts::color(type.color);
    // The button handlers run after this loop is over, so they capture the id and not `o`, which
    // refers into a list that accepting or declining may change.
    const int oid = o.id;
    page.card(QStringLiteral("offer %1").arg(oid), tint, [&](parts::Slots& at, QVBoxLayout* card) {
      QHBoxLayout* top = at.row(card, 10);
      at.portrait(top, o.client, 84, QStringLiteral("normal"));
      QVBoxLayout* who = at.column(top, 6, 1);
      QHBoxLayout* tags = at.row(who, 8);
      at.tag(tags, qs(type.name), tint);
      at.tag(tags, QStringLiteral("재계약"), RENEWAL_TAG, o.renewal);
      at.spacer(tags);
      at.wrap(who, qs(o.client.name), 22, NAME_TEXT);

      at.wrap(card, _schedule_text(o), 21);
      // Asked for on every card with its condition as the last argument, like the renewal tag
      // above, so that each offer goes through the same sequence of slot calls. The reputation
      // branch below likewise makes one button either way.
      at.wrap(card,
              text("※ %d명이 타야 해서 지금 버스(최대 %d석)로는 운행할 수 없어요. "
                   "계약하려면 더 큰 버스가 필요해요.",
                   o.pax, most_seats),
              20, C_WARN, 0, o.pax > most_seats);
      // The estimate is the pay per run times the runs of the expected term: 16 runs at 100,000
      // give 1,600,000. It leaves out fines and running costs.
      const int runs = _total_runs(o);
      at.label(card,
               text("1회 %s  (총 %d회 ≈ %s)", fmt_money(o.pay), runs, fmt_money(o.pay * runs)), 22,
               C_GOOD, true);
      at.button(
          card, QStringLiteral("버스 일정 보기"), [this, oid] { _show_offer_schedule(oid); }, 20,
          PREVIEW_BUTTON, true, true);

      QHBoxLayout* answer = at.row(card, 10);
      at.wrap(answer, text("%d일차까지 응답", o.expires), 19, C_SECONDARY, 1);
      at.button(
          answer, QStringLiteral("거절"), [this, oid] { game.decline_offer(oid); }, 22,
          C_SECONDARY);
      // Below the reputation the offer asks for, the button says what is missing.
      if (game.reputation < o.min_rep)
        at.button(answer, text("평판 %d 필요", o.min_rep), nullptr, 22, C_ACCENT, false);
      else
        at.button(
            answer, QStringLiteral("계약하기"), [this, oid] { game.accept_offer(oid); }, 22);
    });
  }

  page.header(QStringLiteral("contracts"), QStringLiteral("진행 중인 계약"));
  if (game.contracts.empty())
    page.note(QStringLiteral("no contracts"), QStringLiteral("아직 없어요."));
  // The fleet's part of every "배차" list, worked out once for all cards.
  struct BusChoice {
    QString text;
    int id;
    int seats;
  };
  std::vector<BusChoice> fleet;
  fleet.reserve(game.buses.size());
  for (const Bus& b : game.buses) {
    // The seat count is kept beside the text so that each card can compare it with its own
    // passenger number without asking the game again.
    const int seats = game.seats(b);
    fleet.push_back({text("%s %s %d석", game.bus_label(b), parts::bus_model(b.model).name, seats),
                     b.id, seats});
  }
  for (const Contract& c : game.contracts) {
    const ContractType& type = parts::contract_type(c.type);
    const QColor tint = parts::color(type.color);
    // Copied for the same reason as the offer's id: the handlers outlive the loop variable.
    const int cid = c.id;
    page.card(
        QStringLiteral("contract %1").arg(cid), tint, [&](parts::Slots& at, QVBoxLayout* card) {
          QHBoxLayout* top = at.row(card, 8);
          at.tag(top, qs(type.name), tint);
          at.wrap(top, qs(c.client.name), 22, NAME_TEXT, 1);

          at.wrap(card, _schedule_text(c), 21);
          QString status = text("1회 %s", fmt_money(c.pay));
          if (c.strikes > 0) status += text("  ·  경고 %d/3", c.strikes);
          at.label(card, status, 21, c.strikes > 0 ? C_WARN : C_GOOD);

          // -1 stands for no bus. Picking this entry passes -1 to assign_bus, and the dispatch
          // warning further down tests for a negative bus_id.
          std::vector<parts::Option> buses{{QStringLiteral("미배차"), -1, true}};
          for (const BusChoice& b : fleet) {
            // A bus that cannot seat everyone cannot be picked.
            const bool too_small = b.seats < c.pax;
            // Buses that are too small stay in the list, marked and disabled, so the player sees
            // why they are no choice: 25 seats for 30 passengers, for example.
            buses.push_back(
                {too_small ? b.text + QStringLiteral(" (좌석 부족)") : b.text, b.id, !too_small});
          }
          QHBoxLayout* dispatch = at.row(card, 10);
          at.label(dispatch, QStringLiteral("배차"), 22);
          at.options(dispatch, buses, c.bus_id,
                     [this, cid](int bus_id) { game.assign_bus(cid, bus_id); });

          at.label(card, QStringLiteral("※ 배차가 필요해요!"), 21, C_WARN, true, 0, c.bus_id < 0);

          QHBoxLayout* actions = at.row(card, 10);
          at.spacer(actions);
          // This only opens the question; the contract is cancelled from the confirm button of
          // that dialog.
          at.button(
              actions, QStringLiteral("계약 해지"), [this, cid] { _ask_cancel(cid); }, 20,
              C_SECONDARY);
        });
  }
  page.end();
}

// ---- dialogs ----

void MainScreen::_show_offer_schedule(int oid) {
  // The offer is looked up by id at the moment of the tap; if it is no longer open, no dialog
  // appears.
  const auto it = std::find_if(game.offers.begin(), game.offers.end(),
                               [oid](const Contract& o) { return o.id == oid; });
  if (it == game.offers.end()) return;
  // A copy with the accepted term, used for the clash search and the listed days alike, so both
  // speak of the same period. The game's own offer is not touched.
  const Contract preview = as_accepted(game, *it);
  const QString new_times = _preview_times(preview).join(QStringLiteral(", "));

  ScrollList view = _scroll_list(12);
  theme.set_min_size(view.scroll, {600, 540});
  QVBoxLayout* list = view.list;
  list->addWidget(
      _wrap(text("신규 계약 · %d명 · %d일차부터", preview.pax, preview.start), 22, NAME_TEXT));
  list->addWidget(_wrap(QStringLiteral("운행 시간: ") + new_times, 20));
  list->addWidget(_wrap(QStringLiteral("아래는 첫 운행일부터 7일간의 일정입니다. "
                                       "겹침 판정은 계약 기간 전체를 확인합니다."),
                        18));
  if (game.buses.empty()) list->addWidget(_wrap(QStringLiteral("보유 버스가 없어요."), 22));
  // start + 6 is the seventh day, cut at the end of the term: start 12 with end 30 shows days 12
  // to 18, while a one-day offer shows just its day.
  const int last_shown = std::min(preview.end, preview.start + 6);
  for (const Bus& b : game.buses) {
    const BusModel& model = parts::bus_model(b.model);
    Card card = _card(parts::color(model.color));
    card.list->addWidget(_wrap(text("%s · %s", game.bus_label(b), model.name), 22, NAME_TEXT));

    QString status;
    QColor status_color = C_WARN;
    QString clash;
    // The first obstacle found is the one told. The clash search walks the whole term, so it comes
    // last and runs only for a bus with enough seats and a driver; its result is kept in `clash`
    // to be worded without a second search.
    if (game.seats(b) < preview.pax) {
      status = text("좌석 부족 (%d석)", game.seats(b));
    } else if (b.driver_id < 0) {
      status = QStringLiteral("기사 없음");
    } else if (!(clash = _preview_conflict(preview, b)).isEmpty()) {
      status = QStringLiteral("시간 겹침 · ") + clash;
    } else {
      status = QStringLiteral("배차 가능");
      status_color = C_GOOD;
    }
    card.list->addWidget(_wrap(status, 20, status_color));

    for (int d = preview.start; d <= last_shown; ++d) {
      // Days without a run get no line, so a contract on weekdays lists at most five of the seven
      // days.
      if (!game.runs_on(preview, d)) continue;
      QStringList existing;
      for (const TimetableEntry& e : game.legs_for(b, d)) existing.push_back(qs(fmt_time(e.time)));
      const QString had =
          existing.isEmpty() ? QStringLiteral("없음") : existing.join(QStringLiteral(", "));
      card.list->addWidget(_wrap(text("%d일(%s)  기존 %s  |  신규 %s", d, weekday_name(d),
                                      had.toStdString(), new_times.toStdString()),
                                 18));
    }
    list->addWidget(card.panel);
  }
  OverlayDialog::show_content(this, QStringLiteral("계약 전 버스 일정"), view.scroll,
                              QStringLiteral("닫기"), QSizeF(680, 700));
}

void MainScreen::_ask_cancel(int cid) {
  // A contract that has ended or gone since the card was drawn gives null, and nothing is asked.
  const Contract* c = game.contract_by_id(cid);
  if (!c) return;
  // Used for the wording only. A fine of zero is worded as a contract that has not started yet,
  // and the reputation loss is cut to a whole number.
  const Penalty pen = game.cancel_penalty(*c);
  const QString cost = pen.fine == 0 ? QStringLiteral("위약금 없음 (아직 시작 전)")
                                     : text("위약금 %s (1회 보수의 2배)", fmt_money(pen.fine));
  const QString message =
      text("%s\n%s 계약을 해지할까요?\n\n%s · 평판 -%d", c->client.name,
           parts::contract_type(c->type).name, cost.toStdString(), trunc_whole(pen.rep));
  // The fine is worked out again when the button is pressed: the contract may
  // have run meanwhile.
  OverlayDialog* d = OverlayDialog::confirm(
      this, QStringLiteral("계약 해지"), message, QStringLiteral("해지"), QStringLiteral("취소"),
      [this, cid] { game.cancel_contract(cid); }, QSizeF(640, 300));
  // The button belongs to the dialog, so it can be styled only after confirm() has made it.
  _danger(d->ok_button());
}

}  // namespace nw::ui
