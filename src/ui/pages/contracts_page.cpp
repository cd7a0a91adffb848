#include "game.h"

#include "pages/contracts_page.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "basic/button.h"
#include "basic/card_panel.h"
#include "basic/label.h"
#include "basic/option_list.h"
#include "basic/overlay_dialog.h"
#include "basic/shown.h"
#include "basic/theme.h"
#include "common/catalogue_rows.h"
#include "common/makers.h"
#include "common/ui_text.h"
#include "portrait/portrait.h"

namespace nw::ui {

namespace {

// The word that opens the period line of a recurring record. Most types run
// on weekdays; the airport shuttle runs every day, and a saved company may
// hold any other set of days, which is then spelled out.
QString days_word(std::vector<int> days) {
  std::sort(days.begin(), days.end());
  days.erase(std::unique(days.begin(), days.end()), days.end());
  if (days == std::vector<int>{0, 1, 2, 3, 4}) return QStringLiteral("평일");
  if (days == std::vector<int>{0, 1, 2, 3, 4, 5, 6}) return QStringLiteral("매일");
  if (days == std::vector<int>{5, 6}) return QStringLiteral("주말");
  QStringList names;
  for (int d : days)
    if (d >= 0 && d < static_cast<int>(WEEKDAYS.size()))
      names.push_back(qs(WEEKDAYS[static_cast<size_t>(d)]));
  if (names.isEmpty()) return QStringLiteral("운행일 없음");
  return QStringLiteral("매주 ") + names.join(QChar(0x00b7));
}

bool is_offer(const Game& game, const Contract& c) {
  return std::any_of(game.offers.begin(), game.offers.end(),
                     [&c](const Contract& o) { return o.id == c.id; });
}

// One bus as every "배차" list of a rebuild offers it.
struct BusChoice {
  QString text;
  int id;
  int seats;
};

}  // namespace

// A card of one offer or contract, in its type's colour and with a tag of
// its type, which the card places.
class RecordCard : public CardPanel {
 protected:
  RecordCard(const Makers& make, ContractsPage& page, Game& game, const Contract& c)
      : CardPanel(make.theme, catalogue_color(contract_type(c.type).color)),
        page_(page),
        game_(game),
        id_(c.id),
        type_(make.tag(QString(), Qt::transparent)) {}

  void show_type(const Contract& c) {
    const ContractType& type = contract_type(c.type);
    const QColor tint = catalogue_color(type.color);
    set_card_accent(tint);
    show_tag(type_, qs(type.name), tint);
  }

  ContractsPage& page_;
  Game& game_;
  const int id_;
  Label* const type_;
};

// An offer: its client and type, its schedule, a seat warning when no bus is
// big enough, the pay of the whole term, the preview, and the answers.
class OfferCard : public RecordCard {
 public:
  OfferCard(const Makers& make, ContractsPage& page, Game& game, const Contract& offer)
      : RecordCard(make, page, game, offer) {
    face_ = make.portrait(offer.client, 84, QStringLiteral("normal"));
    QVBoxLayout* who = make.face_row(list(), face_, 10);
    QHBoxLayout* tags = make.row(8);
    who->addLayout(tags);
    tags->addWidget(type_, 0, Qt::AlignTop);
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
    expires_ = make.wrap(QString(), 19, C_SECONDARY);
    answer->addWidget(expires_, 1, Qt::AlignVCenter);
    Button* decline = make.button(
        QStringLiteral("거절"), [this] { game_.decline_offer(id_); }, 22, C_SECONDARY);
    answer->addWidget(decline, 0, Qt::AlignVCenter);
    accept_ = make.button(
        QString(), [this] { game_.accept_offer(id_); }, 22);
    answer->addWidget(accept_, 0, Qt::AlignVCenter);
  }

  void show_offer(const Contract& o, int most_seats) {
    show_type(o);
    show_person(face_, o.client, QStringLiteral("normal"));
    set_shown(renewal_, o.renewal);
    client_->setText(qs(o.client.name));
    schedule_->setText(page_._schedule_text(o));
    seats_->setText(
        text("※ %d명이 타야 해서 지금 버스(최대 %d석)로는 운행할 수 없어요. "
             "계약하려면 더 큰 버스가 필요해요.",
             o.pax, most_seats));
    set_shown(seats_, !Game::seats_everyone(most_seats, o));
    const int runs = page_._total_runs(o);
    pay_->setText(text("1회 %s  (총 %d회 ≈ %s)", fmt_money(o.pay), runs, fmt_money(o.pay * runs)));
    expires_->setText(text("%d일차까지 응답", o.expires));
    // Below the reputation the offer asks for, the button says what is missing;
    // any other refusal is the desk's to answer when it is pressed.
    const bool can_accept = game_.can_accept_offer(o.id).refusal != Refusal::reputation;
    accept_->setText(can_accept ? QStringLiteral("계약하기") : text("평판 %d 필요", o.min_rep));
    accept_->setEnabled(can_accept);
  }

 private:
  Portrait* face_;
  Label* renewal_;
  Label* client_;
  Label* schedule_;
  Label* seats_;
  Label* pay_;
  Label* expires_;
  Button* accept_;
};

// A contract in progress: its type and client, its schedule, its pay and
// warnings, its bus, and the way to cancel it.
class ContractCard : public RecordCard {
 public:
  ContractCard(const Makers& make, ContractsPage& page, Game& game, const Contract& c)
      : RecordCard(make, page, game, c) {
    QHBoxLayout* top = make.row(8);
    list()->addLayout(top);
    top->addWidget(type_, 0, Qt::AlignTop);
    client_ = make.wrap(QString(), 22, C_TEXT);
    top->addWidget(client_, 1, Qt::AlignVCenter);

    schedule_ = make.wrap(QString(), 21);
    list()->addWidget(schedule_);
    status_ = make.label(QString(), 21, C_GOOD);
    list()->addWidget(status_);

    buses_ = make.picker_row(list(), QStringLiteral("배차"),
                              [this](int bus_id) { game_.assign_bus(id_, bus_id); });

    no_bus_ = make.label(QStringLiteral("※ 배차가 필요해요!"), 21, C_WARN, true);
    list()->addWidget(no_bus_);

    QHBoxLayout* actions = make.row(10);
    list()->addLayout(actions);
    actions->addWidget(make.spacer());
    Button* cancel = make.button(
        QStringLiteral("계약 해지"), [this] { page_._ask_cancel(id_); }, 20, C_SECONDARY);
    actions->addWidget(cancel, 0, Qt::AlignVCenter);
  }

  void show_contract(const Contract& c, const std::vector<BusChoice>& fleet) {
    show_type(c);
    client_->setText(qs(c.client.name));
    schedule_->setText(page_._schedule_text(c));
    QString status = text("1회 %s", fmt_money(c.pay));
    if (c.strikes > 0) status += text("  ·  경고 %d/3", c.strikes);
    status_->setText(status);
    status_->set_color(c.strikes > 0 ? C_WARN : C_GOOD);

    std::vector<OptionList::Item> items{{QStringLiteral("미배차"), -1, true}};
    items.reserve(fleet.size() + 1);
    for (const BusChoice& b : fleet) {
      // A bus that cannot seat everyone cannot be picked.
      const bool too_small = !Game::seats_everyone(b.seats, c);
      items.push_back(
          {too_small ? b.text + QStringLiteral(" (좌석 부족)") : b.text, b.id, !too_small});
    }
    buses_->show_items(items, c.bus_id);
    set_shown(no_bus_, c.bus_id < 0);
  }

 private:
  Label* client_;
  Label* schedule_;
  Label* status_;
  OptionList* buses_;
  Label* no_bus_;
};

ContractsPage::ContractsPage(Game& game, const Makers& make, QWidget* parent)
    : ListPage(make, parent),
      contracts_box(list()),
      game_(game),
      offers_header_(keep(make.header(QStringLiteral("새 계약 제안")))),
      no_offers_(
          keep(make.wrap(QStringLiteral("지금은 제안이 없어요. 내일 새 제안이 들어와요.")))),
      contracts_header_(keep(make.header(QStringLiteral("진행 중인 계약")))),
      no_contracts_(keep(make.wrap(QStringLiteral("아직 없어요.")))),
      offers_(list()),
      contracts_(list()) {}

ContractsPage::~ContractsPage() = default;

// ---- texts ----

QString ContractsPage::_schedule_text(const Contract& c) const {
  QString period;
  if (c.date > 0) {
    period = text("%d일차(%s) 하루", c.date, weekday_name(c.date));
  } else if (is_offer(game_, c)) {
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
  int runs = 0;
  for (int d = period.start; d <= period.end; ++d)
    if (game_.runs_on(period, d)) runs += static_cast<int>(c.legs.size());
  return runs;
}

QStringList ContractsPage::_preview_times(const Contract& c) const {
  QStringList times;
  for (const Leg& l : c.legs) times.push_back(qs(fmt_time(l.time)));
  return times;
}

QString clash_text(const Clash& clash) {
  return text("%d일 %s→%s", clash.day, fmt_time(clash.time), fmt_time(clash.next_time));
}

// ---- the page ----

void ContractsPage::build(std::vector<QWidget*>& items) {
  items.push_back(offers_header_);
  if (game_.offers.empty()) items.push_back(no_offers_);
  const int most_seats = game_.max_seats();
  offers_.sync(
      game_.offers, [](const Contract& o) { return o.id; },
      [&](const Contract& o) { return new OfferCard(make_, *this, game_, o); },
      [&](OfferCard& card, const Contract& o) { card.show_offer(o, most_seats); }, items);

  items.push_back(contracts_header_);
  if (game_.contracts.empty()) items.push_back(no_contracts_);
  // The fleet's part of every "배차" list, worked out once for all cards.
  std::vector<BusChoice> fleet;
  fleet.reserve(game_.buses.size());
  for (const Bus& b : game_.buses) {
    const int seats = game_.seats(b);
    fleet.push_back(
        {text("%s %s %d석", game_.bus_label(b), bus_model(b.model).name, seats), b.id, seats});
  }
  contracts_.sync(
      game_.contracts, [](const Contract& c) { return c.id; },
      [&](const Contract& c) { return new ContractCard(make_, *this, game_, c); },
      [&](ContractCard& card, const Contract& c) { card.show_contract(c, fleet); }, items);
}

// ---- dialogs ----

void ContractsPage::_show_offer_schedule(int oid) {
  const auto it = std::find_if(game_.offers.begin(), game_.offers.end(),
                               [oid](const Contract& o) { return o.id == oid; });
  if (it == game_.offers.end()) return;
  const Contract preview = game_.as_accepted(*it);
  const QString new_times = _preview_times(preview).join(QStringLiteral(", "));

  // The dialog's own size leaves this view at least 600 × 540 wherever the
  // window has room for it; in a smaller window the schedule scrolls inside
  // the dialog, above its button.
  ScrollList view = make_.scroll_list(12);
  QVBoxLayout* list = view.list;
  list->addWidget(
      make_.wrap(text("신규 계약 · %d명 · %d일차부터", preview.pax, preview.start), 22, C_TEXT));
  list->addWidget(make_.wrap(QStringLiteral("운행 시간: ") + new_times, 20));
  list->addWidget(make_.wrap(QStringLiteral("아래는 첫 운행일부터 7일간의 일정입니다. "
                                             "겹침 판정은 계약 기간 전체를 확인합니다."),
                              18));
  if (game_.buses.empty()) list->addWidget(make_.wrap(QStringLiteral("보유 버스가 없어요."), 22));
  const int last_shown = std::min(preview.end, preview.start + 6);
  for (const Bus& b : game_.buses) {
    const BusModel& model = bus_model(b.model);
    Card card = make_.card(catalogue_color(model.color));
    card.list->addWidget(make_.wrap(text("%s · %s", game_.bus_label(b), model.name), 22, C_TEXT));

    QString status;
    QColor status_color = C_WARN;
    const BusFit fit = game_.bus_fit(b, preview);
    switch (fit.kind) {
      case BusFit::too_small: status = text("좌석 부족 (%d석)", game_.seats(b)); break;
      case BusFit::no_driver: status = QStringLiteral("기사 없음"); break;
      case BusFit::clash:
        status = QStringLiteral("시간 겹침 · ") + clash_text(*fit.first_clash);
        break;
      case BusFit::fits:
        status = QStringLiteral("배차 가능");
        status_color = C_GOOD;
        break;
    }
    card.list->addWidget(make_.wrap(status, 20, status_color));

    for (int d = preview.start; d <= last_shown; ++d) {
      if (!game_.runs_on(preview, d)) continue;
      QStringList existing;
      for (const TimetableEntry& e : game_.legs_for(b, d)) existing.push_back(qs(fmt_time(e.time)));
      const QString had =
          existing.isEmpty() ? QStringLiteral("없음") : existing.join(QStringLiteral(", "));
      card.list->addWidget(make_.wrap(text("%d일(%s)  기존 %s  |  신규 %s", d, weekday_name(d),
                                            had.toStdString(), new_times.toStdString()),
                                       18));
    }
    list->addWidget(card.panel);
  }
  OverlayDialog::show_content(this, QStringLiteral("계약 전 버스 일정"), view.scroll,
                              QStringLiteral("닫기"), QSizeF(680, 700));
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
  // The fine is worked out again when the button is pressed: the contract may
  // have run meanwhile.
  OverlayDialog* d = OverlayDialog::confirm(
      this, QStringLiteral("계약 해지"), message, QStringLiteral("해지"), QStringLiteral("취소"),
      [this, cid] { game_.cancel_contract(cid); }, QSizeF(640, 300));
  Makers::danger(d->ok_button());
}

}  // namespace nw::ui
