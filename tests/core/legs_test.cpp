/*
 * Checks what the end of a scheduled leg does to money, reputation, strikes, logs and notices,
 * whether the leg was run on time, run late or never served. The tests set the bus job, the leg
 * marks and the clock by hand and then call one step of the game directly. A leg's index sits in
 * the contract's doing, done or missed list, and both completion and the missed check go by those
 * marks. The third strike removes the contract.
 */
#include <gtest/gtest.h>

#include "company.h"

namespace nw {
namespace {

using test::Company;

// A bus that has just brought leg 0 of a fresh contract to its destination,
// `late` minutes late at the pickup.
struct Arrived {
  explicit Arrived(int late, std::string type = "commute", int64_t pay = 100000) {
    Bus& b = c.bus_with_driver("mid", "co2");
    bid = b.id;
    cid = c.contract({{"apt1", "co2", 450}, {"co2", "apt1", 1080}}, bid, type, 20, pay).id;
    // Completion moves a leg to done when it finds it marked here; without the mark the trip is
    // still paid but done stays empty.
    c.g.contract_by_id(cid)->doing = {0};
    bus().job = Job{Phase::service, cid, 0, late};
  }
  Bus& bus() { return *c.g.bus_by_id(bid); }
  // Looked up by id on each call, so the result is null once the contract has ended.
  Contract* contract() { return c.g.contract_by_id(cid); }
  Company c;
  int bid, cid;
};

// The rows sit on the edges. Up to 10 minutes late earns full pay and 0.25 reputation; from 11 the
// pay is halved and reputation falls by 2, or by 3 for a school contract; past 30 a strike comes
// on top. Reputation starts at 50, so 11 minutes late on a school run gives 47.
TEST(Completion, LatenessDecidesPayReputationAndStrikes) {
  struct Case {
    int late;
    const char* type;
    int64_t paid;
    double rep;
    int strikes;
    const char* log;
  };
  const std::vector<Case> cases{
      {0, "commute", 100000, 50.25, 0,
       "[1일 06:00] 1호차 푸른마을아파트→미래물산 운행 완료 +100,000원"},
      {10, "commute", 100000, 50.25, 0,
       "[1일 06:00] 1호차 푸른마을아파트→미래물산 운행 완료 +100,000원"},
      {11, "commute", 50000, 48.0, 0,
       "[1일 06:00] 1호차 푸른마을아파트→미래물산 11분 지각 +50,000원"},
      {11, "school", 50000, 47.0, 0,
       "[1일 06:00] 1호차 푸른마을아파트→미래물산 11분 지각 +50,000원"},
      {30, "commute", 50000, 48.0, 0,
       "[1일 06:00] 1호차 푸른마을아파트→미래물산 30분 지각 +50,000원"},
      {31, "commute", 50000, 48.0, 1,
       "[1일 06:00] 1호차 푸른마을아파트→미래물산 31분 지각 +50,000원"},
  };
  for (const Case& k : cases) {
    Arrived a(k.late, k.type);
    const int64_t before = a.c.g.money;
    a.c.g._complete_leg(a.bus());
    EXPECT_EQ(a.c.g.money - before, k.paid) << k.late << k.type;
    EXPECT_EQ(a.c.g.today_income, k.paid);
    EXPECT_DOUBLE_EQ(a.c.g.reputation, k.rep) << k.late << k.type;
    EXPECT_EQ(a.contract()->strikes, k.strikes);
    EXPECT_EQ(a.contract()->done, std::vector<int>{0});
    EXPECT_TRUE(a.contract()->doing.empty());
    EXPECT_EQ(a.c.g.logs.back(), k.log);
    EXPECT_EQ(a.c.notices.size(), k.late > 10 ? 1u : 0u);
  }
}

TEST(Completion, HalfPayIsTruncatedToWholeWon) {
  // Half of 1001 is 500.5, and the half won is dropped.
  Arrived a(15, "commute", 1001);
  a.c.g._complete_leg(a.bus());
  EXPECT_EQ(a.c.g.today_income, 500);
}

TEST(Completion, OfATripStillOnTheRoadAtMidnightLeavesTodaysLegToRun) {
  Arrived a(0);
  a.contract()->doing.clear();  // midnight emptied the marks while the bus drove
  a.c.g.day = 2;
  a.c.g._complete_leg(a.bus());
  EXPECT_EQ(a.c.g.today_income, 100000);
  EXPECT_TRUE(a.contract()->done.empty());
  // The leg was due at 450; 46 minutes later is the first minute that counts as missed.
  a.c.g.minute = 450 + 46;
  a.c.g._check_missed();  // today's leg 0 is still owed, and missed when nobody comes
  EXPECT_EQ(a.contract()->missed, std::vector<int>{0});
}

TEST(Completion, OfAContractThatIsGonePaysAndWritesNothing) {
  Arrived a(0);
  a.c.g.contracts.clear();
  const int64_t before = a.c.g.money;
  a.c.g._complete_leg(a.bus());
  EXPECT_EQ(a.c.g.money, before);
  EXPECT_TRUE(a.c.g.logs.empty());
}

TEST(Complaints, AtMostOnceADayPerContractAndTheThreat) {
  Arrived a(20);
  a.contract()->strikes = 1;
  a.bus().job.late = 40;  // a strike: two now
  a.c.g._complete_leg(a.bus());
  ASSERT_EQ(a.c.notices.size(), 2u);
  EXPECT_EQ(a.c.notices[0].text, "버스가 40분이나 늦었어요! 이러시면 곤란합니다.");
  EXPECT_EQ(a.c.notices[0].expr, "angry");
  EXPECT_EQ(a.c.notices[0].who->name, a.contract()->client.name);
  EXPECT_EQ(a.c.notices[1].text, "한 번만 더 이러면 계약 해지할 겁니다!");
  EXPECT_EQ(a.contract()->complained, 1);

  a.contract()->doing = {1};
  // 12 minutes late still means half pay and a log line, but this contract has already complained
  // today.
  a.bus().job = Job{Phase::service, a.cid, 1, 12};
  a.c.g._complete_leg(a.bus());
  EXPECT_EQ(a.c.notices.size(), 2u);  // the same day: no second complaint
  EXPECT_EQ(a.c.g.logs.size(), 2u);
}

TEST(Strikes, TheThirdEndsTheContractWithAFineAndAConversation) {
  Arrived a(31);
  a.contract()->strikes = 2;
  const int64_t before = a.c.g.money;
  // Copied now, because the contract and its client are gone once the third strike lands.
  const std::string client = a.contract()->client.name;
  const int changes = a.c.changes;
  a.c.g._complete_leg(a.bus());
  EXPECT_EQ(a.c.g.contract_by_id(a.cid), nullptr);
  // The late trip is still paid at half, 50,000, and the fine is three times the leg's pay, so the
  // balance falls by 250,000. Reputation loses 2 for the lateness and 5 for the lost contract.
  EXPECT_EQ(a.c.g.money - before, 50000 - 300000);
  EXPECT_DOUBLE_EQ(a.c.g.reputation, 50.0 - 2 - 5);
  EXPECT_EQ(a.c.notices.size(), 2u);  // complaint with the threat first
  ASSERT_EQ(a.c.said.size(), 1u);
  const auto& talk = a.c.said[0];
  ASSERT_EQ(talk.size(), 2u);
  EXPECT_EQ(talk[0].who->name, client);
  EXPECT_EQ(talk[0].text, "더는 못 참겠네요. 계약 해지하겠습니다! 위약금 300,000원 청구합니다.");
  EXPECT_EQ(talk[1].who->name, "zir 실장");
  EXPECT_EQ(talk[1].expr, "sad");
  EXPECT_EQ(talk[1].text, "사장님… 계약을 잃었어요. 배차 일정을 꼭 점검해 주세요.");
  EXPECT_EQ(a.c.g.logs.back(), "[1일 06:00] 계약 해지당함: " + client + " 위약금 -300,000원");
  EXPECT_EQ(a.c.changes, changes + 1);
}

TEST(Missed, ALegNobodySetOutForIsMissedFortySixMinutesLate) {
  Company c;
  const int cid = c.contract({{"apt1", "co2", 480}}).id;
  // 525 is 45 minutes past the due time of 480 and still in time; 526 is one too many.
  c.g.minute = 525;
  c.g._check_missed();
  EXPECT_TRUE(c.g.contract_by_id(cid)->missed.empty());
  c.g.minute = 526;
  c.g._check_missed();
  Contract& k = *c.g.contract_by_id(cid);
  EXPECT_EQ(k.missed, std::vector<int>{0});
  EXPECT_EQ(k.strikes, 1);
  EXPECT_EQ(c.g.money, 10'000'000 - 100000);
  // The fine comes off the money without being booked as negative income.
  EXPECT_EQ(c.g.today_income, 0);
  EXPECT_DOUBLE_EQ(c.g.reputation, 45.0);
  EXPECT_EQ(c.g.logs.back(),
            "[1일 08:46] 결행! " + k.client.name + " (배차된 버스가 없어서) 위약금 -100,000원");
  ASSERT_EQ(c.notices.size(), 1u);
  EXPECT_EQ(c.notices[0].text,
            "배차가 안 돼서 손님들이 한참 기다리다 돌아갔어요! 어떻게 된 겁니까?");
  c.g._check_missed();  // marked: not fined twice
  EXPECT_EQ(c.g.contract_by_id(cid)->strikes, 1);
}

TEST(Missed, WithABusThatDidNotComeOnlyTheWordsDiffer) {
  Company c;
  const int bid = c.bus("mid").id;  // no driver: never sets out
  Contract& k = c.contract({{"apt1", "co2", 480}}, bid);
  c.g.minute = 600;
  c.g._check_missed();
  EXPECT_NE(c.g.logs.back().find("(버스가 오지 않아서)"), std::string::npos);
  EXPECT_EQ(c.notices[0].text,
            "버스가 안 와서 손님들이 한참 기다리다 돌아갔어요! 어떻게 된 겁니까?");
  EXPECT_EQ(k.strikes, 1);
}

TEST(Missed, LegsUnderWayOrOnOtherDaysAreNeverMissed) {
  Company c;
  Contract& k = c.contract({{"apt1", "co2", 480}, {"co2", "apt1", 500}});
  k.doing = {0};
  c.g.minute = 1400;
  // Both legs are long overdue by now; the mark in doing is what spares leg 0.
  c.g._check_missed();
  EXPECT_EQ(k.missed, std::vector<int>{1});
  // Leg 1 is opened again, so an empty list after the next check is due to the Saturday and not to
  // an old mark.
  c.g.contracts[0].missed.clear();
  c.g.contracts[0].strikes = 0;
  c.g.day = 6;  // Saturday
  c.g._check_missed();
  EXPECT_TRUE(c.g.contracts[0].missed.empty());
}

TEST(Missed, TheThirdMissedLegEndsTheContractInTheSameMinute) {
  Company c;
  Contract& k = c.contract({{"apt1", "co2", 400}, {"co2", "apt1", 410}, {"co2", "apt1", 420}}, -1,
                           "commute", 20, 100000);
  // With one strike already there, the second missed leg brings the third strike, and the third
  // leg is no longer fined. That gives two fines of 100,000, then 300,000 for the lost contract
  // and 100,000 for the other contract's leg, leaving 9,400,000.
  k.strikes = 1;
  const int cid = k.id;
  c.contract({{"apt2", "co1", 400}});  // the next contract is still looked at
  c.g.minute = 500;
  c.g._check_missed();
  EXPECT_EQ(c.g.contract_by_id(cid), nullptr);
  EXPECT_EQ(c.g.money, 10'000'000 - 2 * 100000 - 300000 - 100000);
  EXPECT_EQ(c.g.contracts[0].missed, std::vector<int>{0});
  EXPECT_EQ(c.said.size(), 1u);
}

TEST(Reputation, StaysWithinZeroAndAHundred) {
  Company c;
  // A missed leg costs 5, so without the lower bound this would become -3.5.
  c.g.reputation = 1.5;
  c.contract({{"apt1", "co2", 400}});
  c.g.minute = 500;
  c.g._check_missed();
  EXPECT_DOUBLE_EQ(c.g.reputation, 0.0);

  Arrived a(0);
  // A leg on time adds 0.25, which would make 100.15 without the upper bound.
  a.c.g.reputation = 99.9;
  a.c.g._complete_leg(a.bus());
  EXPECT_DOUBLE_EQ(a.c.g.reputation, 100.0);
}

TEST(Day, StartsWithFreshLegMarks) {
  Company c;
  Contract& k = c.contract({{"apt1", "co2", 400}, {"co2", "apt1", 410}, {"co2", "apt1", 420}});
  k.done = {0};
  k.missed = {1};
  k.doing = {2};
  // The offer is a copy with the same marks. Starting a day clears the marks of contracts and
  // leaves those of offers alone.
  c.g.offers.push_back(k);
  c.g._start_day();
  EXPECT_TRUE(c.g.contracts[0].done.empty() && c.g.contracts[0].missed.empty() &&
              c.g.contracts[0].doing.empty());
  EXPECT_EQ(c.g.offers[0].done, std::vector<int>{0});
}

}  // namespace
}  // namespace nw
