// The staff page as a player uses it: the manager, the districts and their
// dialog (from the page and from the map), drivers, candidates, saving and a
// new game.
#include "page_screen.h"

#include <QFile>

#include "basic/button.h"
#include "basic/label.h"
#include "basic/panel.h"
#include "data.h"
#include "dialogue/dialogue_box.h"
#include "map/map_view.h"
#include "pages/staff_page.h"
#include "portrait/portrait.h"
#include "shell/toast.h"

using namespace nw;
using namespace nw::test;

namespace {

// Portrait has no meta-object of its own, so findChildren cannot tell it apart.
ui::Portrait* face_in(QWidget* root) {
  // Gives the portrait only if there is exactly one beneath root. None and several both give null,
  // so callers check the result before reading it.
  QList<ui::Portrait*> faces;
  for (QWidget* w : live<QWidget>(root))
    if (auto* p = dynamic_cast<ui::Portrait*>(w)) faces.push_back(p);
  return faces.size() == 1 ? faces.front() : nullptr;
}

// Accents of the district cards: green once the office is open, grey while it is not, whether or
// not the company could open it now.
const QColor OPEN_GREEN{0x43, 0xa0, 0x47};
const QColor LOCKED_GREY{0x90, 0xa4, 0xae};

}  // namespace

TEST(StaffPage, ANewCompany) {
  PageScreen s(nullptr);
  s.finish_talk();
  s.open("staff");
  // The sections, each under its header; the game's commands last, a new
  // game on its own at the very end.
  s.reveal(s.list()->count() - 1);
  // mid(1) drops the row of chips at the top. What remains is the manager, six districts, one
  // driver, three candidates and two cards of game commands, with a header before each section but
  // the first.
  EXPECT_EQ(
      outline(s.list()).mid(1),
      (QStringList{"[card]", "영업 지역 (1/6)", "[card]", "[card]", "[card]", "[card]", "[card]",
                   "[card]", "운전기사 (1명)", "[card]", "채용 후보 (매주 월요일 갱신)", "[card]",
                   "[card]", "[card]", "게임", "[card]", "[card]"}));
  Panel* commands = cards(s.list()).value(cards(s.list()).size() - 2);
  Panel* fresh_start = cards(s.list()).back();
  EXPECT_NE(button(commands, QStringLiteral("게임 방법")), nullptr);
  EXPECT_NE(button(commands, QStringLiteral("저장")), nullptr);
  EXPECT_EQ(button(commands, QStringLiteral("새 게임")), nullptr);
  ASSERT_NE(button(fresh_start, QStringLiteral("새 게임")), nullptr);
  // The same red marks the buttons that confirm a dismissal and a new game.
  EXPECT_EQ(button(fresh_start, QStringLiteral("새 게임"))->look(Button::normal).fill,
            QColor(0xe5, 0x39, 0x35));
  s.reveal(0);

  Panel* manager = cards(s.list())[0];
  EXPECT_EQ(manager->accent(), QColor(0x28, 0x35, 0x93));
  EXPECT_NE(label(manager, qs(s.game->manager.name)), nullptr);
  EXPECT_NE(label(manager, QStringLiteral("배차실장. 회사 상황을 점검해 줘요.")), nullptr);
  ASSERT_NE(face_in(manager), nullptr);
  EXPECT_EQ(face_in(manager)->expr, QStringLiteral("happy"));

  Panel* centre = card_with(s.list(), QStringLiteral("중앙구\n영업 중"));
  ASSERT_NE(centre, nullptr);
  // A district already open offers nothing to press.
  EXPECT_TRUE(live<Button>(centre).isEmpty());
  EXPECT_EQ(centre->accent(), OPEN_GREEN);
  // Reputation 50 and 10,000,000 won: the new town can open, the others wait.
  struct Case {
    const char* text;
    bool can_open;
  };
  // Each refused district fails on one condition alone. The industrial park's 10,000,000 won are
  // there but its reputation of 60 is not; the university quarter asks no reputation but
  // 30,000,000 won.
  for (const Case c : {Case{"푸른신도시\n평판 40 · 개설비 5,000,000원", true},
                       Case{"한빛산업단지\n평판 60 · 개설비 10,000,000원", false},
                       Case{"대학가\n평판 0 · 개설비 30,000,000원", false}}) {
    Panel* card = card_with(s.list(), QString::fromUtf8(c.text));
    ASSERT_NE(card, nullptr) << c.text;
    EXPECT_EQ(card->accent(), LOCKED_GREY);
    ASSERT_NE(button(card, QStringLiteral("개설")), nullptr) << c.text;
    EXPECT_EQ(button(card, QStringLiteral("개설"))->isEnabled(), c.can_open) << c.text;
  }
}

TEST(StaffPage, OpeningADistrictFromThePage) {
  PageScreen s([](Company& c) { c.g.reputation = 45; });
  s.open("staff");
  // The same pointer is pressed again after the cancelled dialog, so the card has to survive the
  // question being closed without a change.
  Panel* town = card_with(s.list(), QStringLiteral("푸른신도시\n평판 40 · 개설비 5,000,000원"));
  s.click(button(town, QStringLiteral("개설")));
  OverlayDialog* d = s.dialog();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->title_label()->text(), QStringLiteral("푸른신도시"));
  EXPECT_EQ(
      d->message_label()->text(),
      QStringLiteral("푸른신도시에 영업소를 열까요?\n평판 40 이상 · 개설비 5,000,000원\n\n"
                     "열면 이 구역의 계약 제안이 들어오고, 근처 버스는 이 영업소로 돌아와요."));
  EXPECT_EQ(d->ok_button()->text(), QStringLiteral("영업소 개설"));
  ASSERT_NE(d->cancel_button(), nullptr);
  EXPECT_EQ(d->cancel_button()->text(), QStringLiteral("취소"));
  EXPECT_EQ(d->wanted_size(), QSizeF(640, 320));

  // Cancelling must leave the list of open districts as it was, with only the first one in it.
  s.click(d->cancel_button());
  EXPECT_EQ(s.dialog(), nullptr);
  EXPECT_EQ(s.game->unlocked, std::vector<std::string>{"d1"});

  // Taken just before the second press, so the difference below is the price of the office and
  // nothing else.
  const int64_t money = s.game->money;
  s.click(button(town, QStringLiteral("개설")));
  s.click(s.dialog()->ok_button());
  EXPECT_EQ(s.dialog(), nullptr);
  EXPECT_EQ(s.game->unlocked, (std::vector<std::string>{"d1", "d2"}));
  EXPECT_EQ(s.game->money, money - 5'000'000);
  s.finish_talk();  // the manager's word on the new office first
  EXPECT_EQ(s.w->toast_label->text(), QStringLiteral("\u22125,000,000원 · 푸른신도시 영업소 개설"));
  // The game's own fields were checked straight after the press; the page's labels are read only
  // once a frame has passed.
  s.frame();
  EXPECT_NE(label(s.page(), QStringLiteral("영업 지역 (2/6)")), nullptr);
  EXPECT_NE(label(s.page(), QStringLiteral("푸른신도시\n영업 중")), nullptr);
}

TEST(StaffPage, ADistrictThatCannotOpenYetFromTheMap) {
  PageScreen s([](Company& c) {
    c.g.reputation = 45;
    c.g.money = 1'000'000;
  });
  s.open("staff");
  // Reputation reached, money short: the page keeps the button disabled.
  EXPECT_FALSE(
      button(card_with(s.list(), QStringLiteral("푸른신도시\n평판 40 · 개설비 5,000,000원")),
             QStringLiteral("개설"))
          ->isEnabled());
  struct Case {
    const char* district;
    const char* message;
  };
  // In the first case only money is short, since 45 reaches the 40 asked for. In the second both
  // are short, 45 of 60 and 1,000,000 of 10,000,000 won, yet the message names reputation alone:
  // it is the condition told first.
  const Case cases[] = {
      {"d2",
       "푸른신도시\n평판 40 이상 · 개설비 5,000,000원\n\n아직 열 수 없어요: 개설비 5,000,000원이 "
       "필요해요"},
      {"d3",
       "한빛산업단지\n평판 60 이상 · 개설비 10,000,000원\n\n아직 열 수 없어요: 평판 60 이상이 "
       "필요해요 "
       "(지금 45)"},
  };
  s.open("map");
  for (const Case& c : cases) {
    // The signal is emitted directly in place of a tap on the drawn map, so the test needs no map
    // coordinates.
    Q_EMIT s.w->map_view->district_tapped(QString::fromUtf8(c.district));
    OverlayDialog* d = s.dialog();
    ASSERT_NE(d, nullptr) << c.district;
    EXPECT_EQ(d->message_label()->text(), QString::fromUtf8(c.message));
    EXPECT_EQ(d->ok_button()->text(), QStringLiteral("확인"));
    // With nothing to decide, the dialog has only its one button.
    EXPECT_EQ(d->cancel_button(), nullptr);
    s.click(d->ok_button());
    EXPECT_EQ(s.dialog(), nullptr);
  }
  // Closing the refusal must cost nothing, open nothing and raise no toast.
  EXPECT_EQ(s.game->unlocked, std::vector<std::string>{"d1"});
  EXPECT_EQ(s.game->money, 1'000'000);
  EXPECT_TRUE(s.toasts.empty());

  // With the money there, the map opens the first form.
  s.game->money = 5'000'000;
  Q_EMIT s.w->map_view->district_tapped(QStringLiteral("d2"));
  ASSERT_NE(s.dialog(), nullptr);
  EXPECT_EQ(s.dialog()->ok_button()->text(), QStringLiteral("영업소 개설"));
  s.click(s.dialog()->ok_button());
  EXPECT_EQ(s.game->unlocked, (std::vector<std::string>{"d1", "d2"}));
  // The money equalled the fee exactly, so the last won may be spent.
  EXPECT_EQ(s.game->money, 0);
}

// Covers both sides of the limit: 70 counts as tired, 69.9 does not. The lower one is shown as
// 69%, cut off rather than rounded, so the card never reads 70% without its warning.
TEST(StaffPage, FatigueFromSeventyOn) {
  // Filled by the set-up function below, which holds them by reference, so they are declared
  // before the screen.
  std::string tired_name, fresh_name;
  PageScreen s([&](Company& c) {
    // The argument is the skill, which the card shows as stars: 2 gives ★★☆☆☆.
    Driver& tired = c.driver(2);
    tired.fatigue = 70;
    tired_name = tired.name;
    Driver& fresh = c.driver(4);
    fresh.fatigue = 69.9;
    fresh_name = fresh.name;
  });
  s.open("staff");
  struct Case {
    std::string name;
    QString stars;
    QString line;
    QColor colour;
    QString expr;
  };
  const Case cases[] = {
      {tired_name, QStringLiteral("★★☆☆☆"), QStringLiteral("피로도 70%  (지침!)"),
       QColor(0xc6, 0x28, 0x28), QStringLiteral("tired")},
      {fresh_name, QStringLiteral("★★★★☆"), QStringLiteral("피로도 69%"), QColor(0x45, 0x5a, 0x64),
       QStringLiteral("normal")},
  };
  for (const Case& c : cases) {
    // Name and stars share one label, joined by two spaces; the search text has to match that
    // exactly.
    Panel* card = card_with(s.list(), qs(c.name) + QStringLiteral("  ") + c.stars);
    ASSERT_NE(card, nullptr) << c.name;
    Label* line = label(card, c.line);
    ASSERT_NE(line, nullptr) << c.name;
    EXPECT_EQ(line->color(), c.colour);
    ASSERT_NE(face_in(card), nullptr);
    EXPECT_EQ(face_in(card)->expr, c.expr);
  }
}

// The two ways into a talk must reach the same driver. One driver has a bus and one has none, so
// the cards can be told apart by the line with the day's pay.
TEST(StaffPage, TappingADriversFaceOrTalkStartsATalk) {
  std::string name;
  PageScreen s([&](Company& c) {
    Bus& b = c.bus_with_driver("mid");
    name = c.g.driver_of(b)->name;
    // Above the limit of 70, which is why the talk below is expected to open with the "tired"
    // face.
    c.g.drivers.front().fatigue = 75;
    c.driver();
  });
  s.open("staff");
  Panel* card = card_with(
      s.list(),
      QStringLiteral("일당 %1 · 1호차").arg(qs(fmt_money(s.game->drivers.front().salary))));
  ASSERT_NE(card, nullptr);
  EXPECT_NE(
      card_with(
          s.list(),
          QStringLiteral("일당 %1 · 배정 없음").arg(qs(fmt_money(s.game->drivers.back().salary)))),
      nullptr);

  // The face is a flat button of 100 × 100 that paints no look of its own.
  ASSERT_NE(face_in(card), nullptr);
  // The portrait lies inside the button as its child, so the parent is what takes the press.
  Button* face = qobject_cast<Button*>(face_in(card)->parentWidget());
  ASSERT_NE(face, nullptr);
  // 100 is a logical size; ipx() turns it into the pixels of the screen's current scale.
  EXPECT_EQ(face->size(), QSize(s.w->theme.ipx(100), s.w->theme.ipx(100)));
  for (Button::State st : {Button::normal, Button::hover, Button::pressed})
    EXPECT_FALSE(face->look(st).paints());
  s.click(face);
  ASSERT_EQ(s.said.size(), 1u);
  // said holds one entry per talk, and each entry its lines. `who` is optional and is checked
  // before it is read.
  ASSERT_TRUE(s.said[0][0].who.has_value());
  EXPECT_EQ(s.said[0][0].who->name, name);
  EXPECT_EQ(s.said[0][0].expr, "tired");
  s.finish_talk();

  // Looked up again, because the talk may have changed the page and the earlier pointer need not
  // be valid.
  card = card_with(
      s.list(),
      QStringLiteral("일당 %1 · 1호차").arg(qs(fmt_money(s.game->drivers.front().salary))));
  s.click(button(card, QStringLiteral("대화")));
  ASSERT_EQ(s.said.size(), 2u);
  EXPECT_EQ(s.said[1][0].who->name, name);
}

TEST(StaffPage, FiringAndHiring) {
  // The company given to a set-up function has no staff of its own: the one driver and one
  // candidate made here are the only ones, so "해고" and the hiring button each belong to a single
  // card.
  PageScreen s([](Company& c) {
    c.driver();
    c.g.candidates.push_back(c.g._make_driver(3));
  });
  s.open("staff");
  // A copy, because hiring takes the candidate out of the list while its id, name and pay are
  // still compared afterwards.
  const Driver candidate = s.game->candidates.front();
  const int64_t fee = s.game->hire_fee(candidate);
  // Hiring costs five times the driver's daily pay.
  EXPECT_EQ(fee, 5 * candidate.salary);
  Panel* card = card_with(s.list(), QStringLiteral("일당 %1 · 채용비 %2")
                                        .arg(qs(fmt_money(candidate.salary)), qs(fmt_money(fee))));
  ASSERT_NE(card, nullptr);
  ASSERT_NE(face_in(card), nullptr);
  // Unlike a driver's, a candidate's portrait does not sit in a button.
  EXPECT_EQ(qobject_cast<Button*>(face_in(card)->parentWidget()), nullptr);  // not tappable

  // Firing asks first, and "취소" keeps the driver.
  const std::string leaving = s.game->drivers.front().name;
  s.click(button(s.page(), QStringLiteral("해고")));
  OverlayDialog* d = s.dialog();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->title_label()->text(), QStringLiteral("기사 해고"));
  EXPECT_EQ(d->message_label()->text(),
            qs(leaving) + QStringLiteral(" 기사님을 해고할까요?\n\n") + qs(leaving) +
                QStringLiteral(" 기사님이 회사를 떠나요. 해고에 드는 돈은 없지만, 다시 데려올 수는 "
                               "없어요."));
  EXPECT_EQ(d->ok_button()->look(Button::normal).fill, QColor(0xe5, 0x39, 0x35));
  s.click(d->cancel_button());
  EXPECT_EQ(s.dialog(), nullptr);
  // The question alone must not remove anyone; the same press is then repeated and confirmed.
  EXPECT_EQ(s.game->drivers.size(), 1u);
  s.click(button(s.page(), QStringLiteral("해고")));
  s.click(s.dialog()->ok_button());
  EXPECT_TRUE(s.game->drivers.empty());
  s.finish_talk();  // the driver's goodbye, then the page's word
  EXPECT_EQ(s.w->toast_label->text(), qs(leaving) + QStringLiteral(" 기사님 해고"));
  const QStringList after = outline(s.list());
  // With no driver left the section keeps its header, and the next header follows it directly with
  // no card between.
  const qsizetype at = after.indexOf(QStringLiteral("운전기사 (0명)"));
  ASSERT_GE(at, 0);
  EXPECT_EQ(after.value(at + 1), QStringLiteral("채용 후보 (매주 월요일 갱신)"));

  struct Case {
    int64_t money;
    bool enabled;
  };
  // The fee is on the button; hiring acts at once and is told with it.
  const QString hire = QStringLiteral("채용 ") + qs(fmt_money(fee));
  // Tests the exact limit: one won short disables the button, the exact fee enables it. The order
  // matters, as the press after the loop uses the money left by the last case.
  for (const Case c : {Case{fee - 1, false}, Case{fee, true}}) {
    s.game->money = c.money;
    // The money was written straight into the game, so the page has to be rebuilt before its
    // button can show the change.
    s.rebuild();
    EXPECT_EQ(button(s.page(), hire)->isEnabled(), c.enabled) << c.money;
  }
  s.click(button(s.page(), hire));
  ASSERT_EQ(s.game->drivers.size(), 1u);
  EXPECT_EQ(s.game->drivers.front().id, candidate.id);
  // The last case gave exactly the fee, so paying it leaves zero.
  EXPECT_EQ(s.game->money, 0);
  s.finish_talk();
  EXPECT_EQ(s.w->toast_label->text(), QStringLiteral("\u2212") + qs(fmt_money(fee)) +
                                          QStringLiteral(" · ") + qs(candidate.name) +
                                          QStringLiteral(" 기사님 채용"));
  s.frame();
  EXPECT_NE(label(s.page(), QStringLiteral("운전기사 (1명)")), nullptr);
}

// The company has no contract yet, and the advice picks up on that. Help is told apart from a
// single remark by having more than one line.
TEST(StaffPage, AdviceAndHelp) {
  PageScreen s([](Company&) {});
  s.open("staff");
  s.click(button(s.page(), QStringLiteral("조언 듣기")));
  ASSERT_EQ(s.said.size(), 1u);
  EXPECT_EQ(s.said[0][0].text, "아직 계약이 없어요. [계약] 탭에서 제안을 받아 보세요!");
  s.finish_talk();
  s.click(button(s.page(), QStringLiteral("게임 방법")));
  ASSERT_EQ(s.said.size(), 2u);
  EXPECT_GT(s.said[1].size(), 1u);
}

TEST(StaffPage, SavingSaysWhetherItSaved) {
  PageScreen s([](Company&) {});
  s.open("staff");
  s.game->money = 1234;  // not saved by any change of its own
  s.click(button(s.page(), QStringLiteral("저장")));
  EXPECT_TRUE(s.w->toast_label->isVisible());
  EXPECT_EQ(s.w->toast_label->text(), QStringLiteral("저장했어요"));
  // A second game reads the file from disk, which proves that the press wrote it. 1234 is a sum
  // the game would not hold by itself, so it can only come from that save.
  Game reloaded(s.path());
  reloaded.save_path = s.path();
  ASSERT_TRUE(reloaded.load_game());
  EXPECT_EQ(reloaded.money, 1234);

  // A save path beneath a plain file cannot be written.
  const QString blocker = s.dir.filePath(QStringLiteral("not-a-folder"));
  QFile file(blocker);
  // Opening for writing creates the file, and nothing needs to be written to it. Its path then
  // stands where a folder would have to be.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  s.game->save_path = (blocker + QStringLiteral("/save.json")).toStdString();
  // Without this wait, the toast of the first save would still satisfy the check that one is
  // visible.
  s.frame(3.0);  // the first toast is gone
  EXPECT_FALSE(s.w->toast_label->isVisible());
  s.click(button(s.page(), QStringLiteral("저장")));
  EXPECT_TRUE(s.w->toast_label->isVisible());
  EXPECT_EQ(s.w->toast_label->text(), QStringLiteral("저장하지 못했어요"));
}

// Day, money and the number of buses are all set to values a new game does not have, so both a
// kept company and a restarted one can be recognised.
TEST(StaffPage, ANewGameOnlyWhenConfirmed) {
  PageScreen s([](Company& c) {
    c.g.day = 9;
    c.g.money = 4321;
    c.bus_with_driver("large");
    c.bus_with_driver("mini");
  });
  s.open("staff");
  s.click(button(s.page(), QStringLiteral("새 게임")));
  OverlayDialog* d = s.dialog();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->title_label()->text(), QStringLiteral("새 게임"));
  EXPECT_EQ(d->message_label()->text(),
            QStringLiteral("지금 회사를 정리하고 처음부터 다시 시작할까요?"));
  EXPECT_EQ(d->ok_button()->text(), QStringLiteral("새로 시작"));
  EXPECT_EQ(d->ok_button()->look(Button::normal).fill, QColor(0xe5, 0x39, 0x35));
  EXPECT_EQ(d->cancel_button()->text(), QStringLiteral("취소"));
  EXPECT_EQ(d->wanted_size(), QSizeF(600, 260));

  s.click(d->cancel_button());
  EXPECT_EQ(s.dialog(), nullptr);
  s.frame();
  EXPECT_EQ(s.game->day, 9);
  EXPECT_EQ(s.game->money, 4321);
  EXPECT_EQ(s.game->buses.size(), 2u);
  // Starting over writes a line to this stream. It is still empty here, so cancelling did not
  // start anything behind the unchanged numbers.
  EXPECT_EQ(s.out.str(), "");

  s.click(button(s.page(), QStringLiteral("새 게임")));
  s.click(s.dialog()->ok_button());
  EXPECT_EQ(s.out.str(), "NEW_GAME\n");
  EXPECT_EQ(s.game->day, 1);
  // The starting values of a new company: day 1, 10,000,000 won and one bus, in place of day 9,
  // 4321 won and two.
  EXPECT_EQ(s.game->money, 10'000'000);
  EXPECT_EQ(s.game->buses.size(), 1u);
  EXPECT_TRUE(s.w->dialog->is_showing());  // the opening talk
  s.frame();
  EXPECT_NE(label(s.page(), QStringLiteral("운전기사 (1명)")), nullptr);
}

// The page keeps its widgets when the game changes and updates them. This compares the updated
// page with one built anew from the same state, so a row that keeps an old text, button or colour
// shows up as a difference.
TEST(StaffPage, AKeptPageShowsWhatAFreshBuildShows) {
  PageScreen s([](Company& c) {
    c.bus_with_driver("mid");
    c.driver().fatigue = 10;
    c.driver();
    c.g.candidates.push_back(c.g._make_driver(2));
  });
  s.open("staff");
  const QStringList before = describe(s.list());

  // The changes touch several sections at once: a district opens, a driver tires, another leaves,
  // and the money no longer covers the other offices.
  s.game->unlocked.push_back("d2");
  s.game->reputation = 65;
  s.game->drivers[1].fatigue = 80;
  // The third of three drivers: the first came with the bus, the other two were added without one.
  s.game->drivers.erase(s.game->drivers.begin() + 2);
  s.game->money = 1000;
  s.rebuild();
  // The open district's button is gone; the tired driver looks it.
  EXPECT_EQ(
      button(card_with(s.list(), QStringLiteral("푸른신도시\n영업 중")), QStringLiteral("개설")),
      nullptr);

  const auto [kept, fresh] = s.kept_and_fresh();
  EXPECT_EQ(kept, fresh);
  // Guards the comparison above, which would also hold if neither page had taken up any change.
  EXPECT_NE(kept, before);
}

// With 22 drivers the page shows rows in place of full cards. The first three differ on purpose:
// one tired, one with a bus, one with neither.
TEST(StaffPage, TheChipsShowOneSectionAndALargeStaffIsCompact) {
  PageScreen s([](Company& c) {
    for (int i = 0; i < 22; ++i) c.driver();
    c.g.drivers[0].fatigue = 80;
    c.bus("mid").driver_id = c.g.drivers[1].id;
    c.g.candidates.push_back(c.g._make_driver(2));
  });
  s.open("staff");
  // The bar of chips is the list's first row and stays there whichever section is chosen.
  QWidget* bar = s.list()->row_widget(0);
  QStringList chips;
  for (Button* b : live<Button>(bar)) chips.push_back(b->text());
  EXPECT_EQ(chips, (QStringList{"전체", "운전기사 22", "채용 후보 1", "영업 지역 1/6"}));

  s.click(button(bar, QStringLiteral("운전기사 22")));
  const QStringList drivers = outline(s.list());
  EXPECT_EQ(drivers.mid(0, 3), (QStringList{"[row]", "운전기사 (22명)", "[card]"}));
  // The bar, the header and one row per driver.
  EXPECT_EQ(drivers.size(), 2 + 22);
  // A row each: name and stars, a chip of the weariness or the bus, the fatigue, a talk.
  struct Case {
    int index;
    const char* chip;
  };
  // One chip per row: the warning for the tired driver, the bus for the second, and "배정 없음" for a
  // driver without either.
  for (const Case c : {Case{0, "지침!"}, Case{1, "1호차"}, Case{2, "배정 없음"}}) {
    Panel* row = cards(s.list())[c.index];
    EXPECT_NE(label(row, qs(s.game->drivers[static_cast<size_t>(c.index)].name) +
                             QStringLiteral("  ") +
                             ui::Makers::stars(s.game->drivers[static_cast<size_t>(c.index)].skill)),
              nullptr);
    EXPECT_NE(label(row, QString::fromUtf8(c.chip)), nullptr) << c.index;
    EXPECT_NE(button(row, QStringLiteral("대화")), nullptr);
    // A compact row offers the talk but not the dismissal, which appears only once the row is
    // opened.
    EXPECT_EQ(button(row, QStringLiteral("해고")), nullptr);
  }
  // The talk button has to work from the closed row, without opening it first.
  s.click(button(cards(s.list())[2], QStringLiteral("대화")));
  ASSERT_EQ(s.said.size(), 1u);
  s.finish_talk();
  // Opened, a row is the driver's card, dismissal and all.
  s.click(label_starting(cards(s.list())[2], QStringLiteral("피로도")));
  EXPECT_NE(button(cards(s.list())[2], QStringLiteral("해고")), nullptr);
  // A second press on the same spot closes the row. The card is fetched from the list again for
  // each step, since opening and closing can replace its widgets.
  s.click(label_starting(cards(s.list())[2], QStringLiteral("피로도")));
  EXPECT_EQ(button(cards(s.list())[2], QStringLiteral("해고")), nullptr);

  s.click(button(s.list()->row_widget(0), QStringLiteral("채용 후보 1")));
  EXPECT_EQ(outline(s.list()), (QStringList{"[row]", "채용 후보 (매주 월요일 갱신)", "[card]"}));
  s.click(button(s.list()->row_widget(0), QStringLiteral("영업 지역 1/6")));
  EXPECT_EQ(outline(s.list()).mid(0, 3), (QStringList{"[row]", "영업 지역 (1/6)", "[card]"}));
  // The bar, the header and all six districts, open or not.
  EXPECT_EQ(outline(s.list()).size(), 2 + 6);
  s.click(button(s.list()->row_widget(0), QStringLiteral("전체")));
  // Back in the full view the row after the bar is a card and not a header, because the manager
  // has no header of its own.
  EXPECT_EQ(outline(s.list()).value(1), QStringLiteral("[card]"));  // the manager first
}
