/*
 * Turns the game's offers and contracts into the rows of one scrolling list and carries the
 * player's answers back to the game. A rebuild calls build, which refreshes the stored needs, sets
 * the chip counts and lists rows that hold a record's index and id; make_card and show_card look
 * the record up again through these two. The needs are matched to contracts by position, so they
 * are read only while both lists have the same length. A chip or a toggle changes the page's own
 * state first and rebuilds after. The answers go by id and do nothing when the record is gone.
 */
#include "pages/contracts_page.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "basic/chip_bar.h"
#include "basic/label.h"
#include "basic/overlay_dialog.h"
#include "common/catalogue_rows.h"
#include "common/makers.h"
#include "common/ui_text.h"
#include "dialogs/confirmations.h"
#include "dialogs/offer_preview.h"
#include "pages/contract_cards.h"

namespace nw::ui {

namespace {

// The word that opens the period line of a recurring record. Most types run
// on weekdays; the airport shuttle runs every day, and a saved company may
// hold any other set of days, which is then spelled out.
QString days_word(std::vector<int> days) {
  // The comparisons below are exact, so order and repeats must go first: {4, 0, 1, 2, 3, 3}
  // becomes {0, 1, 2, 3, 4} and reads as weekdays. `days` is a copy; the contract keeps its own
  // order.
  std::sort(days.begin(), days.end());
  days.erase(std::unique(days.begin(), days.end()), days.end());
  if (days == std::vector<int>{0, 1, 2, 3, 4}) return QStringLiteral("평일");
  if (days == std::vector<int>{0, 1, 2, 3, 4, 5, 6}) return QStringLiteral("매일");
  if (days == std::vector<int>{5, 6}) return QStringLiteral("주말");
  QStringList names;
  // Numbers outside the table are skipped, so a set holding nothing else ends in the same text as
  // an empty one.
  for (int d : days)
    if (d >= 0 && d < static_cast<int>(WEEKDAYS.size()))
      names.push_back(qs(WEEKDAYS[static_cast<size_t>(d)]));
  if (names.isEmpty()) return QStringLiteral("운행일 없음");
  return QStringLiteral("매주 ") + names.join(QChar(0x00b7));
}

// Told by id and not by address, so a copy of an offer counts as one too.
bool is_offer(const Game& game, const Contract& c) {
  return std::any_of(game.offers.begin(), game.offers.end(),
                     [&c](const Contract& o) { return o.id == c.id; });
}

bool is_offer_kind(int kind) {
  return kind == OFFER_CARD || kind == OFFER_ROW;
}

// The record in `list` a row names: where the build found it, or, when the
// list changed since, wherever it is now.
const Contract* find_record(const std::vector<Contract>& list, int at, int id) {
  // The id check catches a stale index: if an earlier record went away, the index now names a
  // neighbour and the search below takes over. The pointer returned leads into `list` and holds
  // only until that list changes.
  if (at >= 0 && static_cast<size_t>(at) < list.size() && list[static_cast<size_t>(at)].id == id)
    return &list[static_cast<size_t>(at)];
  const auto it =
      std::find_if(list.begin(), list.end(), [id](const Contract& c) { return c.id == id; });
  return it == list.end() ? nullptr : &*it;
}

}  // namespace

ContractsPage::ContractsPage(Game& game, const Makers& make,
                             std::function<void(const QString&)> toast, QWidget* parent)
    : ListPage(make, parent),
      contracts_box(list()),
      game_(game),
      tell_(this, game, std::move(toast)),
      chips_(keep(new ChipBar(make.theme, 20, 12))),
      offers_header_(keep(make.header(QStringLiteral("새 계약 제안")))),
      no_offers_(
          keep(make.wrap(QStringLiteral("지금은 제안이 없어요. 내일 새 제안이 들어와요.")))),
      contracts_header_(keep(make.header(QStringLiteral("진행 중인 계약")))),
      no_contracts_(keep(make.wrap(QStringLiteral("아직 없어요.")))),
      nothing_needed_(keep(make.wrap(QStringLiteral("지금 확인할 일은 없어요.")))) {
  // The chip's index is cast straight to a Filter, so the chips must stand in the order of the
  // enum.
  connect(chips_, &ChipBar::picked, this, [this](int index) { set_filter(Filter(index)); });
}

ContractsPage::~ContractsPage() = default;

// ---- texts ----

QString ContractsPage::_schedule_text(const Contract& c) const {
  QString period;
  // Tested before the offer case, so a one-day offer shows its fixed day too, not a start that
  // depends on acceptance.
  if (c.date > 0) {
    period = text("%d일차(%s) 하루", c.date, weekday_name(c.date));
  } else if (is_offer(game_, c)) {
    // An offer's start depends on the day it is accepted, so the game is asked for it. On day 10 a
    // start of 10 reads as today, 11 as tomorrow and 13 as the day's number.
    const int st = game_.start_if_accepted(c);
    QString when;
    if (st == game_.day)
      when = QStringLiteral("오늘");
    else if (st == game_.day + 1)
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

int ContractsPage::_total_runs(const Contract& c) const {
  // An offer runs over the term it would have if accepted now.
  const Contract period = is_offer(game_, c) ? game_.as_accepted(c) : c;
  // Both ends of the period count, and each running day adds one run per leg: 10 running days with
  // 2 legs make 20. A period that ends before it starts gives 0.
  int runs = 0;
  for (int d = period.start; d <= period.end; ++d)
    if (game_.runs_on(period, d)) runs += static_cast<int>(c.legs.size());
  return runs;
}

QStringList ContractsPage::_preview_times(const Contract& c) const {
  return leg_times(c);
}

// ---- what needs the player ----

Game::Attention ContractsPage::contract_need(const Contract& c) const {
  const std::vector<Contract>& list = game_.contracts;
  // Needs and contracts are paired by index, so differing lengths mean the list has changed since
  // the build, or that no build has run yet; the answer is then nothing.
  if (needs_.size() != list.size()) return {};
  // The cards show the game's own records: found by address, else by id.
  const bool listed = &c >= list.data() && &c < list.data() + list.size();
  // A record inside the list gives its index by its address, with no search. For a copy, the -1
  // skips the try by position and goes straight to the ids.
  const Contract* found = listed ? &c : find_record(list, -1, c.id);
  return found ? needs_[static_cast<size_t>(found - list.data())] : Game::Attention{};
}

Game::Attention ContractsPage::offer_need(const Contract& offer) const {
  // Asked of the game on each call; unlike the contracts' needs, nothing is stored for offers.
  return game_.offer_attention(offer);
}

// ---- the page ----

void ContractsPage::set_filter(Filter f) {
  // Set before the rebuild, because build reads it to choose the rows.
  filter_ = f;
  chips_->set_chosen(f);
  rebuild();
  scroll()->verticalScrollBar()->setValue(0);
}

void ContractsPage::toggle(int kind, int id) {
  const size_t listed = is_offer_kind(kind) ? game_.offers.size() : game_.contracts.size();
  // Uses the same length test as add_records. Without it a tap in a short list would leave an id
  // in `open_` that shows its effect only once the list grows.
  if (listed < static_cast<size_t>(COMPACT_FROM)) return;  // every record is a card already
  // erase returns how many ids it removed: 0 means the record was closed, so it is opened now.
  if (!open_.erase(id)) open_.insert(id);
  rebuild();
}

const Contract* ContractsPage::record_of(const Row& row) const {
  return find_record(is_offer_kind(row.kind) ? game_.offers : game_.contracts, row.at, row.id);
}

void ContractsPage::add_records(std::vector<Row>& rows, bool offers,
                                const std::vector<int>& order) {
  const std::vector<Contract>& list = offers ? game_.offers : game_.contracts;
  // Counts the whole list, not `order`: two needy contracts out of a long list still show as
  // compact rows, which toggle then agrees to open.
  const bool compact = list.size() >= static_cast<size_t>(COMPACT_FROM);
  const int card = offers ? OFFER_CARD : CONTRACT_CARD;
  const int line = offers ? OFFER_ROW : CONTRACT_ROW;
  for (int i : order) {
    const int id = list[static_cast<size_t>(i)].id;
    // The row carries both the index, for a quick find, and the id, which proves the index still
    // names the same record.
    rows.push_back(Row{compact && !open_.count(id) ? line : card, id, i, false});
  }
}

void ContractsPage::build(std::vector<Row>& rows) {
  // Comes first, since the sorting and the chip counts below read the needs. When the game's print
  // is unchanged, as it may be after a mere change of chip, the old needs are kept.
  if (!work_.unchanged(game_)) needs_ = game_.contracts_attention();
  // Read once per build and handed to each offer card by show_card.
  most_seats_ = game_.max_seats();
  // Most pressing first: the contracts by their need, then the offers due.
  std::vector<int> needy_contracts, due_offers, all_offers, all_contracts;
  for (size_t i = 0; i < needs_.size(); ++i)
    if (needs_[i]) needy_contracts.push_back(static_cast<int>(i));
  // A lower kind value is more pressing. The sort is stable, so contracts of equal need keep the
  // game's order: kinds 2, 0, 2 at indexes 0, 1, 2 give 1, 0, 2.
  std::stable_sort(needy_contracts.begin(), needy_contracts.end(), [this](int a, int b) {
    return needs_[static_cast<size_t>(a)].kind < needs_[static_cast<size_t>(b)].kind;
  });
  for (size_t i = 0; i < game_.offers.size(); ++i)
    if (game_.offer_attention(game_.offers[i])) due_offers.push_back(static_cast<int>(i));
  const int offers = static_cast<int>(game_.offers.size());
  const int contracts = static_cast<int>(game_.contracts.size());
  // The texts follow the order of Filter, which the picked handler relies on. The counts cover the
  // whole game, whichever filter is set.
  chips_->set_texts({text("전체 %d", offers + contracts),
                     text("확인 필요 %d", static_cast<int>(needy_contracts.size() + due_offers.size())),
                     text("운행 중 %d", contracts), text("제안 %d", offers)});
  chips_->set_chosen(filter_);
  rows.push_back(row_of(chips_));

  // The indexes 0 to n - 1, so that an unfiltered list goes through add_records in the game's own
  // order.
  auto every = [](int n) {
    std::vector<int> all(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) all[static_cast<size_t>(i)] = i;
    return all;
  };
  const bool show_offers = filter_ == everything || filter_ == offered;
  const bool show_contracts = filter_ == everything || filter_ == running;
  // Here a header appears only above records, and one line stands in when both lists are empty.
  // The two blocks below keep their header and put the empty text under it. With this filter both
  // of their flags are false.
  if (filter_ == needs_player) {
    if (needy_contracts.empty() && due_offers.empty()) rows.push_back(row_of(nothing_needed_));
    if (!needy_contracts.empty()) {
      rows.push_back(row_of(contracts_header_));
      add_records(rows, false, needy_contracts);
    }
    if (!due_offers.empty()) {
      rows.push_back(row_of(offers_header_));
      add_records(rows, true, due_offers);
    }
  }
  if (show_offers) {
    rows.push_back(row_of(offers_header_));
    if (game_.offers.empty()) rows.push_back(row_of(no_offers_));
    add_records(rows, true, every(offers));
  }
  if (show_contracts) {
    rows.push_back(row_of(contracts_header_));
    if (game_.contracts.empty()) rows.push_back(row_of(no_contracts_));
    add_records(rows, false, every(contracts));
  }
}

QWidget* ContractsPage::make_card(const Row& row) {
  // The record may have gone since the build, so the lookup can give null and the id goes along.
  // The card is built from a local copy that ends with this call, and show_card fills in the
  // game's record.
  const Contract c = record_or_gone(record_of(row), row.id);
  switch (row.kind) {
    case OFFER_CARD: return new OfferCard(make_, *this, game_, c);
    case OFFER_ROW: return new OfferRow(make_, *this, game_, c);
    case CONTRACT_CARD: return new ContractCard(make_, *this, game_, c);
    default: return new ContractRow(make_, *this, game_, c);
  }
}

void ContractsPage::show_card(QWidget* card, const Row& row) {
  const Contract* c = record_of(row);
  if (!c) return;
  // The casts rest on make_card having picked the class by the same kinds, with the same default;
  // a new kind has to be added to both switches.
  switch (row.kind) {
    case OFFER_CARD: static_cast<OfferCard*>(card)->show_offer(*c, most_seats_); break;
    case OFFER_ROW: static_cast<OfferRow*>(card)->show_offer(*c); break;
    case CONTRACT_CARD: static_cast<ContractCard*>(card)->show_contract(*c); break;
    default: static_cast<ContractRow*>(card)->show_contract(*c); break;
  }
}

// ---- the player's answers ----

void ContractsPage::accept(int oid) {
  const Contract* o = game_.offer_by_id(oid);
  if (!o) return;
  // Worded before the offer is accepted, while `o` still points at a record in the list.
  const QString what = text("계약 체결 · %s", o->client.name);
  // Holds the id and the text by value and not `o`, so it can also be run from the confirmation.
  auto take = [this, oid, what] { tell_.done(what, [&] { return game_.accept_offer(oid); }); };
  // No bus seats everyone: the contract would start without one.
  if (!Game::seats_everyone(game_.max_seats(), *o)) {
    ask_accept_unseated(this, game_, oid, take);
    return;
  }
  take();
}

void ContractsPage::decline(int oid) {
  const Contract* o = game_.offer_by_id(oid);
  if (!o) return;
  tell_.done(text("제안 거절 · %s", o->client.name), [&] { return game_.decline_offer(oid); });
}

void ContractsPage::assign(int cid, int bus_id) {
  const Contract* c = game_.contract_by_id(cid);
  if (!c) return;
  const Bus* b = game_.bus_by_id(bus_id);
  // An id that names no bus is worded as taking the contract off its bus.
  const QString what = b ? text("%s에 배차 · %s", game_.bus_label(*b), c->client.name)
                         : text("미배차로 돌렸어요 · %s", c->client.name);
  tell_.done(what, [&] { return game_.assign_bus(cid, bus_id); });
}

// ---- dialogs ----

void ContractsPage::_show_offer_schedule(int oid) {
  show_offer_preview(this, make_, game_, oid);
}

void ContractsPage::_ask_cancel(int cid) {
  const Contract* c = game_.contract_by_id(cid);
  if (!c) return;
  const Penalty pen = game_.cancel_penalty(*c);
  const QString cost = pen.fine == 0 ? QStringLiteral("위약금 없음 (아직 시작 전)")
                                     : text("위약금 %s (1회 보수의 2배)", fmt_money(pen.fine));
  const QString message =
      text("%s\n%s 계약을 해지할까요?\n\n%s · 평판 -%d", c->client.name,
           contract_type(c->type).name, cost.toStdString(), trunc_whole(pen.rep));
  // Worded now, so the button's handler needs only the id and this text, not a pointer to a
  // contract that may be gone by then.
  const QString what = text("계약 해지 · %s", c->client.name);
  // The fine is worked out again when the button is pressed: the contract may
  // have run meanwhile.
  OverlayDialog* d = OverlayDialog::confirm(
      this, QStringLiteral("계약 해지"), message, QStringLiteral("해지"), QStringLiteral("취소"),
      [this, cid, what] { tell_.money(what, [&] { return game_.cancel_contract(cid); }); },
      QSizeF(640, 300));
  Makers::danger(d->ok_button());
}

}  // namespace nw::ui
