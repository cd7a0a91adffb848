/*
 * Checks what the game's manager says when asked for advice or help. A test sets up a company's
 * state, calls `review`, which runs `advice()` and hands back the one dialogue it raised, and
 * compares that with the expected lines in order. Expected lines are mostly built with
 * `manager_line`, so speaker and expression have to match as well as the text. Money and
 * reputation are often set just to keep an unrelated line out of the answer.
 */
#include <gtest/gtest.h>

#include "company.h"
#include "data.h"

namespace nw {
namespace {

using test::Company;

// Clears what was said before, so the count covers this call alone and a test may review the same
// company repeatedly. The check is an EXPECT because gtest's ASSERT macros need a function
// returning void; the empty case is therefore handled before `back()`.
std::vector<DialogueLine> review(Company& c) {
  c.said.clear();
  c.g.advice();
  EXPECT_EQ(c.said.size(), 1u);
  return c.said.empty() ? std::vector<DialogueLine>{} : c.said.back();
}

// One bus with its driver and a contract on it, with no clash: nothing to
// report, so the review closes on one of its two calm lines.
struct Settled : Company {
  Settled() {
    const int bid = bus_with_driver().id;
    contract({{"apt1", "co2", 465}}, bid);
    g.reputation = 30;  // no district can be opened
  }
};

TEST(Advice, ANewCompanyHearsOnlyAboutContracts) {
  Company c;
  c.bus_with_driver();
  // The district line must be absent at exactly this sum and present at one won more, so the
  // starting money is pinned first.
  ASSERT_EQ(c.g.money, 10'000'000);
  const DialogueLine no_contracts =
      c.g.manager_line("normal", "아직 계약이 없어요. [계약] 탭에서 제안을 받아 보세요!");
  EXPECT_EQ(review(c), std::vector<DialogueLine>{no_contracts});

  // One won more than the fee of 푸른신도시 plus the reserve names it.
  c.g.money = 10'000'001;
  EXPECT_EQ(review(c),
            (std::vector<DialogueLine>{
                no_contracts,
                c.g.manager_line("happy",
                                 "푸른신도시에 영업소를 열 수 있어요! 지도에서 그 구역을 누르거나 "
                                 "[직원] 탭의 영업 지역에서 열어 보세요.")}));
}

TEST(Advice, ListsEveryProblemInItsOrder) {
  Company c;
  c.contract({{"apt1", "co2", 465}});  // on no bus
  c.bus().condition = 40;              // no driver either
  c.driver().fatigue = 75;             // on no bus
  // Too little to open a district, which would otherwise add a line after the problems.
  c.g.money = 1'000'000;
  const std::string tired = c.g.drivers[0].name;
  EXPECT_EQ(
      review(c),
      (std::vector<DialogueLine>{
          c.g.manager_line("surprised", "배차 안 된 계약이 1건 있어요. 이대로면 결행돼요!"),
          c.g.manager_line("sad",
                           "1호차에 기사님이 없어요. [직원] 탭에서 채용하고 [차량] 탭에서 "
                           "배정해 주세요."),
          c.g.manager_line("normal", "1호차 상태가 40%예요. 고장 나기 전에 정비하는 게 좋아요."),
          c.g.manager_line("tired", tired + " 기사님이 많이 지치셨어요. 피곤하면 운전이 느려져요."),
      }));
}

TEST(Advice, ReportsAClashOfABusAfterItsDriverAndBeforeItsCondition) {
  Company c;
  Bus& b = c.bus();
  b.condition = 50;
  const int bid = b.id;
  // The first leg ends far from the second's pickup, which is due at once.
  c.contract({{"apt1", "in_f2", 465}}, bid);
  c.contract({{"depot", "co2", 470}}, bid);
  c.g.money = 0;
  // The wording of the clash is taken from the game; the test fixes only its prefix and its place
  // between the missing driver and the worn bus.
  const std::string clash = c.g.conflict_text(*c.g.bus_by_id(bid));
  ASSERT_FALSE(clash.empty());
  const std::vector<DialogueLine> lines = review(c);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].expr, "sad");
  EXPECT_EQ(lines[1], c.g.manager_line("surprised", "1호차: " + clash));
  EXPECT_EQ(lines[2].expr, "normal");
}

// Wear is reported below 60 and tiredness from 70 up, so 60.0 and 69.9 leave just the calm line.
// The percentage is cut, not rounded: 59.9 reads 59%.
TEST(Advice, WornBusesAndTiredDriversAtTheirThresholds) {
  struct Case {
    double condition;
    double fatigue;
    std::vector<std::string> lines;
  };
  for (const Case& k : std::vector<Case>{
           {59.9,
            70.0,
            {"1호차 상태가 59%예요. 고장 나기 전에 정비하는 게 좋아요.",
             "zod 기사님이 많이 지치셨어요. 피곤하면 운전이 느려져요."}},
           {60.0, 69.9, {"지금은 순조로워요. 이대로만 가요, 사장님!"}},
       }) {
    Settled c;
    c.g.money = 1'000;
    c.g.buses[0].condition = k.condition;
    c.g.drivers[0].fatigue = k.fatigue;
    c.g.drivers[0].name = "zod";
    std::vector<std::string> texts;
    for (const DialogueLine& l : review(c)) texts.push_back(l.text);
    EXPECT_EQ(texts, k.lines) << k.condition << " / " << k.fatigue;
  }
}

// Exactly 17,000,000 still gets the ordinary calm line. Both sums exceed the first district's
// price, so it is the low reputation from `Settled` that keeps the district line away.
TEST(Advice, ClosesOnAmpleFundsOnlyAboveABusAndAReserve) {
  struct Case {
    int64_t money;
    const char* line;
  };
  for (const Case& k : std::vector<Case>{
           {17'000'000, "지금은 순조로워요. 이대로만 가요, 사장님!"},
           {17'000'001, "자금이 넉넉해요! 버스와 기사님을 늘려서 더 많은 계약을 받아 봐요."}}) {
    Settled c;
    c.g.money = k.money;
    EXPECT_EQ(review(c), std::vector<DialogueLine>{c.g.manager_line("happy", k.line)}) << k.money;
  }
}

TEST(Advice, NamesOnlyTheFirstDistrictThatCanBeOpened) {
  Settled c;
  c.g.reputation = 100;
  c.g.money = 200'000'000;  // every district qualifies
  const std::vector<DialogueLine> lines = review(c);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].text.find("푸른신도시에 영업소를"), std::string::npos);

  // With the first two districts open, the offer moves on to the next one.
  c.g.unlocked = {"d1", "d2"};
  EXPECT_NE(review(c)[0].text.find("한빛산업단지에 영업소를"), std::string::npos);
}

TEST(Advice, ChangesNothing) {
  Company c;
  c.contract({{"apt1", "co2", 465}});
  c.bus().condition = 10;
  c.g.advice();
  c.g.help();
  EXPECT_EQ(c.changes, 0);
  EXPECT_TRUE(c.g.logs.empty());
  EXPECT_EQ(c.g.buses[0].condition, 10);
  // `review` is not used here, so nothing clears the record: one dialogue from `advice()` and one
  // from `help()`.
  EXPECT_EQ(c.said.size(), 2u);
}

TEST(Help, NineLinesOfTheManagerInTheirOrder) {
  Company c;
  c.g.help();
  ASSERT_EQ(c.said.size(), 1u);
  const std::vector<DialogueLine>& lesson = c.said[0];
  ASSERT_EQ(lesson.size(), 9u);
  const std::vector<std::string> expr{"normal", "normal", "normal", "surprised", "normal",
                                      "normal", "tired",  "happy",  "normal"};
  const std::vector<std::string> marks{"①", "②", "③", "④", "⑤", "⑥"};
  for (size_t i = 0; i < lesson.size(); ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(lesson[i].who, c.g.manager);
    EXPECT_EQ(lesson[i].expr, expr[i]);
    // The second to seventh lines carry the marks, so index 1 must start with ① and index 6 with
    // ⑥; `rfind` from position 0 matches at the start only.
    if (i >= 1 && i <= 6) {
      EXPECT_EQ(lesson[i].text.rfind(marks[i - 1], 0), 0u);
    }
  }
  // Counts lines from 1, so `has(2, ...)` reads `lesson[1]`.
  auto has = [&](size_t line, const char* part) {
    return lesson[line - 1].text.find(part) != std::string::npos;
  };
  EXPECT_TRUE(has(2, "[계약]"));
  EXPECT_TRUE(has(3, "[1배] [2배] [4배]"));
  EXPECT_TRUE(has(4, "[차량]"));
  EXPECT_TRUE(has(4, "※"));
  EXPECT_TRUE(has(6, "[차량]"));
  EXPECT_TRUE(has(6, "[직원]"));
  EXPECT_TRUE(has(7, "60%"));
  EXPECT_TRUE(has(9, "[직원]"));
  EXPECT_TRUE(has(9, "[조언 듣기]"));
}

}  // namespace
}  // namespace nw
