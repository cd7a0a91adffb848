// The fleet page as a player uses it: the bus cards with their condition,
// schedule, clash warning, driver list, service and sale, and the purchases.
#include "page_screen.h"

#include "basic/button.h"
#include "basic/label.h"
#include "basic/option_list.h"
#include "basic/panel.h"
#include "basic/progress_bar.h"
#include "data.h"
#include "pages/fleet_page.h"
#include "shell/toast.h"

using namespace nw;
using namespace nw::test;

namespace {

// Purchase cards are in the same list after the bus cards, so an index past the fleet gives one of
// those, and an index past the whole list gives nullptr instead of a crash. Callers therefore pass
// the index of a bus they set up themselves.
Panel* bus_card(PageScreen& s, int i) {
  return cards(s.list()).value(i);
}

ui::ProgressBar* bar_of(Panel* card) {
  // A card with no bar or with two gives nullptr, so a doubled bar fails the caller's null check
  // instead of being passed over.
  const QList<ui::ProgressBar*> bars = live<ui::ProgressBar>(card);
  return bars.size() == 1 ? bars.front() : nullptr;
}

}  // namespace

// One bus is given each condition in turn and the page is rebuilt, so the bar, the label and the
// button are read from the same state each time.
TEST(FleetPage, TheConditionBarAndTheServiceButton) {
  PageScreen s([](Company& c) { c.bus_with_driver("mid"); });
  s.open("fleet");
  struct Case {
    double condition;
    const char* label;
    QColor fill;
    const char* service;
    bool can_service;
  };
  // The values sit on both sides of the colour steps: 60 is still green and 59.9 amber, 35 still
  // amber and 34.9 red. The label drops the fraction, so 59.9 reads 59%. The price is 15,000 won
  // for each missing percent: (100 - 60) × 15000 = 600,000. At 100 there is nothing to pay for and
  // the button is off.
  const Case cases[] = {
      {100, "차량 상태 100%", QColor(0x43, 0xa0, 0x47), "정비 0원", false},
      {60, "차량 상태 60%", QColor(0x43, 0xa0, 0x47), "정비 600,000원", true},
      {59.9, "차량 상태 59%", QColor(0xfb, 0x8c, 0x00), "정비 601,500원", true},
      {35, "차량 상태 35%", QColor(0xfb, 0x8c, 0x00), "정비 975,000원", true},
      // (100 - 34.9) × 15000 is a hair below 976,500 in binary and is cut.
      {34.9, "차량 상태 34%", QColor(0xe5, 0x39, 0x35), "정비 976,499원", true},
  };
  for (const Case& c : cases) {
    s.game->buses.front().condition = c.condition;
    s.rebuild();
    Panel* card = bus_card(s, 0);
    ASSERT_NE(card, nullptr);
    EXPECT_NE(label(card, QString::fromUtf8(c.label)), nullptr) << c.condition;
    ui::ProgressBar* bar = bar_of(card);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->fill().fill, c.fill) << c.condition;
    EXPECT_EQ(bar->background().fill, QColor(0xec, 0xef, 0xf1));
    // The bar takes the exact condition and not the cut number of the label: 59.9 fills 0.599 of
    // it while the text says 59%.
    EXPECT_DOUBLE_EQ(bar->fraction(), c.condition / 100);
    // A finger that lands on the bar must reach the card behind it, so the bar takes no mouse
    // events itself.
    EXPECT_TRUE(bar->testAttribute(Qt::WA_TransparentForMouseEvents));
    Button* service = button(card, QString::fromUtf8(c.service));
    ASSERT_NE(service, nullptr) << c.condition;
    EXPECT_EQ(service->isEnabled(), c.can_service) << c.condition;
  }
  // The bar's fill is what the player sees: sample its middle.
  s.game->buses.front().condition = 34.9;
  s.rebuild();
  ui::ProgressBar* bar = bar_of(bus_card(s, 0));
  const QImage picture = bar->grab().toImage();
  // At 34.9 the fill ends a little past a third of the width. One sixth (about 17%) lies well
  // inside it and five sixths (about 83%) well beyond it, so neither sample falls on the edge
  // between the two colours.
  EXPECT_EQ(picture.pixelColor(picture.width() / 6, picture.height() / 2),
            QColor(0xe5, 0x39, 0x35));
  EXPECT_EQ(picture.pixelColor(picture.width() * 5 / 6, picture.height() / 2),
            QColor(0xec, 0xef, 0xf1));
}

TEST(FleetPage, TheServiceIsToldWithItsCost) {
  // 20 missing percent at 15,000 won each make the 300,000 won that the button, the money and the
  // toast must agree on.
  PageScreen s([](Company& c) { c.bus_with_driver("mid").condition = 80; });
  s.open("fleet");
  const int64_t money = s.game->money;
  s.click(button(bus_card(s, 0), QStringLiteral("정비 300,000원")));
  EXPECT_EQ(s.game->money, money - 300000);
  EXPECT_DOUBLE_EQ(s.game->buses.front().condition, 100.0);
  // The minus is U+2212 and not the keyboard's hyphen, so the expected text has to spell it the
  // same way.
  EXPECT_EQ(s.w->toast_label->text(), QStringLiteral("\u2212300,000원 · 1호차 정비"));
  s.frame();
  EXPECT_FALSE(button(bus_card(s, 0), QStringLiteral("정비 0원"))->isEnabled());
}

// The sale asks first, with the price and what it leaves behind; "취소"
// changes nothing, and the sale is told with the money it brought.
TEST(FleetPage, TheSaleAsksFirst) {
  std::string driver;
  PageScreen s([&driver](Company& c) {
    c.bus_with_driver("mid");
    Bus& sold = c.bus_with_driver("large");
    sold.condition = 50;
    // The name is copied out while the bus still has its driver; the dialog's text is compared
    // with it later.
    driver = c.g.driver_of(sold)->name;
    // Two contracts on the bus to be sold give the dialog its count of 2건. The first bus has none,
    // so a count taken from the wrong bus would show.
    c.contract({{"apt1", "co1", 450}}, sold.id);
    c.contract({{"co1", "apt1", 1080}}, sold.id);
  });
  s.open("fleet");
  const int64_t money = s.game->money;
  s.click(button(bus_card(s, 1), QStringLiteral("매각")));
  OverlayDialog* d = s.dialog();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->title_label()->text(), QStringLiteral("버스 매각"));
  EXPECT_EQ(d->message_label()->text(),
            QStringLiteral("2호차 대형버스\n이 버스를 팔까요?\n\n매각가 6,000,000원 (차량 상태 "
                           "50%)\n배차된 계약 2건은 미배차가 돼요.\n") +
                qs(driver) + QStringLiteral(" 기사님은 배정 없이 남아요."));
  EXPECT_EQ(d->ok_button()->text(), QStringLiteral("매각"));
  EXPECT_EQ(d->ok_button()->look(Button::normal).fill, QColor(0xe5, 0x39, 0x35));

  // Cancelling comes first, while both buses and the money are still as they were, so a sale made
  // before the answer would be caught here.
  s.click(d->cancel_button());
  EXPECT_EQ(s.dialog(), nullptr);
  EXPECT_EQ(s.game->buses.size(), 2u);
  EXPECT_EQ(s.game->money, money);

  // The dialog was closed by the cancel, so the sale is asked for again and the new dialog is the
  // one confirmed.
  s.click(button(bus_card(s, 1), QStringLiteral("매각")));
  s.click(s.dialog()->ok_button());
  ASSERT_EQ(s.game->buses.size(), 1u);
  EXPECT_EQ(s.game->money, money + 6'000'000);
  EXPECT_EQ(s.w->toast_label->text(), QStringLiteral("+6,000,000원 · 2호차 매각"));
  s.frame();
  // Only the top of the page is compared: one card between the yesterday line and the purchase
  // heading means the sold bus has lost its card.
  EXPECT_EQ(outline(s.list()).mid(0, 4),
            (QStringList{"보유 차량", "어제 전체 수입 0원", "[card]", "중고 버스 구매"}));
}

TEST(FleetPage, TheHeadlineStatusAndNoBuses) {
  PageScreen s([](Company& c) { c.bus_with_driver("large"); });
  s.open("fleet");
  Panel* card = bus_card(s, 0);
  EXPECT_NE(label(card, QStringLiteral("1호차  대형버스")), nullptr);
  EXPECT_NE(label(card, QStringLiteral("45석")), nullptr);
  EXPECT_NE(label(card, qs(s.game->bus_status_text(s.game->buses.front()))), nullptr);
  EXPECT_EQ(card->accent(), QColor(0x8e, 0x24, 0xaa));

  s.game->buses.clear();
  s.rebuild();
  // With no bus the line of yesterday's total goes as well, and the three cards left are the
  // purchases.
  EXPECT_EQ(outline(s.list()),
            (QStringList{"보유 차량", "중고 버스 구매", "[card]", "[card]", "[card]"}));
}

// What each bus earned comes from its own paid trips, and the page's top adds
// up yesterday's; a day end moves today's takings to yesterday.
TEST(FleetPage, EachCardShowsItsBusEarningsAndTheTopTheFleetsYesterday) {
  PageScreen s([](Company& c) {
    Bus& a = c.bus_with_driver("mid", "co2");
    a.earned_yesterday = 294'000;
    Contract& k = c.contract({{"apt1", "co2", 450}}, a.id, "commute", 20, 123'000);
    // The leg is set up as already under way: leg 0 is marked as being done and the bus's job
    // names the same contract and leg. Completing it then pays the contract's 123,000 won without
    // driving the route.
    k.doing = {0};
    a.state = BusState::move;  // carrying the leg's passengers
    a.job = Job{Phase::service, k.id, 0, 0};
    c.bus("mini").earned_yesterday = 6'000;
  });
  // The leg is completed before the page opens, so its first build already has today's takings.
  s.game->_complete_leg(s.game->buses[0]);
  s.open("fleet");
  // 294,000 + 6,000 = 300,000: the top adds yesterday's sums over the fleet and leaves today's
  // 123,000 out.
  EXPECT_EQ(outline(s.list()).mid(0, 2), (QStringList{"보유 차량", "어제 전체 수입 300,000원"}));
  EXPECT_NE(label(bus_card(s, 0), QStringLiteral("어제 수입 294,000원 · 오늘 123,000원")), nullptr);
  EXPECT_NE(label(bus_card(s, 1), QStringLiteral("어제 수입 6,000원 · 오늘 0원")), nullptr);

  // 1440 is the last minute mark of a day (24 × 60). The day end is called directly, so no other
  // run can earn anything in between.
  s.game->minute = 1440;
  s.game->_end_day();
  s.frame();
  // Yesterday's old 300,000 is replaced and not added to: the first bus brings 123,000 and the
  // second, which earned nothing today, brings 0.
  EXPECT_EQ(outline(s.list()).at(1), QStringLiteral("어제 전체 수입 123,000원"));
  EXPECT_NE(label(bus_card(s, 0), QStringLiteral("어제 수입 123,000원 · 오늘 0원")), nullptr);
}

TEST(FleetPage, TheScheduleSwitchesToTomorrowAfterTenAtNight) {
  PageScreen s([](Company& c) {
    Bus& b = c.bus_with_driver("mid");
    // The last argument sets the two contracts on different days, so the text shows which day the
    // page has picked: the apartment runs belong to the first day and the station run to the next.
    c.contract({{"apt1", "co1", 450}, {"co1", "apt1", 1080}}, b.id, "commute", 20, 100000, 1);
    c.contract({{"station", "hall", 600}}, b.id, "event", 20, 100000, 2);
    c.bus_with_driver("mini");
  });
  s.open("fleet");
  struct Case {
    int minute;
    const char* text;
  };
  // 1320 is 22:00 and still shows the current day; one minute later the next day's runs take over.
  // Pickup minutes are shown as clock times, so 450 reads 07:30 and 1080 reads 18:00.
  const Case cases[] = {
      {1320, "오늘 일정: \n  07:30 푸른마을아파트→한빛전자\n  18:00 한빛전자→푸른마을아파트"},
      {1321, "오늘 일정: \n  10:00 중앙역→컨벤션센터"},
  };
  for (const Case& c : cases) {
    s.game->minute = c.minute;
    s.rebuild();
    EXPECT_NE(label(bus_card(s, 0), QString::fromUtf8(c.text)), nullptr) << c.minute;
    EXPECT_NE(label(bus_card(s, 1), QStringLiteral("오늘 일정: 없음")), nullptr) << c.minute;
  }
}

TEST(FleetPage, AClashIsWarnedOnItsBus) {
  PageScreen s([](Company& c) {
    Bus& b = c.bus_with_driver("mid");
    // 68 minutes of road after a 07:30 pickup: the 08:00 run cannot be met.
    c.contract({{"apt1", "co1", 450}}, b.id);
    c.contract({{"co1", "apt1", 480}}, b.id);
    c.bus_with_driver("mid");
  });
  s.open("fleet");
  const std::string clash = s.game->conflict_text(s.game->buses.front());
  // The expected warning is built from the game's own text. Were that empty, the label would be
  // compared with the bare mark, so the test stops here.
  ASSERT_FALSE(clash.empty());
  Label* warning = label(bus_card(s, 0), QStringLiteral("※ ") + qs(clash));
  ASSERT_NE(warning, nullptr);
  EXPECT_EQ(warning->color(), QColor(0xc6, 0x28, 0x28));
  // The second bus has no contracts; a warning drawn on the wrong card or on all cards would show
  // up here.
  EXPECT_EQ(label_starting(bus_card(s, 1), QStringLiteral("※ ")), nullptr);
}

TEST(FleetPage, TheDriverListNotesAnotherBusAndMovesTheDriver) {
  std::string name;
  int driver = -1;
  PageScreen s([&](Company& c) {
    c.bus("mid");
    // The first bus is left without a driver, and the second gets one of level 3, which the lists
    // show as three stars.
    Bus& second = c.bus_with_driver("mini", "depot", 3);
    driver = second.driver_id;
    name = c.g.driver_by_id(driver)->name;
  });
  s.open("fleet");
  OptionList* first = live<OptionList>(bus_card(s, 0)).front();
  OptionList* second = live<OptionList>(bus_card(s, 1)).front();
  // Closed, a list shows its choice.
  EXPECT_EQ(first->currentText(), QStringLiteral("없음"));
  EXPECT_EQ(second->currentText(), qs(name) + QStringLiteral(" ★★★☆☆"));
  // The bus number after the stars appears only where the driver sits on another bus: the first
  // card's list has it, the second's own list does not.
  EXPECT_EQ(opened_texts(first),
            (QStringList{QStringLiteral("없음"), qs(name) + QStringLiteral(" ★★★☆☆ (2호차)")}));
  // "없음" has the id -1, the same value a bus holds when it has no driver.
  EXPECT_EQ(first->current_id(), -1);
  EXPECT_EQ(opened_texts(second),
            (QStringList{QStringLiteral("없음"), qs(name) + QStringLiteral(" ★★★☆☆")}));
  EXPECT_EQ(second->current_id(), driver);

  // Picked on the first bus, the idle driver moves over, and the page says so.
  s.pick(first, 1);
  EXPECT_EQ(s.game->buses[0].driver_id, driver);
  // A driver sits on one bus at a time, so the pick must also clear the bus he came from.
  EXPECT_EQ(s.game->buses[1].driver_id, -1);
  EXPECT_EQ(s.w->toast_label->text(), QStringLiteral("1호차에 ") + qs(name) +
                                          QStringLiteral(" 기사님 배정"));
  s.frame();
  EXPECT_EQ(live<OptionList>(bus_card(s, 0)).front()->current_id(), driver);
  EXPECT_EQ(opened_texts(live<OptionList>(bus_card(s, 1)).front()).value(1),
            qs(name) + QStringLiteral(" ★★★☆☆ (1호차)"));

  // "없음" takes the driver off.
  s.pick(live<OptionList>(bus_card(s, 0)).front(), 0);
  EXPECT_EQ(s.game->buses[0].driver_id, -1);
  EXPECT_EQ(s.w->toast_label->text(), QStringLiteral("1호차 기사 배정을 풀었어요"));
}

TEST(FleetPage, APurchaseNeedsThePrice) {
  // Exactly the price of the middle bus: it can be bought with nothing left over, and the dearer
  // one cannot. One won less, further down, must turn its button off.
  PageScreen s([](Company& c) { c.g.money = 14'000'000; });
  s.open("fleet");
  const QList<Panel*> shop = cards(s.list());
  ASSERT_EQ(shop.size(), 3);
  EXPECT_NE(label(shop[1], QStringLiteral("중형버스 · 29석\n연료비 km당 380원")), nullptr);
  EXPECT_TRUE(button(shop[0], QStringLiteral("8,000,000원\n구매"))->isEnabled());
  EXPECT_TRUE(button(shop[1], QStringLiteral("14,000,000원\n구매"))->isEnabled());
  EXPECT_FALSE(button(shop[2], QStringLiteral("24,000,000원\n구매"))->isEnabled());

  s.game->money = 13'999'999;
  s.rebuild();
  EXPECT_FALSE(button(cards(s.list())[1], QStringLiteral("14,000,000원\n구매"))->isEnabled());

  s.game->money = 14'000'000;
  s.rebuild();
  s.click(button(cards(s.list())[1], QStringLiteral("14,000,000원\n구매")));
  ASSERT_EQ(s.game->buses.size(), 1u);
  EXPECT_EQ(s.game->buses.front().model, "mid");
  EXPECT_EQ(s.game->money, 0);
  // At once, with the manager's word first and the price told after it.
  ASSERT_EQ(s.said.size(), 1u);
  s.finish_talk();
  EXPECT_EQ(s.w->toast_label->text(), QStringLiteral("\u221214,000,000원 · 중형버스 구매"));
  s.frame();
  EXPECT_EQ(outline(s.list()).mid(0, 4),
            (QStringList{"보유 차량", "어제 전체 수입 0원", "[card]", "중고 버스 구매"}));
  // The bought bus has pushed the purchase cards down by one, so the button is looked for in the
  // whole page by its text. With no money left even the cheapest is off.
  EXPECT_FALSE(button(s.page(), QStringLiteral("8,000,000원\n구매"))->isEnabled());
}

TEST(FleetPage, AKeptPageShowsWhatAFreshBuildShows) {
  PageScreen s([](Company& c) {
    c.bus("mid");
    Bus& b = c.bus_with_driver("mini");
    c.contract({{"apt1", "co1", 450}}, b.id, "commute", 10, 100000, 2);
    c.bus_with_driver("large");
  });
  s.open("fleet");
  // Kept to prove at the end that the changes reached the page; otherwise a page that never
  // updates could match a fresh one that shows the same old things.
  const QStringList before = describe(s.list());

  Bus& first = s.game->buses[0];
  first.condition = 40;
  first.driver_id = s.game->buses[1].driver_id;  // moved over from the second bus
  // The fields are written directly, without the game's own assignment, so the bus the driver
  // leaves has to be cleared by hand.
  s.game->buses[1].driver_id = -1;
  // Two runs the second bus cannot both make.
  s.game->contracts.back().bus_id = s.game->buses[1].id;
  Company maker(5);
  Contract clash = maker.offer({{"co1", "apt1", 480}}, "commute", 10);
  clash.bus_id = s.game->buses[1].id;
  // All seven days, so the added run falls on whichever day the page shows, the next one included.
  clash.days = {0, 1, 2, 3, 4, 5, 6};
  s.game->contracts.push_back(clash);
  s.game->minute = 1330;  // tomorrow's runs
  s.game->money = 9'000'000;
  // The last bus goes without a sale, so the rebuild must also drop a card it had already made.
  s.game->buses.pop_back();
  s.rebuild();
  // Makes sure the clash is on the page before the comparison; two pages that both lacked the
  // warning would also be equal.
  ASSERT_NE(label_starting(cards(s.list())[1], QStringLiteral("※ ")), nullptr);

  const auto [kept, fresh] = s.kept_and_fresh();
  EXPECT_EQ(kept, fresh);
  EXPECT_NE(kept, before);
}

TEST(FleetPage, OnItsOwnEachBusKeepsItsCardInTheFleetsOrder) {
  Company c;
  // The buses are remembered by id, because their places in the fleet change below.
  const int first = c.bus_with_driver("mid").id;
  const int second = c.bus("mini").id;
  LonePage lone;
  lone.show(std::make_unique<ui::FleetPage>(c.g, lone.make, [](const QString&) {}));
  const ui::VirtualColumn* list = lone.page->list();
  EXPECT_EQ(outline(list), (QStringList{"보유 차량", "어제 전체 수입 0원", "[card]", "[card]",
                                        "중고 버스 구매", "[card]", "[card]", "[card]"}));
  // A QPointer turns null when its panel is deleted. That lets the test tell a card that was kept
  // from one that was removed, without touching freed memory.
  const QPointer<Panel> a = cards(list)[0];
  const QPointer<Panel> b = cards(list)[1];
  EXPECT_NE(label(a, QStringLiteral("1호차  중형버스")), nullptr);
  EXPECT_NE(label(b, QStringLiteral("2호차  미니버스")), nullptr);

  // The fleet's order is the page's: the same two cards, the other way round.
  std::swap(c.g.buses[0], c.g.buses[1]);
  lone.rebuild();
  // The panels themselves change places. Refilling the cards where they stand would give the same
  // texts but fail here.
  EXPECT_EQ(cards(list).mid(0, 2), (QList<Panel*>{b, a}));

  // A bought bus gets a card of its own after the others.
  lone.click(button(lone.page.get(), QStringLiteral("8,000,000원\n구매")));
  ASSERT_EQ(c.g.buses.size(), 3u);
  lone.rebuild();
  const QList<Panel*> three = cards(list).mid(0, 3);
  EXPECT_EQ(three.mid(0, 2), (QList<Panel*>{b, a}));
  // The new bus must get a new panel and not take over one that belongs to another bus.
  EXPECT_FALSE(three[2] == a || three[2] == b);
  EXPECT_NE(label(three[2], QStringLiteral("3호차  미니버스")), nullptr);

  // A sold bus loses its card; the card tapped acts on its own bus.
  lone.click(button(a, QStringLiteral("매각")));
  ASSERT_NE(OverlayDialog::top(lone.page.get()), nullptr);
  lone.click(OverlayDialog::top(lone.page.get())->ok_button());
  ASSERT_EQ(c.g.buses.size(), 2u);
  // The card of the first bus now stands second, so a sale that went by the card's original place
  // would have removed the wrong bus.
  EXPECT_EQ(c.g.bus_by_id(first), nullptr);
  ASSERT_NE(c.g.bus_by_id(second), nullptr);
  lone.rebuild();
  // The sold bus's panel is really deleted by the rebuild and not just hidden, while the other two
  // stay the same objects.
  EXPECT_FALSE(a);
  EXPECT_EQ(cards(list).mid(0, 2), (QList<Panel*>{b, three[2]}));
  EXPECT_EQ(outline(list).mid(0, 5),
            (QStringList{"보유 차량", "어제 전체 수입 0원", "[card]", "[card]", "중고 버스 구매"}));

  // What the kept cards show is what a page built from nothing shows.
  LonePage fresh;
  fresh.show(std::make_unique<ui::FleetPage>(c.g, fresh.make, [](const QString&) {}));
  EXPECT_EQ(describe(list), describe(fresh.page->list()));
}

TEST(FleetPage, ALargeFleetShowsCompactRowsThatOpenToTheirCards) {
  PageScreen s([](Company& c) {
    // 21 buses are enough for the page to use compact rows; the small fleets of the other tests
    // get full cards. The second is the large one, so its title differs from its neighbours'.
    for (int i = 0; i < 21; ++i) c.bus_with_driver(i == 1 ? "large" : "mid");
    c.g.buses[0].driver_id = -1;
    c.g.buses[1].condition = 30;
  });
  // States a saved company could not hold without their jobs, shown as they are.
  s.game->buses[2].state = BusState::broken;
  s.game->buses[3].state = BusState::move;
  s.open("fleet");
  // Its number and model, a chip of what keeps it from work or where it is,
  // its condition, and its driver to choose.
  struct Case {
    const char* title;
    const char* state;
    const char* condition;
    QColor condition_color;
  };
  // Each row has its own reason in the chip: no driver, waiting, broken, on the road. The
  // condition turns red at 30 and stays grey at 100.
  const Case cases[] = {
      {"1호차  중형버스", "기사 없음", "차량 상태 100%", QColor(0x45, 0x5a, 0x64)},
      {"2호차  대형버스", "대기", "차량 상태 30%", QColor(0xc6, 0x28, 0x28)},
      {"3호차  중형버스", "고장", "차량 상태 100%", QColor(0x45, 0x5a, 0x64)},
      {"4호차  중형버스", "운행 중", "차량 상태 100%", QColor(0x45, 0x5a, 0x64)},
  };
  for (int i = 0; i < 4; ++i) {
    const Case& c = cases[i];
    Panel* row = bus_card(s, i);
    ASSERT_NE(row, nullptr) << i;
    EXPECT_NE(label(row, QString::fromUtf8(c.title)), nullptr) << i;
    EXPECT_NE(label(row, QString::fromUtf8(c.state)), nullptr) << i;
    ASSERT_NE(label(row, QString::fromUtf8(c.condition)), nullptr) << i;
    EXPECT_EQ(label(row, QString::fromUtf8(c.condition))->color(), c.condition_color) << i;
    // The sale belongs to the opened card, so its absence shows that the rows start closed.
    EXPECT_EQ(button(row, QStringLiteral("매각")), nullptr) << i;
  }
  // The driver is chosen from the row itself.
  OptionList* first = live<OptionList>(bus_card(s, 0)).front();
  EXPECT_EQ(first->currentText(), QStringLiteral("없음"));
  // The fifth bus gives up its driver first. He is entry 5 of the list, since entry 0 is "없음" and
  // the drivers follow it.
  const int spare = s.game->buses[4].driver_id;
  s.game->buses[4].driver_id = -1;
  s.pick(first, 5);
  EXPECT_EQ(s.game->buses[0].driver_id, spare);

  // A tap opens the card, with the sale and the service; a tap closes it.
  s.click(label(bus_card(s, 1), QStringLiteral("2호차  대형버스")));
  EXPECT_NE(button(bus_card(s, 1), QStringLiteral("매각")), nullptr);
  // (100 - 30) × 15000 = 1,050,000, the same rate as on the cards of a small fleet.
  EXPECT_NE(button(bus_card(s, 1), QStringLiteral("정비 1,050,000원")), nullptr);
  s.click(label(bus_card(s, 1), QStringLiteral("차량 상태 30%")));
  EXPECT_EQ(button(bus_card(s, 1), QStringLiteral("매각")), nullptr);
  // After a row has been opened and closed again, the page must still match one built from
  // nothing.
  const auto [kept, fresh] = s.kept_and_fresh();
  EXPECT_EQ(kept, fresh);
}
