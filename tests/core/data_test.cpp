/*
 * Tests the fixed tables and the small helpers the game is built on: money and time formatting,
 * the catalogue look-ups, random people and the random generator. The catalogue tests walk whole
 * tables, so a new row is covered as soon as it is added. They compare addresses, which means that
 * a look-up must return the table's own row and not a copy. The random tests use fixed seeds and
 * wide bounds.
 */
#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <string>

#include "data.h"
#include "rng.h"

namespace nw {
namespace {

TEST(Money, FormatsWithThousandsSeparatorsAndUnit) {
  struct Case {
    double amount;
    const char* text;
  };
  // Fractions are cut off towards zero, not rounded: 999.9 gives 999. What is cut down to zero
  // loses its minus sign, so -0.7 is 0원 and not -0원.
  for (const Case& c : std::vector<Case>{{0, "0원"},
                                         {999, "999원"},
                                         {1000, "1,000원"},
                                         {14'000'000, "14,000,000원"},
                                         {-5'000'000, "-5,000,000원"},
                                         {-1, "-1원"},
                                         {100'000'000, "100,000,000원"},
                                         {999.9, "999원"},
                                         {-0.7, "0원"},
                                         {-0.5, "0원"},
                                         {-1234.9, "-1,234원"}}) {
    EXPECT_EQ(fmt_money(c.amount), c.text) << c.amount;
  }
  // The lowest int64_t has no positive counterpart, so a formatter that simply negated it would
  // overflow. It is written as a subtraction because the literal itself would not fit.
  EXPECT_EQ(fmt_money(int64_t{-9'223'372'036'854'775'807} - 1), "-9,223,372,036,854,775,808원");
  EXPECT_EQ(fmt_money(123456), "123,456원");
}

TEST(Money, ShortFiguresKeepOrRoundWhatTheUnitDoesNotDivide) {
  struct Case {
    int64_t amount;
    ShortMoney rule;
    const char* text;
  };
  constexpr ShortMoney whole = ShortMoney::whole_units;
  constexpr ShortMoney decimal = ShortMoney::one_decimal;
  // 만 is 10,000 and 억 is 100,000,000. With one decimal, 15,449 is 1.5449 and shows 1.5, 15,500 is
  // 1.55 and shows 1.6, and 99,950 rounds to 10.0, whose zero is dropped. From 100 units on the
  // rest is cut, not rounded: 9,999,999 shows 999만원. The unit goes by the amount before rounding,
  // so 99,999,999 stays in 만.
  for (const Case& c : std::vector<Case>{
           // A district's price: whole units, the rest dropped.
           {5'000'000, whole, "500만원"},
           {30'000'000, whole, "3000만원"},
           {99'999'999, whole, "9999만원"},
           {100'000'000, whole, "1억"},
           {150'000'000, whole, "1억"},
           {1'050'000'000, whole, "10억"},
           {9'999, whole, "0만원"},
           // An axis: one decimal, halves away from zero, whole from 100 units.
           {0, decimal, "0원"},
           {5'000, decimal, "5,000원"},
           {-9'999, decimal, "-9,999원"},
           {10'000, decimal, "1만원"},
           {25'000, decimal, "2.5만원"},
           {15'449, decimal, "1.5만원"},
           {15'500, decimal, "1.6만원"},
           {-15'500, decimal, "-1.6만원"},
           {99'950, decimal, "10만원"},
           {1'500'000, decimal, "150만원"},
           {9'999'999, decimal, "999만원"},
           {-20'000'000, decimal, "-2000만원"},
           {99'999'999, decimal, "9999만원"},
           {100'000'000, decimal, "1억"},
           {150'000'000, decimal, "1.5억"},
           {-250'000'000, decimal, "-2.5억"},
           {12'340'000'000, decimal, "123억"},
           {999'999'999'999'999, decimal, "9999999억"},
           {std::numeric_limits<int64_t>::min(), decimal, "-92233720368억"},
       }) {
    EXPECT_EQ(fmt_money_short(c.amount, c.rule), c.text) << c.amount;
  }
}

TEST(Clock, TimeAndWeekday) {
  EXPECT_EQ(fmt_time(0), "00:00");
  EXPECT_EQ(fmt_time(450), "07:30");
  EXPECT_EQ(fmt_time(75), "01:15");
  EXPECT_EQ(fmt_time(1439), "23:59");
  // Minutes past midnight wrap around, so a wait that ends the next day still prints as a time:
  // 1470 - 1440 = 30.
  EXPECT_EQ(fmt_time(1440), "00:00");
  EXPECT_EQ(fmt_time(1470), "00:30");
  // Days count from 1 and weekdays from 0, so day 1 is a Monday and day 7 a Sunday, and day 8
  // starts the week again.
  EXPECT_EQ(weekday(1), 0);
  EXPECT_EQ(weekday(6), 5);
  EXPECT_EQ(weekday(7), 6);
  EXPECT_EQ(weekday(8), 0);
  EXPECT_EQ(weekday_name(7), "일");
}

TEST(Catalogue, EveryContractTypeSaysHowItsWorkIsMade) {
  std::set<std::string_view> keys;
  for (const ContractType& t : CONTRACT_TYPES) {
    SCOPED_TRACE(t.key);
    // The insert fails on a key seen before, so this also catches duplicate keys.
    EXPECT_TRUE(keys.insert(t.key).second);
    EXPECT_EQ(find_type(t.key), &t);
    EXPECT_NE(t.legs, nullptr);
    EXPECT_GE(t.pax_min, 1);
    EXPECT_LE(t.pax_min, t.pax_max);
    // A recurring type runs on some weekdays; a dated one on its day alone.
    EXPECT_EQ(t.day == OfferDay::recurring, !t.days.empty());
    for (int d : t.days) {
      EXPECT_GE(d, 0);
      EXPECT_LT(d, 7);
    }
    // The title takes the organisation, then the name.
    const std::string_view title = t.client_title;
    const size_t first = title.find("{}");
    ASSERT_NE(first, std::string_view::npos);
    EXPECT_NE(title.find("{}", first + 2), std::string_view::npos);
    // Looks on from behind the second placeholder: the title takes two values, so a third brace
    // would have nothing to fill it.
    EXPECT_EQ(title.find('{', title.find("{}", first + 2) + 2), std::string_view::npos);
    EXPECT_FALSE(t.accept_line.empty());
    EXPECT_GT(t.late_rep, 0.0);
  }
  // Children's safety costs the most when late.
  EXPECT_EQ(find_type("school")->late_rep, 3.0);
  EXPECT_EQ(find_type("commute")->late_rep, LATE_REP_LOSS);
}

TEST(Catalogue, EveryPlaceLiesInsideItsDistrict) {
  std::set<std::string_view> keys;
  for (const Location& l : LOCATIONS) {
    EXPECT_TRUE(keys.insert(l.key).second) << l.key;
    EXPECT_EQ(find_loc(l.key), &l) << l.key;
    const District* d = find_district(l.d);
    ASSERT_NE(d, nullptr) << l.key;
    // The lower edge belongs to the district and the upper one does not, so a place on a shared
    // border lies in one district only.
    EXPECT_GE(l.x, d->ox) << l.key;
    EXPECT_LT(l.x, d->ox + DISTRICT) << l.key;
    EXPECT_GE(l.y, d->oy) << l.key;
    EXPECT_LT(l.y, d->oy + DISTRICT) << l.key;
    EXPECT_FALSE(kind_color(l.kind).empty()) << l.kind;
  }
  for (const District& d : DISTRICTS) {
    int depots = 0;
    for (const Location& l : LOCATIONS) depots += (l.d == d.key && l.kind == "depot");
    // Exactly one depot for each district, neither none nor two.
    EXPECT_EQ(depots, 1) << d.key;
  }
  EXPECT_EQ(loc_pos("mountain"), (Point{19, 0}));
  EXPECT_EQ(loc("mountain").extra, 50);
}

TEST(Catalogue, UnknownKeysGiveAnEmptyPlace) {
  // Near misses of real keys: cut short, one letter too long, or with a capital.
  for (const char* key :
       {"nowhere", "", "depo", "depott", "Depot", "ap_hotel3", "a_very_long_place_key"}) {
    EXPECT_EQ(find_loc(key), nullptr) << key;
  }
  EXPECT_EQ(loc("nowhere").name, "");
  EXPECT_EQ(loc("nowhere").kind, "");
  // An unknown place sits at the origin, so its position alone does not tell that the key was
  // wrong; find_loc does, by returning null.
  EXPECT_EQ(loc_pos("nowhere"), (Point{0, 0}));
  EXPECT_EQ(find_model("bike"), nullptr);
  EXPECT_EQ(find_type("party"), nullptr);
}

// The look-ups go by a key's length and its first and last letters: a key that
// shares those with a row but differs between them is no key.
TEST(Catalogue, EveryKeyFindsItsRowAndAKeyOfTheSameShapeNone) {
  auto check = [](const auto& table, auto find) {
    for (const auto& row : table) {
      EXPECT_EQ(find(row.key), &row) << row.key;
      std::string other(row.key);
      // A key of one or two characters has nothing between its ends to change.
      if (other.size() < 3) continue;
      // Keeps the length and both ends and changes each character between them, so depot becomes
      // dqqqt. A q turns into z, or it would stay the same.
      for (size_t i = 1; i + 1 < other.size(); ++i) other[i] = other[i] == 'q' ? 'z' : 'q';
      EXPECT_EQ(find(other), nullptr) << other;
    }
  };
  check(LOCATIONS, find_loc);
  check(DISTRICTS, find_district);
  check(BUS_MODELS, find_model);
  check(CONTRACT_TYPES, find_type);
}

TEST(RandomPeople, FacesAndNamesFollowTheirRules) {
  Rng rng(7);
  std::set<int> female_styles, male_styles;
  int women = 0, glasses = 0;
  const int n = 4000;
  for (int i = 0; i < n; ++i) {
    const Person p = random_person(rng, "driver");
    // Three characters of Hangul: nine bytes of UTF-8.
    ASSERT_EQ(p.name.size(), 9u) << p.name;
    const std::string_view surname = std::string_view(p.name).substr(0, 3);
    EXPECT_NE(std::find(SURNAMES.begin(), SURNAMES.end(), surname), SURNAMES.end());
    EXPECT_EQ(p.face.role, "driver");
    EXPECT_FALSE(p.art.has_value());
    // These fields are optional; they must be filled before the lines below read their values.
    ASSERT_TRUE(p.face.female && p.face.hair_style && p.face.mustache && p.face.glasses);
    ASSERT_TRUE(p.face.skin && p.face.hair && p.face.shirt);
    if (*p.face.female) {
      ++women;
      EXPECT_FALSE(*p.face.mustache);
      female_styles.insert(*p.face.hair_style);
    } else {
      male_styles.insert(*p.face.hair_style);
    }
    glasses += *p.face.glasses;
  }
  // Equality says two things: no other style appears, and each of the three turned up within the
  // 4000 draws.
  EXPECT_EQ(female_styles, (std::set<int>{1, 2, 4}));
  EXPECT_EQ(male_styles, (std::set<int>{0, 1, 3}));
  // Bounds many standard deviations wide: these cannot flake.
  EXPECT_NEAR(women / double(n), 0.4, 0.05);
  EXPECT_NEAR(glasses / double(n), 0.3, 0.05);
}

TEST(Rng, SeedReplaysAndRangesAreClosed) {
  Rng a(42), b(42);
  // Two generators with the same seed must agree draw for draw.
  for (int i = 0; i < 100; ++i) EXPECT_EQ(a.next(), b.next());
  std::set<int> seen;
  for (int i = 0; i < 1000; ++i) {
    // Both ends of range() can come up, which is why five different values are expected below,
    // while real() can give 0.0 but never reaches 1.0.
    const int v = a.range(1, 5);
    ASSERT_GE(v, 1);
    ASSERT_LE(v, 5);
    seen.insert(v);
    const double r = a.real();
    ASSERT_GE(r, 0.0);
    ASSERT_LT(r, 1.0);
  }
  EXPECT_EQ(seen.size(), 5u);
}

}  // namespace
}  // namespace nw
