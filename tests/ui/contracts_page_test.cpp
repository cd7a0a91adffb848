// The contracts page as a player uses it: offer and contract cards, the bus
// list of a contract, the preview of an offer on every bus, the cancellation.
#include "page_screen.h"

#include "basic/button.h"
#include "basic/label.h"
#include "basic/option_list.h"
#include "basic/panel.h"
#include "data.h"
#include "dialogue/dialogue_box.h"
#include "pages/contracts_page.h"
#include "shell/status_bar.h"
#include "shell/toast.h"

using namespace nw;
using namespace nw::test;

namespace {

const QString CONTRACTS = QStringLiteral("contracts");

// Two legs a day between a flat and a firm: 07:30 there, 18:00 back.
std::vector<Leg> commute(int morning = 450) {
  return {{"apt1", "co1", morning}, {"co1", "apt1", 1080}};
}

}  // namespace

TEST(ContractsPage, AcceptingAnOfferThroughItsCard) {
  std::string client;
  PageScreen s([&client](Company& c) {
    c.bus_with_driver("mid");
    c.g.offers.push_back(c.offer(commute()));
    client = c.g.offers.back().client.name;
  });
  s.open("contracts");
  EXPECT_EQ(outline(s.list()),
            (QStringList{"[row]", "새 계약 제안", "[card]", "진행 중인 계약", "아직 없어요."}));

  s.click(button(s.page(), QStringLiteral("계약하기")));
  ASSERT_EQ(s.game->contracts.size(), 1u);
  // The page's word waits for the talk: under it, it would fade unread.
  EXPECT_FALSE(s.w->toast_label->isVisible());
  EXPECT_EQ(s.w->status_bar->hud_rep()->text(), QStringLiteral("평판 50 · 버스 1 · 계약 1"));
  // The page follows in the next frame, not in the middle of the tap.
  EXPECT_NE(button(s.page(), QStringLiteral("계약하기")), nullptr);
  s.frame();
  EXPECT_EQ(outline(s.list()),
            (QStringList{"[row]", "새 계약 제안", "지금은 제안이 없어요. 내일 새 제안이 들어와요.",
                         "진행 중인 계약", "[card]"}));
  Panel* card = cards(s.list()).front();
  EXPECT_NE(label(card, qs(client)), nullptr);
  EXPECT_EQ(button(card, QStringLiteral("계약하기")), nullptr);
  EXPECT_EQ(s.game->contracts.front().bus_id, s.game->buses.front().id);

  // The client, the first run and the dispatch: three lines, the first shown.
  ASSERT_EQ(s.said.size(), 1u);
  ASSERT_EQ(s.said[0].size(), 3u);
  EXPECT_TRUE(s.w->dialog->is_showing());
  ASSERT_EQ(s.w->dialog->queue().size(), 2u);
  EXPECT_EQ(s.w->dialog->queue()[0].text, s.said[0][1].text);
  EXPECT_EQ(s.w->dialog->queue()[1].text, s.said[0][2].text);
  s.frame(5.0);
  EXPECT_EQ(s.w->dialog->shown_text(), qs(s.said[0][0].text));
  s.finish_talk();
  EXPECT_TRUE(s.w->toast_label->isVisible());
  EXPECT_EQ(s.w->toast_label->text(), QStringLiteral("계약 체결 · ") + qs(client));
}

TEST(ContractsPage, TheAcceptButtonFollowsTheReputation) {
  // An event offer asks for reputation 45; the page is first built below it.
  PageScreen s([](Company& c) {
    c.g.reputation = 44.9;
    c.bus_with_driver("large");
    c.g.offers.push_back(c.offer(commute(), "event", 30, 200000, 6));
  });
  ASSERT_EQ(s.game->offers.front().min_rep, 45);
  s.open("contracts");
  struct Case {
    double rep;
    const char* text;
    bool enabled;
  };
  for (const Case c : {Case{44.9, "평판 45 필요", false}, Case{45.0, "계약하기", true}}) {
    s.game->reputation = c.rep;
    s.rebuild();
    Panel* card = cards(s.list()).front();
    Button* accept = button(card, QString::fromUtf8(c.text));
    ASSERT_NE(accept, nullptr) << c.rep;
    EXPECT_EQ(accept->isEnabled(), c.enabled) << c.rep;
    EXPECT_EQ(button(card, QString::fromUtf8(c.enabled ? "평판 45 필요" : "계약하기")), nullptr);
    // A tap on the disabled button does nothing; on the enabled one, it accepts.
    s.click(accept);
    s.frame();
    EXPECT_EQ(s.game->contracts.size(), c.enabled ? 1u : 0u) << c.rep;
  }
  // Nothing refused: what the screen tells is the page's word on the contract.
  s.finish_talk();
  EXPECT_EQ(s.w->toast_label->text(),
            QStringLiteral("계약 체결 · ") + qs(s.game->contracts.front().client.name));
}

TEST(ContractsPage, WithoutBusesEveryCardSaysSo) {
  PageScreen s([](Company& c) {
    c.g.offers.push_back(c.offer(commute(), "commute", 12));
    c.contract(commute(), -1, "academy", 9);
  });
  s.open("contracts");
  Panel* offer = cards(s.list())[0];
  EXPECT_NE(
      label(offer, QStringLiteral("※ 12명이 타야 해서 지금 버스(최대 0석)로는 운행할 수 없어요. "
                                  "계약하려면 더 큰 버스가 필요해요.")),
      nullptr);
  // The warning does not stop the player from taking the offer.
  EXPECT_TRUE(button(offer, QStringLiteral("계약하기"))->isEnabled());

  Panel* contract = cards(s.list())[1];
  const QList<OptionList*> lists = live<OptionList>(contract);
  ASSERT_EQ(lists.size(), 1);
  EXPECT_EQ(option_texts(lists[0]), QStringList{QStringLiteral("미배차")});
  EXPECT_EQ(lists[0]->current_id(), -1);
  EXPECT_NE(label(contract, QStringLiteral("※ 배차가 필요해요!")), nullptr);

  s.click(button(offer, QStringLiteral("버스 일정 보기")));
  OverlayDialog* d = s.dialog();
  ASSERT_NE(d, nullptr);
  EXPECT_NE(label(d, QStringLiteral("보유 버스가 없어요.")), nullptr);
  // The title and the three lines above the buses; no bus card.
  EXPECT_EQ(texts(d).size(), 5) << texts(d).join(QLatin1Char('|')).toStdString();
}

TEST(ContractsPage, ASeatWarningOnlyWhenNoBusIsBigEnough) {
  PageScreen s([](Company& c) {
    c.bus_with_driver("mini");
    c.bus_with_driver("mid");
    c.g.offers.push_back(c.offer(commute(), "commute", 29));
    c.g.offers.push_back(c.offer(commute(), "commute", 30));
  });
  s.open("contracts");
  const QList<Panel*> offers = cards(s.list());
  EXPECT_EQ(label_starting(offers[0], QStringLiteral("※ ")), nullptr);
  EXPECT_NE(
      label_starting(offers[1], QStringLiteral("※ 30명이 타야 해서 지금 버스(최대 29석)로는")),
      nullptr);
}

TEST(ContractsPage, PeriodLinesAndRunCounts) {
  PageScreen s([](Company& c) { c.bus_with_driver("mid"); });
  Company maker;  // makes the records; the screen's game holds them
  const QString legs =
      QStringLiteral("\n  07:30  푸른마을아파트 → 한빛전자\n  18:00  한빛전자 → 푸른마을아파트");
  struct Case {
    const char* what;
    int minute;
    std::function<Contract()> make;
    bool offer;
    QString text;
    int runs;
  };
  const Case cases[] = {
      // Monday 06:00: the 07:30 pickup is still 90 minutes away, today counts.
      {"today", 360, [&] { return maker.offer(commute()); }, true,
       QStringLiteral("평일 · 오늘 시작 · 약 2주 · 20명") + legs, 20},
      // 60 minutes ahead is still today; 59 is not.
      {"exactly an hour", 390, [&] { return maker.offer(commute()); }, true,
       QStringLiteral("평일 · 오늘 시작 · 약 2주 · 20명") + legs, 20},
      {"59 minutes", 391, [&] { return maker.offer(commute()); }, true,
       QStringLiteral("평일 · 내일 시작 · 약 2주 · 20명") + legs, 18},
      {"a later start", 1380,
       [&] {
         Contract o = maker.offer(commute());
         o.start = 4;
         return o;
       },
       true, QStringLiteral("평일 · 4일차 시작 · 약 2주 · 20명") + legs, 14},
      // The airport shuttle runs every day of the week.
      {"every day", 360,
       [&] {
         Contract o = maker.offer(commute(), "airport");
         o.days = {0, 1, 2, 3, 4, 5, 6};
         return o;
       },
       true, QStringLiteral("매일 · 오늘 시작 · 약 2주 · 20명") + legs, 28},
      {"one day", 360, [&] { return maker.offer(commute(), "event", 20, 100000, 6); }, true,
       QStringLiteral("6일차(토) 하루 · 20명") + legs, 2},
      {"a contract", 700, [&] { return maker.offer(commute()); }, false,
       QStringLiteral("평일 · 1일차~14일차 · 20명") + legs, 20},
      // Other sets of days are named.
      {"weekends", 700,
       [&] {
         Contract c = maker.offer(commute());
         c.days = {6, 5};
         return c;
       },
       false, QStringLiteral("주말 · 1일차~14일차 · 20명") + legs, 8},
      {"three days", 700,
       [&] {
         Contract c = maker.offer(commute());
         c.days = {4, 0, 2};
         return c;
       },
       false, QStringLiteral("매주 월·수·금 · 1일차~14일차 · 20명") + legs, 12},
      {"a one-day contract", 700, [&] { return maker.offer(commute(), "tour", 20, 100000, 7); },
       false, QStringLiteral("7일차(일) 하루 · 20명") + legs, 2},
  };
  for (const Case& c : cases) {
    s.game->offers.clear();
    s.game->contracts.clear();
    s.game->minute = c.minute;
    Contract record = c.make();
    (c.offer ? s.game->offers : s.game->contracts).push_back(record);
    EXPECT_EQ(s.w->page_as<nw::ui::ContractsPage>(QStringLiteral("contracts"))->_schedule_text(record), c.text) << c.what;
    EXPECT_EQ(s.w->page_as<nw::ui::ContractsPage>(QStringLiteral("contracts"))->_total_runs(record), c.runs) << c.what;
  }

  // The card shows both, the pay line with the whole term's pay.
  s.game->minute = 360;
  s.game->contracts.clear();
  s.game->offers = {maker.offer(commute())};
  s.game->offers.front().renewal = true;
  s.open("contracts");
  Panel* card = cards(s.list()).front();
  EXPECT_NE(label(card, QStringLiteral("평일 · 오늘 시작 · 약 2주 · 20명") + legs), nullptr);
  EXPECT_NE(label(card, QStringLiteral("1회 100,000원  (총 20회 ≈ 2,000,000원)")), nullptr);
  EXPECT_NE(label(card, QStringLiteral("%1일차까지 응답").arg(s.game->offers.front().expires)),
            nullptr);
  // A renewal carries its type and "재계약".
  EXPECT_NE(label(card, QStringLiteral("출퇴근")), nullptr);
  EXPECT_NE(label(card, QStringLiteral("재계약")), nullptr);
}

TEST(ContractsPage, TheStatusLineTurnsRedWithStrikes) {
  PageScreen s([](Company& c) {
    c.contract(commute(), -1);
    c.contract(commute(), -1).strikes = 2;
  });
  s.open("contracts");
  const QList<Panel*> list = cards(s.list());
  ASSERT_EQ(list.size(), 2);
  Label* clean = label(list[0], QStringLiteral("1회 100,000원"));
  Label* warned = label(list[1], QStringLiteral("1회 100,000원  ·  경고 2/3"));
  ASSERT_NE(clean, nullptr);
  ASSERT_NE(warned, nullptr);
  EXPECT_EQ(clean->color(), QColor(0x2e, 0x7d, 0x32));
  EXPECT_EQ(warned->color(), QColor(0xc6, 0x28, 0x28));
}

TEST(ContractsPage, TheBusListOffersOnlyBusesThatSeatEveryone) {
  int large = -1, mid = -1;
  PageScreen s([&](Company& c) {
    c.bus_with_driver("mini");
    mid = c.bus_with_driver("mid").id;
    large = c.bus_with_driver("large").id;
    c.contract(commute(), large, "commute", 20);
  });
  s.open("contracts");
  OptionList* buses = live<OptionList>(cards(s.list()).front()).front();
  EXPECT_EQ(buses->currentText(), QStringLiteral("3호차 대형버스 45석"));
  EXPECT_EQ(opened_texts(buses), (QStringList{"미배차", "1호차 미니버스 15석 (좌석 부족)",
                                              "2호차 중형버스 29석", "3호차 대형버스 45석"}));
  EXPECT_FALSE(buses->item_enabled(1));
  EXPECT_TRUE(buses->item_enabled(2));
  EXPECT_EQ(buses->current_id(), large);

  // The small bus cannot be picked.
  s.pick(buses, 1);
  s.frame();
  EXPECT_EQ(s.game->contracts.front().bus_id, large);

  s.pick(live<OptionList>(cards(s.list()).front()).front(), 2);
  EXPECT_EQ(s.game->contracts.front().bus_id, mid);
  const QString client = qs(s.game->contracts.front().client.name);
  EXPECT_EQ(s.w->toast_label->text(), QStringLiteral("2호차에 배차 · ") + client);
  s.frame();
  buses = live<OptionList>(cards(s.list()).front()).front();
  EXPECT_EQ(buses->current_id(), mid);
  EXPECT_EQ(label(s.page(), QStringLiteral("※ 배차가 필요해요!")), nullptr);

  s.pick(buses, 0);
  EXPECT_EQ(s.game->contracts.front().bus_id, -1);
  EXPECT_EQ(s.w->toast_label->text(), QStringLiteral("미배차로 돌렸어요 · ") + client);
  s.frame();
  EXPECT_EQ(live<OptionList>(cards(s.list()).front()).front()->current_id(), -1);
  EXPECT_NE(label(s.page(), QStringLiteral("※ 배차가 필요해요!")), nullptr);
}

TEST(ContractsPage, CancellingBeforeAndAfterTheFirstRun) {
  std::string client;
  PageScreen s([&client](Company& c) {
    // The first pickup is at 06:30: the driver sets out at once.
    Bus& b = c.bus_with_driver("mid");
    client = c.contract({{"depot", "station", 390}}, b.id).client.name;
  });
  s.open("contracts");
  const double rep = s.game->reputation;

  s.click(button(s.page(), QStringLiteral("계약 해지")));
  OverlayDialog* d = s.dialog();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->title_label()->text(), QStringLiteral("계약 해지"));
  EXPECT_EQ(
      d->message_label()->text(),
      qs(client) +
          QStringLiteral("\n출퇴근 계약을 해지할까요?\n\n위약금 없음 (아직 시작 전) · 평판 -1"));
  EXPECT_EQ(d->ok_button()->text(), QStringLiteral("해지"));
  EXPECT_EQ(d->ok_button()->look(Button::normal).fill, QColor(0xe5, 0x39, 0x35));
  ASSERT_NE(d->cancel_button(), nullptr);
  EXPECT_EQ(d->cancel_button()->text(), QStringLiteral("취소"));

  // "취소" changes nothing and the dialog goes.
  s.click(d->cancel_button());
  EXPECT_EQ(s.dialog(), nullptr);
  EXPECT_EQ(s.game->contracts.size(), 1u);

  // Opened before the first run, the clock runs on beneath it until the bus
  // is at work; the confirm then charges the fine of a started contract.
  s.click(button(s.page(), QStringLiteral("계약 해지")));
  d = s.dialog();
  ASSERT_NE(d, nullptr);
  s.game->set_speed(1);
  const Contract& c = s.game->contracts.front();
  for (int i = 0; i < 4000 && c.doing.empty() && c.done.empty(); ++i) s.w->step_frame(0.1);
  ASSERT_FALSE(c.doing.empty() && c.done.empty()) << "the first run never began";
  s.game->set_speed(0);
  const int64_t before = s.game->money;
  EXPECT_TRUE(d->message_label()->text().contains(QStringLiteral("위약금 없음 (아직 시작 전)")));
  s.click(d->ok_button());
  EXPECT_TRUE(s.game->contracts.empty());
  EXPECT_EQ(s.game->money, before - 200000);
  EXPECT_DOUBLE_EQ(s.game->reputation, rep - 3);
  // The client's notice is the game's; the page tells what it cost.
  EXPECT_EQ(s.w->toast_label->text(), QStringLiteral("\u2212200,000원 · 계약 해지 · ") + qs(client) +
                                          QStringLiteral(" · 평판 \u22123"));
}

TEST(ContractsPage, TheCancelDialogOfAStartedContract) {
  PageScreen s([](Company& c) {
    c.g.day = 3;
    c.contract(commute(), -1, "school");
  });
  s.open("contracts");
  s.click(button(s.page(), QStringLiteral("계약 해지")));
  ASSERT_NE(s.dialog(), nullptr);
  EXPECT_TRUE(s.dialog()->message_label()->text().endsWith(QStringLiteral(
      "\n등하교 계약을 해지할까요?\n\n위약금 200,000원 (1회 보수의 2배) · 평판 -3")));
  // A contract that is gone opens nothing.
  s.dialog()->close_dialog();
  s.settle();
  s.w->page_as<nw::ui::ContractsPage>(QStringLiteral("contracts"))->_ask_cancel(9999);
  EXPECT_EQ(s.dialog(), nullptr);
}

TEST(ContractsPage, ThePreviewShowsEveryBusAndTheOffersDays) {
  PageScreen s([](Company& c) {
    // A weekday 08:00 run already on the first bus.
    Bus& busy = c.bus_with_driver("mid");
    c.contract({{"apt1", "co1", 480}}, busy.id);
    c.bus_with_driver("mini");  // too small for 20
    c.bus("large");             // no driver
    c.bus_with_driver("large");
    c.g.offers.push_back(c.offer({{"apt2", "co2", 480}}));
  });
  s.open("contracts");
  s.click(button(s.page(), QStringLiteral("버스 일정 보기")));
  OverlayDialog* d = s.dialog();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->title_label()->text(), QStringLiteral("계약 전 버스 일정"));
  EXPECT_EQ(d->ok_button()->text(), QStringLiteral("닫기"));
  EXPECT_EQ(d->cancel_button(), nullptr);
  EXPECT_EQ(d->wanted_size(), QSizeF(680, 700));
  auto* view = qobject_cast<QScrollArea*>(d->content());
  ASSERT_NE(view, nullptr);
  // Where the window has room, the schedule gets at least 600 × 540; in a
  // smaller one it scrolls inside the dialog, above its button.
  s.w->resize(1080, 1920);
  s.settle();
  const double scale = s.w->theme.scale();
  EXPECT_GE(view->width(), static_cast<int>(600 * scale));
  EXPECT_GE(view->height(), static_cast<int>(540 * scale));
  s.w->resize(540, 960);
  s.settle();

  // Monday 06:00 with an 08:00 pickup: the term starts today.
  EXPECT_NE(label(d, QStringLiteral("신규 계약 · 20명 · 1일차부터")), nullptr);
  EXPECT_NE(label(d, QStringLiteral("운행 시간: 08:00")), nullptr);
  EXPECT_NE(label(d, QStringLiteral("1호차 · 중형버스")), nullptr);
  EXPECT_NE(label(d, QStringLiteral("시간 겹침 · 1일 08:00→08:00")), nullptr);
  EXPECT_NE(label(d, QStringLiteral("좌석 부족 (15석)")), nullptr);
  EXPECT_NE(label(d, QStringLiteral("기사 없음")), nullptr);
  Label* ok = label(d, QStringLiteral("배차 가능"));
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->color(), QColor(0x2e, 0x7d, 0x32));
  EXPECT_EQ(label(d, QStringLiteral("기사 없음"))->color(), QColor(0xc6, 0x28, 0x28));
  // Seven days from the first: Monday to Friday run, the weekend does not.
  QStringList busy_rows, free_rows;
  for (Panel* p : d->findChildren<Panel*>()) {
    if (p->accent_width() <= 0) continue;  // the dialog's own body, not a bus card
    if (label(p, QStringLiteral("1호차 · 중형버스")))
      for (const QString& t : texts(p))
        if (t.contains(QStringLiteral("신규"))) busy_rows.push_back(t);
    if (label(p, QStringLiteral("배차 가능")))
      for (const QString& t : texts(p))
        if (t.contains(QStringLiteral("신규"))) free_rows.push_back(t);
  }
  EXPECT_EQ(busy_rows,
            (QStringList{"1일(월)  기존 08:00  |  신규 08:00", "2일(화)  기존 08:00  |  신규 08:00",
                         "3일(수)  기존 08:00  |  신규 08:00", "4일(목)  기존 08:00  |  신규 08:00",
                         "5일(금)  기존 08:00  |  신규 08:00"}));
  EXPECT_EQ(free_rows.size(), 5);
  EXPECT_EQ(free_rows.value(0), QStringLiteral("1일(월)  기존 없음  |  신규 08:00"));

  // The preview changes nothing; "닫기" closes it.
  s.click(d->ok_button());
  EXPECT_EQ(s.dialog(), nullptr);
  EXPECT_EQ(s.game->contracts.size(), 1u);
  EXPECT_EQ(s.game->offers.size(), 1u);
}

TEST(ContractsPage, PreviewDayRowsFromASaturdayAndOfAOneDayOffer) {
  struct Case {
    const char* what;
    int offer_date;
    QStringList rows;
  };
  const Case cases[] = {
      // Friday 23:00: the term would start on Saturday, day 6; the rows show
      // its first seven days, of which Monday to Friday run.
      {"weekdays",
       0,
       {"8일(월)  기존 없음  |  신규 07:30, 18:00", "9일(화)  기존 없음  |  신규 07:30, 18:00",
        "10일(수)  기존 없음  |  신규 07:30, 18:00", "11일(목)  기존 없음  |  신규 07:30, 18:00",
        "12일(금)  기존 없음  |  신규 07:30, 18:00"}},
      {"one day", 7, {"7일(일)  기존 없음  |  신규 07:30, 18:00"}},
  };
  for (const Case& c : cases) {
    PageScreen s([&c](Company& co) {
      co.g.day = 5;
      co.g.minute = 1380;
      co.bus_with_driver("mid");
      Contract o = co.offer(commute(), c.offer_date ? "tour" : "commute", 20, 100000, c.offer_date);
      if (!c.offer_date) o.start = 6;
      co.g.offers.push_back(o);
    });
    s.open("contracts");
    s.click(button(s.page(), QStringLiteral("버스 일정 보기")));
    ASSERT_NE(s.dialog(), nullptr) << c.what;
    QStringList rows;
    for (const QString& t : texts(s.dialog()))
      if (t.contains(QStringLiteral("  |  "))) rows.push_back(t);
    EXPECT_EQ(rows, c.rows) << c.what;
    EXPECT_NE(label(s.dialog(),
                    QStringLiteral("신규 계약 · 20명 · %1일차부터").arg(c.offer_date ? 7 : 6)),
              nullptr)
        << c.what;
  }
}

TEST(ContractsPage, ThePreviewClashRule) {
  PageScreen s([](Company& c) { c.bus_with_driver("mid"); });
  Company maker;
  Bus& bus = s.game->buses.front();
  auto record = [&](std::vector<Leg> legs, int start, int end) {
    Contract c = maker.offer(std::move(legs));
    c.start = start;
    c.end = end;
    return c;
  };
  struct Case {
    const char* what;
    std::vector<Contract> on_bus;
    Contract preview;
    QString clash;
  };
  const Case cases[] = {
      {"nothing else on the bus", {}, record(commute(), 1, 14), QString()},
      // 07:30 flat → firm takes 68 minutes; 08:00 from the firm cannot be met.
      {"two legs of the offer",
       {},
       record({{"apt1", "co1", 450}, {"co1", "apt1", 480}}, 2, 14),
       QStringLiteral("2일 07:30→08:00")},
      // The bus's own work starts on day 10, beyond the first week.
      {"beyond the first week",
       {record({{"apt1", "co1", 420}}, 10, 20)},
       record({{"apt1", "co1", 450}}, 1, 14),
       QStringLiteral("10일 07:00→07:30")},
      // Just in time: 07:00 + 5 + 68 + 5 + 0 = 08:18, within 10 of 08:08.
      {"just in time", {}, record({{"apt1", "co1", 420}, {"co1", "apt1", 488}}, 1, 14), QString()},
      {"a minute late",
       {},
       record({{"apt1", "co1", 420}, {"co1", "apt1", 487}}, 1, 14),
       QStringLiteral("1일 07:00→08:07")},
  };
  for (const Case& c : cases) {
    s.game->contracts.clear();
    for (Contract k : c.on_bus) {
      k.bus_id = bus.id;
      s.game->contracts.push_back(k);
    }
    const nw::BusFit fit = s.game->bus_fit(bus, c.preview);
    EXPECT_EQ(fit.kind, c.clash.isEmpty() ? nw::BusFit::fits : nw::BusFit::clash) << c.what;
    EXPECT_EQ(fit.first_clash ? nw::ui::clash_text(*fit.first_clash) : QString(), c.clash)
        << c.what;
  }
  EXPECT_EQ(s.w->page_as<nw::ui::ContractsPage>(QStringLiteral("contracts"))->_preview_times(record(commute(), 1, 14)),
            (QStringList{"07:30", "18:00"}));
}

TEST(ContractsPage, DecliningAndAPreviewOfAnOfferThatIsGone) {
  PageScreen s([](Company& c) { c.g.offers.push_back(c.offer(commute())); });
  s.open("contracts");
  const int oid = s.game->offers.front().id;
  const QString client = qs(s.game->offers.front().client.name);
  s.click(button(s.page(), QStringLiteral("거절")));
  EXPECT_TRUE(s.game->offers.empty());
  EXPECT_EQ(s.w->toast_label->text(), QStringLiteral("제안 거절 · ") + client);
  s.frame();
  EXPECT_EQ(cards(s.list()).size(), 0);
  s.w->page_as<nw::ui::ContractsPage>(QStringLiteral("contracts"))->_show_offer_schedule(oid);
  EXPECT_EQ(s.dialog(), nullptr);
}

TEST(ContractsPage, AKeptPageShowsWhatAFreshBuildShows) {
  PageScreen s([](Company& c) {
    c.bus_with_driver("mini");
    c.bus_with_driver("mid");
    c.g.offers.push_back(c.offer(commute(), "event", 30, 200000, 6));
    c.g.offers.push_back(c.offer(commute()));
    c.contract(commute(), -1, "commute", 20);
    c.contract({{"station", "hall", 600}}, -1, "academy", 12);
  });
  s.open("contracts");
  const QStringList before = describe(s.list());
  Company maker(5);

  s.game->reputation = 44;  // the event offer asks for 45
  s.game->offers.erase(s.game->offers.begin() + 1);
  s.game->offers.push_back(maker.offer(commute(391), "commute", 40));
  s.game->offers.back().renewal = true;
  std::swap(s.game->contracts[0], s.game->contracts[1]);
  s.game->contracts[0].strikes = 2;
  s.game->contracts[0].bus_id = s.game->buses[0].id;
  s.game->buses.push_back(s.game->_make_bus("large"));
  s.rebuild();

  // A kept button acts on its own record wherever its card went.
  s.click(button(cards(s.list())[2], QStringLiteral("계약 해지")));
  ASSERT_NE(s.dialog(), nullptr);
  EXPECT_TRUE(s.dialog()->message_label()->text().startsWith(qs(s.game->contracts[0].client.name) +
                                                             QStringLiteral("\n학원 계약")));
  s.dialog()->close_dialog();
  s.settle();

  const auto [kept, fresh] = s.kept_and_fresh();
  EXPECT_EQ(kept, fresh);
  EXPECT_NE(kept, before);
}

TEST(ContractsPage, OnItsOwnAnAcceptedOfferBecomesAContractCard) {
  Company c;
  c.bus_with_driver("mid");
  c.g.offers.push_back(c.offer(commute()));
  c.g.offers.push_back(c.offer(commute(480), "academy", 12));
  LonePage lone;
  lone.show(std::make_unique<ui::ContractsPage>(c.g, lone.make, [](const QString&) {}));
  const ui::VirtualColumn* list = lone.page->list();
  EXPECT_EQ(outline(list), (QStringList{"[row]", "새 계약 제안", "[card]", "[card]",
                                        "진행 중인 계약", "아직 없어요."}));
  // Only what the list holds is on screen: the note for no offers waits hidden.
  EXPECT_EQ(
      label(lone.page.get(), QStringLiteral("지금은 제안이 없어요. 내일 새 제안이 들어와요.")),
      nullptr);
  const QPointer<Panel> first = cards(list)[0];
  const QPointer<Panel> second = cards(list)[1];

  lone.click(button(second, QStringLiteral("계약하기")));
  ASSERT_EQ(c.g.contracts.size(), 1u);
  lone.rebuild();
  EXPECT_EQ(outline(list),
            (QStringList{"[row]", "새 계약 제안", "[card]", "진행 중인 계약", "[card]"}));
  EXPECT_EQ(cards(list).front(), first);
  EXPECT_FALSE(second);  // the offer's card went; the contract has a card of its own
  Panel* contract = cards(list)[1];
  EXPECT_NE(label(contract, QStringLiteral("학원")), nullptr);
  EXPECT_NE(button(contract, QStringLiteral("계약 해지")), nullptr);
  EXPECT_EQ(label(lone.page.get(), QStringLiteral("아직 없어요.")), nullptr);

  lone.click(button(first, QStringLiteral("거절")));
  lone.rebuild();
  EXPECT_EQ(outline(list),
            (QStringList{"[row]", "새 계약 제안", "지금은 제안이 없어요. 내일 새 제안이 들어와요.",
                         "진행 중인 계약", "[card]"}));
  EXPECT_NE(
      label(lone.page.get(), QStringLiteral("지금은 제안이 없어요. 내일 새 제안이 들어와요.")),
      nullptr);
  EXPECT_EQ(cards(list).front(), contract);
}

namespace {

// The chips' texts, left to right.
QStringList chip_texts(PageScreen& s) {
  QStringList out;
  for (Button* b : live<Button>(s.list()->row_widget(0))) out.push_back(b->text());
  return out;
}

Button* chip(PageScreen& s, const QString& starting) {
  for (Button* b : live<Button>(s.list()->row_widget(0)))
    if (b->text().startsWith(starting)) return b;
  return nullptr;
}

// The first line of every card shown, top to bottom.
QStringList first_lines(PageScreen& s) {
  QStringList out;
  for (Panel* p : cards(s.list())) out.push_back(texts(p).value(0));
  return out;
}

}  // namespace

TEST(ContractsPage, TheChipsShowWhatNeedsThePlayerMostPressingFirst) {
  std::vector<std::string> names;
  PageScreen s([&names](Company& c) {
    const int a = c.bus_with_driver("mid").id;
    const int b = c.bus_with_driver("mid").id;
    names.push_back(c.contract(commute(), a).client.name);  // nothing to see
    names.push_back(c.contract({{"station", "hall", 720}}, a).client.name);
    c.g.contracts.back().strikes = 1;
    names.push_back(c.contract(commute(), -1).client.name);  // no bus
    names.push_back(c.contract(commute(), b).client.name);
    c.g.contracts.back().end = 1;  // its last day
    c.g.offers.push_back(c.offer(commute()));
    c.g.offers.back().expires = 1;  // due today
    c.g.offers.push_back(c.offer(commute()));
  }, QSize(540, 1600));
  s.open("contracts");
  EXPECT_EQ(chip_texts(s),
            (QStringList{"전체 6", "확인 필요 4", "운행 중 4", "제안 2"}));
  const QStringList everything = outline(s.list());
  EXPECT_EQ(everything, (QStringList{"[row]", "새 계약 제안", "[card]", "[card]", "진행 중인 계약",
                                     "[card]", "[card]", "[card]", "[card]"}));

  // What needs the player: the contract without a bus, the one with a
  // strike, the one on its last day, then the offer due; each says why.
  s.click(chip(s, QStringLiteral("확인 필요")));
  EXPECT_EQ(outline(s.list()), (QStringList{"[row]", "진행 중인 계약", "[card]", "[card]", "[card]",
                                           "새 계약 제안", "[card]"}));
  EXPECT_EQ(first_lines(s), (QStringList{"확인 필요 · 배차된 버스가 없어요",
                                         "확인 필요 · 경고 1/3, 세 번이면 계약이 끝나요",
                                         "확인 필요 · 오늘이 마지막 운행일이에요",
                                         "확인 필요 · 오늘까지 답해야 하는 제안이에요"}));
  EXPECT_EQ(label(cards(s.list())[0], qs(names[2]))->text(), qs(names[2]));
  EXPECT_EQ(first_lines(s).front(), QStringLiteral("확인 필요 · 배차된 버스가 없어요"));
  EXPECT_TRUE(chip(s, QStringLiteral("확인 필요"))->look(Button::normal).fill == ui::C_ACCENT);

  s.click(chip(s, QStringLiteral("운행 중")));
  EXPECT_EQ(outline(s.list()), (QStringList{"[row]", "진행 중인 계약", "[card]", "[card]", "[card]",
                                           "[card]"}));
  s.click(chip(s, QStringLiteral("제안")));
  EXPECT_EQ(outline(s.list()), (QStringList{"[row]", "새 계약 제안", "[card]", "[card]"}));

  // A filter changes what is shown, never what a button does: the offer due
  // is declined from it as from anywhere, and the counts follow.
  s.click(chip(s, QStringLiteral("확인 필요")));
  s.click(button(cards(s.list()).back(), QStringLiteral("거절")));
  EXPECT_EQ(s.game->offers.size(), 1u);
  s.frame();
  EXPECT_EQ(chip_texts(s), (QStringList{"전체 5", "확인 필요 3", "운행 중 4", "제안 1"}));
  EXPECT_EQ(outline(s.list()),
            (QStringList{"[row]", "진행 중인 계약", "[card]", "[card]", "[card]"}));

  s.click(chip(s, QStringLiteral("전체")));
  EXPECT_EQ(outline(s.list()), (QStringList{"[row]", "새 계약 제안", "[card]", "진행 중인 계약",
                                           "[card]", "[card]", "[card]", "[card]"}));
  // In the game's own order nothing is moved, but what needs the player
  // still says so at its top.
  EXPECT_EQ(first_lines(s).value(2), QStringLiteral("확인 필요 · 경고 1/3, 세 번이면 계약이 끝나요"));
  // "Nothing needs the player" is said as such.
  s.game->contracts.resize(1);
  s.click(chip(s, QStringLiteral("확인 필요")));
  EXPECT_EQ(outline(s.list()), (QStringList{"[row]", "지금 확인할 일은 없어요."}));
}

TEST(ContractsPage, TheBusListSaysWhichBusIsFreeWhichWouldClashAndWithWhat) {
  std::string busy;
  PageScreen s([&busy](Company& c) {
    const int first = c.bus_with_driver("mid").id;
    busy = c.contract({{"apt1", "co2", 450}}, first).client.name;
    c.bus_with_driver("mid");
    c.bus_with_driver("mini");
    c.bus("mid");
    // The school run at 07:50 cannot follow the 07:30 commute on one bus.
    c.contract({{"apt3", "school1", 470}}, -1, "school", 20);
  });
  s.open("contracts");
  OptionList* buses = live<OptionList>(cards(s.list()).back()).front();
  QStringList notes;
  EXPECT_EQ(opened_texts(buses, &notes),
            (QStringList{"미배차", "1호차 중형버스 29석", "2호차 중형버스 29석",
                         "3호차 미니버스 15석 (좌석 부족)", "4호차 중형버스 29석"}));
  EXPECT_EQ(notes, (QStringList{QString(),
                                QStringLiteral("겹침 · ") + qs(busy) +
                                    QStringLiteral(" 출퇴근 (1일 07:30→07:50)"),
                                QStringLiteral("시간 비어 있음"), QString(),
                                QStringLiteral("기사 없음")}));
  EXPECT_FALSE(buses->item_enabled(3));

  // Picked anyway, the manager warns as the game does, and both contracts
  // now say why they need the player.
  s.pick(buses, 1);
  ASSERT_EQ(s.said.size(), 1u);
  EXPECT_TRUE(QString::fromStdString(s.said[0][0].text).startsWith(QStringLiteral("1호차 일정이 겹쳐요!")));
  s.finish_talk();
  s.frame();
  for (Panel* p : cards(s.list()))
    EXPECT_EQ(texts(p).value(0), QStringLiteral("확인 필요 · 1호차 일정이 겹쳐요 (1일 07:30→07:50)"));
}

TEST(ContractsPage, AnOfferNoBusCanSeatAsksFirst) {
  PageScreen s([](Company& c) {
    c.bus_with_driver("mid");
    c.g.offers.push_back(c.offer(commute(), "commute", 30));
  });
  s.open("contracts");
  const QString client = qs(s.game->offers.front().client.name);
  s.click(button(s.page(), QStringLiteral("계약하기")));
  OverlayDialog* d = s.dialog();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->title_label()->text(), QStringLiteral("계약 확인"));
  EXPECT_EQ(d->message_label()->text(),
            client + QStringLiteral("\n30명이 타야 하는데 지금 버스는 최대 29석이에요.\n\n계약하면 "
                                    "배차 없이 시작해요. 더 큰 버스를 사서 배차하기 전까지는 "
                                    "운행을 놓쳐 벌금과 경고를 받아요."));
  EXPECT_EQ(d->ok_button()->text(), QStringLiteral("계약하기"));
  s.click(d->cancel_button());
  EXPECT_EQ(s.dialog(), nullptr);
  EXPECT_EQ(s.game->offers.size(), 1u);
  EXPECT_TRUE(s.game->contracts.empty());
  EXPECT_TRUE(s.said.empty());

  s.click(button(s.page(), QStringLiteral("계약하기")));
  s.click(s.dialog()->ok_button());
  ASSERT_EQ(s.game->contracts.size(), 1u);
  EXPECT_EQ(s.game->contracts.front().bus_id, -1);
  ASSERT_EQ(s.said.size(), 1u);  // the client and the manager speak first
  s.finish_talk();
  EXPECT_EQ(s.w->toast_label->text(), QStringLiteral("계약 체결 · ") + client);
}

TEST(ContractsPage, ALongListShowsCompactRowsThatOpenToTheirCards) {
  PageScreen s([](Company& c) {
    for (int i = 0; i < 24; ++i) c.contract(commute(), i == 0 ? -1 : c.bus_with_driver("large").id);
  });
  s.open("contracts");
  // Every contract a row of one card's height: type, client, state, pay, bus.
  Panel* first = cards(s.list()).value(0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(button(first, QStringLiteral("계약 해지")), nullptr);
  EXPECT_NE(label(first, QStringLiteral("미배차")), nullptr);
  EXPECT_NE(label(first, QStringLiteral("1회 100,000원")), nullptr);
  EXPECT_EQ(live<OptionList>(first).front()->currentText(), QStringLiteral("미배차"));
  Panel* second = cards(s.list()).value(1);
  EXPECT_NE(label(second, QStringLiteral("운행 중")), nullptr);
  EXPECT_LT(second->height(), s.w->theme.ipx(150));

  // A tap on the row opens its card, with its why and its buttons; a tap on
  // the card closes it again.
  s.click(label(second, qs(s.game->contracts[1].client.name)));
  Panel* opened = cards(s.list()).value(1);
  ASSERT_NE(opened, nullptr);
  EXPECT_NE(button(opened, QStringLiteral("계약 해지")), nullptr);
  EXPECT_NE(label_starting(opened, QStringLiteral("평일 · 1일차~14일차")), nullptr);
  EXPECT_EQ(button(cards(s.list()).value(2), QStringLiteral("계약 해지")), nullptr);
  const auto [kept, fresh] = s.kept_and_fresh();
  EXPECT_NE(kept, fresh);  // a page made from nothing has every row closed

  s.click(label_starting(opened, QStringLiteral("평일 · 1일차~14일차")));
  EXPECT_EQ(button(cards(s.list()).value(1), QStringLiteral("계약 해지")), nullptr);
  const auto [closed, made] = s.kept_and_fresh();
  EXPECT_EQ(closed, made);
}

TEST(ContractsPage, TheRecordInSightStaysInItsPlaceAcrossRebuilds) {
  PageScreen s([](Company& c) {
    const int bus = c.bus_with_driver("large").id;
    for (int i = 0; i < 25; ++i) c.g.offers.push_back(c.offer({{"apt1", "co1", 480 + i}}));
    for (int i = 0; i < 300; ++i) c.contract({{"apt2", "co2", 300 + i}}, bus);
  });
  s.open("contracts");
  // Far down the list: only the rows around it have widgets.
  const int row = 2 + 25 + 1 + 200;
  s.reveal(row);
  QWidget* in_sight = s.list()->row_widget(row);
  ASSERT_NE(in_sight, nullptr);
  EXPECT_LE(s.list()->made_rows().size(), 40u);
  const QWidget* view = s.w->list_page(CONTRACTS)->scroll()->viewport();
  const int y = in_sight->mapTo(view, QPoint()).y();

  // An offer above it goes: the contract keeps its widget and its place.
  s.game->decline_offer(s.game->offers.front().id);
  s.frame();
  EXPECT_EQ(s.list()->row_widget(row - 1), in_sight);
  EXPECT_EQ(in_sight->mapTo(view, QPoint()).y(), y);
}

TEST(ContractsPage, AWideWindowLaysTwoColumnsAcrossItsWidth) {
  for (const QSize size : {QSize(851, 393), QSize(393, 851)}) {
    PageScreen s(
        [](Company& c) {
          const int bus = c.bus_with_driver("large").id;
          for (int i = 0; i < 24; ++i) c.contract({{"apt1", "co1", 300 + 10 * i}}, bus);
        },
        size);
    s.open("contracts");
    const bool wide = size.width() > size.height();
    const int first = 4;  // after the chips, the offers' header and note, and this header
    QWidget* a = s.list()->row_widget(first);
    QWidget* b = s.list()->row_widget(first + 1);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->y() == b->y(), wide) << size.width();
    EXPECT_EQ(s.list()->columns(), wide ? 2 : 1);
    // Across the page, with sides of its own rather than the screen's margins.
    const int sides = s.w->width() - s.list()->width();
    EXPECT_LE(sides, 2 * s.w->theme.ipx(14) + 1) << size.width();
  }
}

TEST(ContractsPage, ThePreviewOfABigFleetShowsTheChosenBusFirstAndFoldsTheRest) {
  PageScreen s([](Company& c) {
    c.bus_with_driver("mini");  // too small for 20
    c.bus("mid");               // no driver
    for (int i = 0; i < 4; ++i) c.bus_with_driver("mid");
    c.g.offers.push_back(c.offer({{"apt2", "co2", 480}}));
  });
  s.open("contracts");
  s.click(button(s.page(), QStringLiteral("버스 일정 보기")));
  OverlayDialog* d = s.dialog();
  ASSERT_NE(d, nullptr);
  auto* rows = d->findChild<ui::VirtualColumn*>();
  ASSERT_NE(rows, nullptr);
  // The first bus that can take it, with its days; then every other bus on
  // a line of its own with what it would make of the offer.
  auto lines = [&] {
    QStringList out;
    for (QWidget* w : shown_rows(rows)) {
      auto* l = qobject_cast<Label*>(w);
      out.push_back(l ? l->text() : texts(w).join(QLatin1Char('|')));
    }
    return out;
  };
  const QStringList first = lines();
  ASSERT_EQ(first.size(), 3 + 1 + 1 + 5);
  EXPECT_TRUE(first[3].startsWith(QStringLiteral("3호차 · 중형버스|배차 가능|1일(월)  기존 없음")));
  EXPECT_EQ(first[4], QStringLiteral("다른 버스 5대 · 누르면 그 버스의 일정이 보여요"));
  EXPECT_EQ(first.mid(5), (QStringList{"1호차 · 미니버스|좌석 부족 (15석)", "2호차 · 중형버스|기사 없음",
                                       "4호차 · 중형버스|배차 가능", "5호차 · 중형버스|배차 가능",
                                       "6호차 · 중형버스|배차 가능"}));

  // A tap on a folded bus shows its card in the chosen one's place.
  s.click(label(d, QStringLiteral("1호차 · 미니버스")));
  const QStringList second = lines();
  EXPECT_TRUE(second[3].startsWith(QStringLiteral("1호차 · 미니버스|좌석 부족 (15석)|1일(월)")));
  EXPECT_EQ(second[5], QStringLiteral("2호차 · 중형버스|기사 없음"));
  EXPECT_EQ(second[6], QStringLiteral("3호차 · 중형버스|배차 가능"));
  EXPECT_EQ(s.game->contracts.size(), 0u);  // the preview changes nothing
}
