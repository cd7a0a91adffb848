/*
 * Checks what the game offers its player: which types come up, which places they draw, and the
 * legs, dates, pay and client of a finished offer. The tests put districts, day or reputation
 * straight into a Company's Game and call the underscored makers directly, so no clock has to run.
 * Random results are drawn many times and collected in sets; a set equal to the expected one shows
 * that each listed value came up and nothing else did. Where one exact offer is needed, find_offer
 * draws until it appears.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "company.h"
#include "data.h"

namespace nw {
namespace {

using test::Company;

// Clears first, so a district that is already open isn't listed twice, then opens the whole table
// in its own order.
void open_all(Game& g) {
  g.unlocked.clear();
  for (const District& d : DISTRICTS) g.unlocked.emplace_back(d.key);
}

// Makes offers of one type until one satisfies `want`; the generator is
// seeded, so the search always ends at the same offer.
Contract find_offer(Game& g, std::string_view type,
                    const std::function<bool(const Contract&)>& want) {
  // The bound turns a condition that can't be met into a failed test instead of an endless loop.
  // Each try moves the generator on, so a second search on the same Game continues where the first
  // stopped.
  for (int i = 0; i < 50000; ++i) {
    Contract c = g._make_offer(type);
    if (want(c)) return c;
  }
  ADD_FAILURE() << "no such " << type << " offer came up";
  return {};
}

// Compared as an ordered list with its repeats, so a type named twice must be there twice. The
// rows sit on both sides of a reputation step: 19.9 leaves the school out, 20 brings it in.
// Campus, tour and airport hang on d4, d5 and d6 and come even at reputation 0.
TEST(AvailableTypes, GrowWithReputationAndDistricts) {
  struct Case {
    std::vector<std::string> open;
    double rep;
    std::vector<std::string> bag;
  };
  const std::vector<std::string> all{"d1", "d2", "d3", "d4", "d5", "d6"};
  for (const Case& c : std::vector<Case>{
           {{"d1"}, 0, {"commute", "commute", "academy"}},
           {{"d1"}, 19.9, {"commute", "commute", "academy"}},
           {{"d1"}, 20, {"commute", "commute", "academy", "school"}},
           {{"d1"}, 29.9, {"commute", "commute", "academy", "school"}},
           {{"d1"}, 30, {"commute", "commute", "academy", "school", "club"}},
           {{"d1"}, 40, {"commute", "commute", "academy", "school", "club", "event"}},
           {{"d1", "d2", "d3"}, 100, {"commute", "commute", "academy", "school", "club", "event"}},
           {{"d1", "d4"}, 0, {"commute", "commute", "academy", "campus", "campus"}},
           {{"d1", "d5"}, 0, {"commute", "commute", "academy", "tour"}},
           {{"d1", "d6"}, 0, {"commute", "commute", "academy", "airport", "airport"}},
           {all,
            40,
            {"commute", "commute", "academy", "school", "club", "event", "campus", "campus", "tour",
             "airport", "airport"}},
       }) {
    Company co;
    co.g.unlocked = c.open;
    co.g.reputation = c.rep;
    EXPECT_EQ(co.g.available_types(), c.bag) << c.rep << " with " << c.open.size() << " open";
  }
}

// The order is that of the location table, not of the kinds asked for: asking for home and station
// gives the station first, then the three apartments.
TEST(Locs, KeepsOpenPlacesOfTheKindsInTableOrder) {
  Company co;
  co.g.unlocked = {"d1", "d2"};
  EXPECT_EQ(co.g._locs({"school"}),
            (std::vector<std::string>{"school1", "school2", "nd_sch", "nd_mid"}));
  EXPECT_EQ(co.g._locs({"company", "resort"}), (std::vector<std::string>{"co1", "co2", "nd_mall"}));
  co.g.unlocked = {"d1"};
  EXPECT_EQ(co.g._locs({"home", "station"}),
            (std::vector<std::string>{"station", "apt1", "apt2", "apt3"}));
}

TEST(Locs, NearNarrowsToTheSameDistrictThreeTimesInFour) {
  Company co(3);
  co.g.unlocked = {"d1", "d2"};
  // Three homes in each district: a near draw stays in d1 with 0.75 + 0.25 / 2.
  const int draws = 8000;
  // Counts lists of three, so the share measured is the plain 0.75, about 6,000 of 8,000, and not
  // the chance for a single home drawn from the list. The limits of 5,600 and 6,400 lie some ten
  // standard deviations away, as the square root of 8,000 × 0.75 × 0.25 is near 39.
  int same = 0;
  for (int i = 0; i < draws; ++i) {
    const std::vector<std::string> homes = co.g._locs({"home"}, "co2");
    for (const std::string& h : homes) EXPECT_EQ(loc(h).kind, "home");
    if (homes.size() == 3) {
      for (const std::string& h : homes) EXPECT_EQ(loc(h).d, "d1");
      ++same;
    } else {
      EXPECT_EQ(homes.size(), 6u);
    }
  }
  EXPECT_GT(same, draws * 0.70);
  EXPECT_LT(same, draws * 0.80);
}

// A near place whose district has none of the kinds must not lead to an empty list, or an offer
// would have no other end to draw. The 200 calls meet both sides of the three-in-four chance.
TEST(Locs, NearADistrictWithoutTheKindGivesEveryOpenPlace) {
  Company co(5);
  open_all(co.g);
  const auto all = co.g._locs({"home", "station"});
  for (int i = 0; i < 200; ++i) EXPECT_EQ(co.g._locs({"home", "station"}, "ap_cargo"), all);

  // The same through a whole offer: a commute to the cargo terminal brings
  // people from every district that has homes or stations.
  std::set<std::string_view> districts;
  for (int i = 0; i < 6000; ++i) {
    const Contract c = co.g._make_offer("commute");
    if (c.place == "ap_cargo") districts.insert(loc(c.legs[0].from).d);
  }
  EXPECT_EQ(districts, (std::set<std::string_view>{"d1", "d2", "d3", "d4", "d5"}));
}

// Holds each type's row against 3,000 offers. In the loop every value must lie within the row;
// after it the collected loads must fill the range, so a row that is too wide fails as well.
TEST(MakeOffer, EveryTypeHasItsPlacesTimesDaysAndPassengers) {
  struct LegShape {
    bool place_is_to;                  // the leg ends at the offer's place, else starts there
    std::set<std::string_view> other;  // kinds of the other end
    std::set<int> times;
  };
  struct Case {
    std::string type;
    std::set<std::string_view> place_kinds;
    std::vector<LegShape> legs;
    std::vector<int> days;
    int pax_lo, pax_hi;
    std::set<int> date_ahead;  // empty for a recurring offer
  };
  const std::set<std::string_view> home{"home"}, home_st{"home", "station"}, st{"station"};
  const std::vector<int> weekdays{0, 1, 2, 3, 4};
  const std::vector<Case> cases{
      {"commute",
       {"company"},
       {{true, home_st, {390, 400, 450, 465, 480}}, {false, home_st, {1080, 1110, 1120, 1140}}},
       weekdays,
       12,
       42,
       {}},
      {"school",
       {"school"},
       {{true, home, {470}}, {false, home, {870, 900}}},
       weekdays,
       12,
       44,
       {}},
      {"academy",
       {"academy"},
       {{true, {"school"}, {930, 960}}, {false, home, {1260, 1290}}},
       weekdays,
       8,
       15,
       {}},
      {"event",
       {"venue"},
       {{true, st, {540}}, {true, st, {600}}, {false, st, {1020}}, {false, st, {1080}}},
       {},
       30,
       45,
       {2, 3, 4}},
      // Day 3 is a Wednesday: the coming weekend is 3 or 4 days ahead.
      {"club",
       {"remote", "resort"},
       {{true, home_st, {390}}, {false, home_st, {960}}},
       {},
       20,
       45,
       {3, 4}},
      {"campus",
       {"university"},
       {{true, home_st, {480, 510}}, {false, home_st, {1050, 1080}}},
       weekdays,
       28,
       45,
       {}},
      {"tour", {"resort", "venue"}, {{true, st, {480}}, {false, st, {1080}}}, {}, 25, 45, {3, 4}},
      {"airport",
       {"airport"},
       {{true, {"hotel"}, {360}},
        {false, {"hotel"}, {600}},
        {true, {"hotel"}, {840}},
        {false, {"hotel"}, {1200}}},
       {0, 1, 2, 3, 4, 5, 6},
       15,
       40,
       {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.type);
    Company co(11);
    open_all(co.g);
    // Day 3 fixes the dates expected below: a recurring offer starts on day 4, ends on 17, which
    // makes fourteen days, and expires on 6, three days from now.
    co.g.day = 3;
    co.g.reputation = 50;
    std::set<int> seen_pax, seen_ahead;
    std::vector<std::set<int>> seen_times(k.legs.size());
    // next_id holds the last id handed out, so the first offer gets next_id + 1. An offer that
    // drew a second id on the way would break the chain.
    int last_id = co.g.next_id;
    for (int i = 0; i < 3000; ++i) {
      const Contract c = co.g._make_offer(k.type);
      EXPECT_EQ(c.id, last_id + 1);
      last_id = c.id;
      EXPECT_EQ(c.type, k.type);
      EXPECT_TRUE(k.place_kinds.count(loc(c.place).kind)) << c.place;
      ASSERT_EQ(c.legs.size(), k.legs.size());
      for (size_t li = 0; li < k.legs.size(); ++li) {
        const Leg& l = c.legs[li];
        const std::string& at_place = k.legs[li].place_is_to ? l.to : l.from;
        const std::string& other = k.legs[li].place_is_to ? l.from : l.to;
        EXPECT_EQ(at_place, c.place);
        EXPECT_TRUE(k.legs[li].other.count(loc(other).kind)) << other;
        EXPECT_TRUE(k.legs[li].times.count(l.time)) << l.time;
        seen_times[li].insert(l.time);
      }
      // Apart from the academy's school run, every leg shares its other end.
      if (k.type != "academy") {
        // legs[0].from can serve as the shared end because in each row the first leg runs to the
        // place. An airport offer thus uses one hotel for its four legs.
        for (const Leg& l : c.legs) EXPECT_EQ(l.from == c.place ? l.to : l.from, c.legs[0].from);
      }
      EXPECT_EQ(c.days, k.days);
      EXPECT_GE(c.pax, k.pax_lo);
      EXPECT_LE(c.pax, k.pax_hi);
      seen_pax.insert(c.pax);
      if (k.date_ahead.empty()) {
        EXPECT_EQ(c.date, 0);
        EXPECT_EQ(c.start, 4);
        EXPECT_EQ(c.end, 17);
        EXPECT_EQ(c.expires, 6);
      } else {
        EXPECT_TRUE(k.date_ahead.count(c.date - 3)) << c.date;
        EXPECT_EQ(c.start, c.date);
        EXPECT_EQ(c.end, c.date);
        // Three days from now or the day before the trip, whichever comes first: from day 3, a
        // trip on day 5 expires on 4 and one on day 7 on 6.
        EXPECT_EQ(c.expires, std::min(6, c.date - 1));
        seen_ahead.insert(c.date - 3);
      }
      EXPECT_EQ(c.min_rep, find_type(k.type)->min_rep);
      EXPECT_EQ(c.pay % 1000, 0);
      EXPECT_GT(c.pay, 0);
      EXPECT_EQ(c.bus_id, -1);
      EXPECT_EQ(c.strikes, 0);
      EXPECT_EQ(c.complained, 0);
      EXPECT_TRUE(c.done.empty() && c.missed.empty() && c.doing.empty());
      EXPECT_FALSE(c.renewal);
      EXPECT_EQ(c.client.face.role, "client");
    }
    EXPECT_EQ(static_cast<int>(seen_pax.size()), k.pax_hi - k.pax_lo + 1);
    EXPECT_EQ(seen_ahead, k.date_ahead);
    for (size_t li = 0; li < k.legs.size(); ++li) {
      // The commute's two timetables are checked on their own below.
      if (k.type != "commute") {
        EXPECT_EQ(seen_times[li], k.legs[li].times) << li;
      }
    }
    EXPECT_TRUE(co.g.offers.empty());
  }
}

TEST(MakeOffer, TheIndustrialParkCommutesEarlier) {
  Company co(2);
  open_all(co.g);
  // The district of the workplace decides the timetable, not the home end. Four sets keep the
  // groups apart: 390 and 400 belong to d3 alone, while 1110 is a way back in both.
  std::set<int> d3_go, d3_back, other_go, other_back;
  for (int i = 0; i < 4000; ++i) {
    const Contract c = co.g._make_offer("commute");
    const bool d3 = loc(c.place).d == "d3";
    (d3 ? d3_go : other_go).insert(c.legs[0].time);
    (d3 ? d3_back : other_back).insert(c.legs[1].time);
  }
  EXPECT_EQ(d3_go, (std::set<int>{390, 400}));
  EXPECT_EQ(d3_back, (std::set<int>{1110, 1120}));
  EXPECT_EQ(other_go, (std::set<int>{450, 465, 480}));
  EXPECT_EQ(other_back, (std::set<int>{1080, 1110, 1140}));
}

// The reputation factor in these rows follows 0.75 + reputation / 200, which is 1 at 50. With 30
// passengers the base is 70,000 + 52,000 + 45,000 = 167,000; one passenger more adds 1,500 and
// lands on the exact half.
TEST(MakeOffer, PayRoundsHalfAwayFromZeroAtTheThousands) {
  // apt1 and co2 lie 13 units apart: 70,000 + 13 × 4,000 + pax × 1,500 before the factors.
  struct Case {
    double rep;
    int pax;
    int64_t pay;
  };
  for (const Case& k : std::vector<Case>{
           {50, 31, 169000},  // 168,500 exactly: the half goes up
           {50, 30, 167000},
           {100, 30, 209000},  // × 1.25 = 208,750
           {0, 30, 125000},    // × 0.75 = 125,250
       }) {
    Company co(4);
    co.g.reputation = k.rep;
    const Contract c = find_offer(co.g, "commute", [&](const Contract& o) {
      return o.place == "co2" && o.legs[0].from == "apt1" && o.pax == k.pax;
    });
    EXPECT_EQ(c.pay, k.pay) << k.rep << " " << k.pax;
  }
}

// Rounding comes last, after both factors. The club's 436,000 becomes 610,400 and then 564,620,
// thus 565,000; rounded after the first factor already, it would be 610,000 and end at 564,000.
TEST(MakeOffer, PayUsesTheMeanLegLengthAndTheTypeMultiplier) {
  Company co(6);
  // school1 → academy is 9 units, academy → apt3 is 6: a mean of 7.5.
  // (70,000 + 30,000 + 11 × 1,500) × 0.9 = 104,850.
  Contract c = find_offer(co.g, "academy", [](const Contract& o) {
    return o.legs[0].from == "school1" && o.legs[1].to == "apt3" && o.pax == 11;
  });
  EXPECT_EQ(c.pay, 105000);

  // The mountain's access adds 65 units each way: 84 per leg. At reputation 35
  // (factor 0.925): 436,000 × 1.4 × 0.925 = 564,620.
  co.g.reputation = 35;
  c = find_offer(co.g, "club", [](const Contract& o) {
    return o.place == "mountain" && o.legs[0].from == "station" && o.pax == 20;
  });
  EXPECT_EQ(c.pay, 565000);
}

// Day 1 is a Monday, so 6 and 7 are the first weekend. On day 1 the expiry is min(4, 5) or min(4,
// 6), both 4, hence a single value; on day 5 the day before the trip decides and gives 5 and 6.
TEST(NextWeekend, DatesClubAndTourWorkFromEachDayOfTheWeek) {
  struct Case {
    int today;
    std::set<int> dates;
    std::set<int> expires;
  };
  for (const Case& k : std::vector<Case>{
           {1, {6, 7}, {4}},     // Monday
           {5, {6, 7}, {5, 6}},  // Friday: tomorrow or the day after
           {6, {7}, {6}},        // Saturday: only Sunday, open only today
           {7, {13, 14}, {10}},  // Sunday: the next weekend, 6 or 7 days ahead
       }) {
    for (const char* type : {"club", "tour"}) {
      SCOPED_TRACE(std::string(type) + " on day " + std::to_string(k.today));
      Company co(8);
      open_all(co.g);
      co.g.day = k.today;
      std::set<int> dates, expires, weekends;
      for (int i = 0; i < 400; ++i) {
        const Contract c = co.g._make_offer(type);
        dates.insert(c.date);
        expires.insert(c.expires);
        weekends.insert(co.g._next_weekend());
      }
      EXPECT_EQ(dates, k.dates);
      EXPECT_EQ(expires, k.expires);
      EXPECT_EQ(weekends, k.dates);
    }
  }
}

TEST(MakeOffer, EventExpiresTheDayBeforeOrThreeDaysAhead) {
  Company co(9);
  co.g.reputation = 60;
  co.g.day = 10;
  std::map<int, std::set<int>> expiry_by_date;
  for (int i = 0; i < 600; ++i) {
    const Contract c = co.g._make_offer("event");
    expiry_by_date[c.date].insert(c.expires);
  }
  EXPECT_EQ(expiry_by_date, (std::map<int, std::set<int>>{{12, {11}}, {13, {12}}, {14, {13}}}));
}

// Takes each name apart from both ends: a head for the place, club or agency, then the person,
// then a job title if the type has one. What is left must come from the name pools.
TEST(ClientFor, TitlesNameThePlaceClubOrAgency) {
  auto with = [](const std::vector<std::string>& names, const std::string& part) {
    std::vector<std::string> out;
    for (const std::string& n : names) out.push_back(n + part);
    return out;
  };
  const std::vector<std::string> clubs =
      with({"두발로 산악회", "주말 등산모임", "푸른하늘 산악회", "초록발걸음 동호회", "주말골프회"},
           " 회장 ");
  const std::vector<std::string> agencies =
      with({"하나투어버스", "즐거운여행사", "호반관광"}, " 가이드 ");
  struct Case {
    std::string type;
    std::string place;
    std::vector<std::string> heads;  // the title's start, before the name
    bool surname_only;
    std::string tail;
  };
  const std::vector<Case> cases{
      {"commute", "co2", {"미래물산 총무팀 "}, true, "과장"},
      {"school", "school1", {"새싹초등학교 행정실 "}, false, ""},
      {"academy", "academy", {"꿈나무학원가 "}, true, "원장"},
      {"event", "venue", {"시민체육관 행사팀 "}, false, ""},
      {"club", "mountain", clubs, false, ""},
      {"campus", "un_univ", {"한빛대학교 학생처 "}, false, ""},
      {"tour", "tr_resort", agencies, false, ""},
      {"airport", "ap_term", {"하늘공항터미널 컨시어지 "}, false, ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.type);
    Company co(12);
    std::set<std::string> heads_seen;
    for (int i = 0; i < 300; ++i) {
      const Person p = co.g._client_for(k.type, k.place);
      std::string_view rest = p.name;
      auto head = std::find_if(k.heads.begin(), k.heads.end(),
                               [&](const std::string& h) { return rest.starts_with(h); });
      ASSERT_NE(head, k.heads.end()) << p.name;
      heads_seen.insert(*head);
      rest.remove_prefix(head->size());
      ASSERT_TRUE(rest.ends_with(k.tail)) << p.name;
      rest.remove_suffix(k.tail.size());
      // A surname is one syllable; the given name comes from the pool of the
      // face's sex.
      const std::string_view surname = rest.substr(0, 3);
      // A Hangul syllable takes three bytes in UTF-8, which is why the surname is the first 3
      // bytes and a surname alone has size 3.
      EXPECT_NE(std::find(SURNAMES.begin(), SURNAMES.end(), surname), SURNAMES.end()) << p.name;
      if (k.surname_only) {
        EXPECT_EQ(rest.size(), 3u) << p.name;
      } else {
        const std::string_view given = rest.substr(3);
        // A face without a stated sex counts as male here and must draw a male name.
        if (p.face.female.value_or(false)) {
          EXPECT_NE(std::find(FEMALE_NAMES.begin(), FEMALE_NAMES.end(), given), FEMALE_NAMES.end())
              << p.name;
        } else {
          EXPECT_NE(std::find(MALE_NAMES.begin(), MALE_NAMES.end(), given), MALE_NAMES.end())
              << p.name;
        }
      }
      EXPECT_EQ(p.face.role, "client");
    }
    EXPECT_EQ(heads_seen.size(), k.heads.size());
  }
}

}  // namespace
}  // namespace nw
