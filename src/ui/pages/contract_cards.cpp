/*
 * Builds the cards and compact rows for offers and contracts in two stages. A constructor creates
 * the widgets, places them and connects their actions; its show_offer() or show_contract() then
 * fills them from the record as it stands. That second call has to follow construction, because
 * the changing texts start out empty, and it can be repeated on the same widgets. Handlers carry
 * the record's id back to the page, which does the accepting, assigning and cancelling. File-local
 * helpers keep the wording, colours and bus choice alike between card and row.
 */
#include "pages/contract_cards.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <unordered_map>

#include "basic/button.h"
#include "basic/label.h"
#include "basic/option_list.h"
#include "basic/shown.h"
#include "basic/theme.h"
#include "common/catalogue_rows.h"
#include "common/makers.h"
#include "common/ui_text.h"
#include "pages/contracts_page.h"
#include "portrait/portrait.h"

namespace nw::ui {

namespace {

// Marks states that end today, a last day or a lapsing offer, apart from C_WARN for the other
// pressing ones.
const QColor DUE{0xef, 0x6c, 0x00};

// Used by the closed list and the open one, so a bus with enough seats reads the same in both.
QString bus_text(const Game& game, const Bus& b) {
  return text("%s %s %d석", game.bus_label(b), bus_model(b.model).name, game.seats(b));
}

// The contracts by id, for the notes that name one.
using ContractsById = std::unordered_map<int, const Contract*>;

// The note beside a bus in the open list. Three kinds return straight from the switch; a clash
// goes on below, where first_clash is dereferenced and so must be set for that kind.
QString fit_note(const ContractsById& by_id, const Game::FleetFit& f) {
  switch (f.fit.kind) {
    case BusFit::fits: return QStringLiteral("시간 비어 있음");
    case BusFit::no_driver: return QStringLiteral("기사 없음");
    case BusFit::too_small: return QString();  // the item says so itself
    case BusFit::clash: break;
  }
  const QString where = clash_text(*f.fit.first_clash);
  const auto other = by_id.find(f.clash_with);
  // When clash_with matches no contract the company holds, the overlap is put down to this
  // contract's own runs, and the note names no client.
  if (other == by_id.end()) return QStringLiteral("겹침 · 이 계약의 운행끼리 (%1)").arg(where);
  const Contract& k = *other->second;
  return text("겹침 · %s %s (%s)", k.client.name, contract_type(k.type).name, where.toStdString());
}

// The whole "배차" list of a contract: every bus in fleet order, each with
// what it would make of the contract's times.
std::vector<OptionList::Item> bus_items(const Game& game, const Contract& c) {
  // The map points into game.contracts, so it must not outlive this call or a change to that
  // vector. Building it once spares a search through the contracts for every bus that clashes.
  ContractsById by_id;
  by_id.reserve(game.contracts.size());
  for (const Contract& k : game.contracts) by_id.emplace(k.id, &k);
  // Read by index beside game.buses: fits[i] has to be the answer for buses[i], so both must keep
  // the same order and length.
  const std::vector<Game::FleetFit> fits = game.fleet_fit(c);
  // The first item stands for no bus and has id -1, the id show_bus_choice() also uses for it. The
  // extra one in the reserve is for this item.
  std::vector<OptionList::Item> items{{QStringLiteral("미배차"), -1, true}};
  items.reserve(game.buses.size() + 1);
  for (size_t i = 0; i < game.buses.size(); ++i) {
    const Bus& b = game.buses[i];
    const Game::FleetFit& f = fits[i];
    // A bus that cannot seat everyone cannot be picked.
    const bool too_small = f.fit.kind == BusFit::too_small;
    // Lack of seats is the one thing that disables an item. A bus that clashes or has no driver
    // stays pickable, with its note in the warning colour.
    OptionList::Item item{too_small ? bus_text(game, b) + QStringLiteral(" (좌석 부족)")
                                    : bus_text(game, b),
                          b.id, !too_small};
    item.note = fit_note(by_id, f);
    item.note_color = f.fit.kind == BusFit::fits ? C_GOOD : C_WARN;
    items.push_back(item);
  }
  return items;
}

// The closed list holds its choice alone; the fleet goes in as it opens.
void show_bus_choice(OptionList* list, const Game& game, const Contract& c) {
  const Bus* b = game.bus_by_id(c.bus_id);
  // A bus_id that finds no bus, such as -1, falls back to the unassigned item. The item's own id
  // is then passed as the selection, so the two cannot disagree.
  const OptionList::Item chosen =
      b ? OptionList::Item{bus_text(game, *b), b->id, true}
        : OptionList::Item{QStringLiteral("미배차"), -1, true};
  list->show_items({chosen}, chosen.id);
}

// Takes the id and looks the contract up at each opening, so the notes follow the game at that
// moment and no pointer to a record is kept. If the contract is gone, the list keeps the items it
// has. The game is captured by reference and must outlive the list.
void fill_as_it_opens(OptionList* list, const Game& game, int cid) {
  list->set_before_open([list, &game, cid] {
    if (const Contract* c = game.contract_by_id(cid)) list->show_items(bus_items(game, *c), c->bus_id);
  });
}

// A compact row's state: what needs the player, or where the record stands.
struct State {
  QString text;
  QColor color;
};

// The row shows one state, taken from the kind of attention. Two strikes reported as the need give
// "경고 2/3"; a kind without a case here reads as running normally.
State contract_state(const Contract& c, const Game::Attention& need) {
  switch (need.kind) {
    case Game::Attention::no_bus: return {QStringLiteral("미배차"), C_WARN};
    case Game::Attention::clash: return {QStringLiteral("겹침"), C_WARN};
    case Game::Attention::strikes: return {text("경고 %d/3", c.strikes), C_WARN};
    case Game::Attention::last_day: return {QStringLiteral("마지막 날"), DUE};
    default: return {QStringLiteral("운행 중"), C_GOOD};
  }
}

// The deadline is tested before the renewal, so a renewal offer that lapses today shows the
// deadline.
State offer_state(const Contract& o, const Game::Attention& need) {
  if (need.kind == Game::Attention::lapsing) return {QStringLiteral("오늘 마감"), DUE};
  if (o.renewal) return {QStringLiteral("재계약"), C_GREEN};
  return {QStringLiteral("제안"), C_ACCENT};
}

// The line at a card's top that says why it needs the player.
Label* need_line(const Makers& make, QVBoxLayout* into) {
  Label* l = make.label(QString(), 20, C_WARN, true);
  into->addWidget(l);
  return l;
}

// The text alone decides whether the line shows: need_text() returns an empty string when nothing
// is needed, and that hides it.
void show_need(Label* line, const QString& why) {
  line->setText(why);
  set_shown(line, !why.isEmpty());
}

// Below the reputation the offer asks for, the button says what is missing;
// any other refusal is the desk's to answer when it is pressed.
void show_accept(Button* accept, const Game& game, const Contract& o) {
  // Text and enabled state are both set on every call, so a kept button recovers once the
  // reputation suffices. With min_rep 40 and too little reputation it reads "평판 40 필요" and cannot
  // be pressed.
  const bool can_accept = game.can_accept_offer(o.id).refusal != Refusal::reputation;
  accept->setText(can_accept ? QStringLiteral("계약하기") : text("평판 %d 필요", o.min_rep));
  accept->setEnabled(can_accept);
}

// A record's card in its type's colour, with a tag of its type.
void show_type_on(CardPanel* card, Label* tag, const Contract& c) {
  // Takes the common base CardPanel so that cards and rows can both use it. Accent and tag get
  // their colour from one lookup and always match.
  const ContractType& type = contract_type(c.type);
  const QColor tint = catalogue_color(type.color);
  card->set_card_accent(tint);
  show_tag(tag, qs(type.name), tint);
}

}  // namespace

QString need_text(const Game& game, const Contract& c, const Game::Attention& need) {
  switch (need.kind) {
    case Game::Attention::none: return QString();
    case Game::Attention::no_bus: return QStringLiteral("확인 필요 · 배차된 버스가 없어요");
    case Game::Attention::clash: {
      // The bus may not be found; the message then goes out with an empty label instead of
      // dereferencing null.
      const Bus* b = game.bus_by_id(c.bus_id);
      return text("확인 필요 · %s 일정이 겹쳐요 (%s)", b ? game.bus_label(*b) : std::string(),
                  clash_text(*need.first_clash).toStdString());
    }
    case Game::Attention::strikes:
      return text("확인 필요 · 경고 %d/3, 세 번이면 계약이 끝나요", c.strikes);
    case Game::Attention::last_day: return QStringLiteral("확인 필요 · 오늘이 마지막 운행일이에요");
    case Game::Attention::lapsing: return QStringLiteral("확인 필요 · 오늘까지 답해야 하는 제안이에요");
  }
  // Reached by a kind without a case above; the empty text keeps the line hidden.
  return QString();
}

// Copies the id instead of holding the record, so handlers do not depend on where the record is
// stored. The type tag starts blank and in no layout: the derived constructor must place it, and
// show_type() fills it.
RecordCard::RecordCard(const Makers& make, ContractsPage& page, Game& game, const Contract& c)
    : CardPanel(make.theme, catalogue_color(contract_type(c.type).color)),
      page_(page),
      game_(game),
      id_(c.id),
      type_(make.tag(QString(), Qt::transparent)) {}

void RecordCard::show_type(const Contract& c) {
  show_type_on(this, type_, c);
}

// Widgets appear in the order they are added here, so moving a block moves it on the card. Fixed
// texts are given now; the empty ones wait for show_offer().
OfferCard::OfferCard(const Makers& make, ContractsPage& page, Game& game, const Contract& offer)
    : RecordCard(make, page, game, offer) {
  need_ = need_line(make, list());
  face_ = make.portrait(offer.client, 84, QStringLiteral("normal"));
  QVBoxLayout* who = make.face_row(list(), face_, 10);
  QHBoxLayout* tags = make.row(8);
  who->addLayout(tags);
  tags->addWidget(type_, 0, Qt::AlignTop);
  // Made for every offer, renewal or not, since show_offer() shows or hides it.
  renewal_ = make.tag(QStringLiteral("재계약"), C_GREEN);
  tags->addWidget(renewal_, 0, Qt::AlignTop);
  tags->addWidget(make.spacer());
  client_ = make.wrap(QString(), 22, C_TEXT);
  who->addWidget(client_);

  schedule_ = make.wrap(QString(), 21);
  list()->addWidget(schedule_);
  seats_ = make.wrap(QString(), 20, C_WARN);
  list()->addWidget(seats_);
  pay_ = make.label(QString(), 22, C_GOOD, true);
  list()->addWidget(pay_);
  Button* preview = make.button(
      QStringLiteral("버스 일정 보기"), [this] { page_._show_offer_schedule(id_); }, 20, C_SLATE);
  preview->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  list()->addWidget(preview, 0, Qt::AlignVCenter);

  QHBoxLayout* answer = make.row(10);
  list()->addLayout(answer);
  // The stretch of 1 gives this text the spare width, which leaves the two answer buttons at the
  // right end.
  expires_ = make.wrap(QString(), 19, C_SECONDARY);
  answer->addWidget(expires_, 1, Qt::AlignVCenter);
  Button* decline = make.button(
      QStringLiteral("거절"), [this] { page_.decline(id_); }, 22, C_SECONDARY);
  answer->addWidget(decline, 0, Qt::AlignVCenter);
  accept_ = make.button(
      QString(), [this] { page_.accept(id_); }, 22);
  answer->addWidget(accept_, 0, Qt::AlignVCenter);
  connect(this, &CardPanel::tapped, this, [this] { page_.toggle(OFFER_CARD, id_); });
}

void OfferCard::show_offer(const Contract& o, int most_seats) {
  show_type(o);
  show_need(need_, need_text(game_, o, page_.offer_need(o)));
  show_person(face_, o.client, QStringLiteral("normal"));
  set_shown(renewal_, o.renewal);
  client_->setText(qs(o.client.name));
  schedule_->setText(page_._schedule_text(o));
  seats_->setText(
      text("※ %d명이 타야 해서 지금 버스(최대 %d석)로는 운행할 수 없어요. "
           "계약하려면 더 큰 버스가 필요해요.",
           o.pax, most_seats));
  // The warning's text is set each time, but it shows only when even most_seats cannot hold the
  // passengers.
  set_shown(seats_, !Game::seats_everyone(most_seats, o));
  // The total is the pay of one run times the runs of the term: 30,000 a run over 20 runs gives
  // 600,000.
  const int runs = page_._total_runs(o);
  pay_->setText(text("1회 %s  (총 %d회 ≈ %s)", fmt_money(o.pay), runs, fmt_money(o.pay * runs)));
  expires_->setText(text("%d일차까지 응답", o.expires));
  show_accept(accept_, game_, o);
}

ContractCard::ContractCard(const Makers& make, ContractsPage& page, Game& game, const Contract& c)
    : RecordCard(make, page, game, c) {
  need_ = need_line(make, list());
  QHBoxLayout* top = make.row(8);
  list()->addLayout(top);
  top->addWidget(type_, 0, Qt::AlignTop);
  client_ = make.wrap(QString(), 22, C_TEXT);
  top->addWidget(client_, 1, Qt::AlignVCenter);

  schedule_ = make.wrap(QString(), 21);
  list()->addWidget(schedule_);
  status_ = make.label(QString(), 21, C_GOOD);
  list()->addWidget(status_);

  // The picked item's id goes to assign() unchanged, so choosing the unassigned item passes -1.
  buses_ = make.picker_row(list(), QStringLiteral("배차"),
                           [this](int bus_id) { page_.assign(id_, bus_id); });
  fill_as_it_opens(buses_, game, c.id);

  no_bus_ = make.label(QStringLiteral("※ 배차가 필요해요!"), 21, C_WARN, true);
  list()->addWidget(no_bus_);

  QHBoxLayout* actions = make.row(10);
  list()->addLayout(actions);
  actions->addWidget(make.spacer());
  Button* cancel = make.button(
      QStringLiteral("계약 해지"), [this] { page_._ask_cancel(id_); }, 20, C_SECONDARY);
  actions->addWidget(cancel, 0, Qt::AlignVCenter);
  connect(this, &CardPanel::tapped, this, [this] { page_.toggle(CONTRACT_CARD, id_); });
}

void ContractCard::show_contract(const Contract& c) {
  show_type(c);
  show_need(need_, need_text(game_, c, page_.contract_need(c)));
  client_->setText(qs(c.client.name));
  schedule_->setText(page_._schedule_text(c));
  QString status = text("1회 %s", fmt_money(c.pay));
  if (c.strikes > 0) status += text("  ·  경고 %d/3", c.strikes);
  status_->setText(status);
  // Set in both directions because the label is reused. Without strikes it is the pay in C_GOOD;
  // with one, "경고 1/3" is appended and the whole line turns C_WARN.
  status_->set_color(c.strikes > 0 ? C_WARN : C_GOOD);
  show_bus_choice(buses_, game_, c);
  // A negative bus_id means no bus is assigned, in line with the -1 of the unassigned item.
  set_shown(no_bus_, c.bus_id < 0);
}

RecordRow::RecordRow(const Makers& make, ContractsPage& page, Game& game, const Contract& c)
    : CompactRow(make, catalogue_color(contract_type(c.type).color), 21, C_GOOD, true),
      page_(page),
      game_(game),
      id_(c.id),
      type_(make.tag(QString(), Qt::transparent)) {
  // Index 0 puts the tag ahead of whatever the base row has already placed in its top line.
  top_->insertWidget(0, type_, 0, Qt::AlignVCenter);
}

// The derived rows choose state, colour and pay text; the type and client parts are the same for
// both and are set here.
void RecordRow::show_record(const Contract& c, const QString& state, const QColor& color,
                            const QString& pay) {
  show_type_on(this, type_, c);
  show_line(qs(c.client.name), state, color, pay);
}

OfferRow::OfferRow(const Makers& make, ContractsPage& page, Game& game, const Contract& offer)
    : RecordRow(make, page, game, offer) {
  accept_ = make.button(
      QString(), [this] { page_.accept(id_); }, 20);
  add_action(accept_, false);
  connect(this, &CardPanel::tapped, this, [this] { page_.toggle(OFFER_ROW, id_); });
}

// Gives the pay of one run and the passenger count; the total for the term is left to the full
// card.
void OfferRow::show_offer(const Contract& o) {
  const State st = offer_state(o, page_.offer_need(o));
  show_record(o, st.text, st.color, text("1회 %s · %d명", fmt_money(o.pay), o.pax));
  show_accept(accept_, game_, o);
}

ContractRow::ContractRow(const Makers& make, ContractsPage& page, Game& game, const Contract& c)
    : RecordRow(make, page, game, c) {
  buses_ = make.options();
  connect(buses_, &OptionList::picked, this, [this](int bus_id) { page_.assign(id_, bus_id); });
  // Uses the same filling as the full card, so row and card offer the same buses with the same
  // notes.
  fill_as_it_opens(buses_, game, c.id);
  add_action(buses_, true);
  connect(this, &CardPanel::tapped, this, [this] { page_.toggle(CONTRACT_ROW, id_); });
}

void ContractRow::show_contract(const Contract& c) {
  const State st = contract_state(c, page_.contract_need(c));
  show_record(c, st.text, st.color, text("1회 %s", fmt_money(c.pay)));
  show_bus_choice(buses_, game_, c);
}

}  // namespace nw::ui
