// What the company's numbers can reach in play, and so what a save holds. The
// records' descriptions (descriptions.h) hold every number to one of these;
// the loader brings a file's numbers within them, and every sum the rules
// make of such numbers stays far inside 64 bits (each sum says so).
#pragma once

#include <cstddef>
#include <cstdint>

namespace nw {

inline constexpr int MINUTES_A_DAY = 1440;

// The balance is held within MONEY_MAX won either way (books.cpp): a gain
// that would carry it further adds what it can, and so does a cost. Below
// 10^15, so that a real of the file holds it exactly.
inline constexpr int64_t MONEY_MAX = 999'999'999'999'999;
// A leg's pay grows by a tenth at every renewal, up to this.
inline constexpr int64_t PAY_MAX = 1'000'000'000;
// A bus completes one trip a minute at most: what it earns by a minute of the
// day, and in a whole day.
inline constexpr int64_t EARNED_A_MINUTE_MAX = PAY_MAX;
inline constexpr int64_t EARNED_A_DAY_MAX = EARNED_A_MINUTE_MAX * MINUTES_A_DAY;

// A driver's skill, and the daily salary it asks (state.cpp): the hiring fee
// of five salaries stays below a million won.
inline constexpr int SKILL_MIN = 1;
inline constexpr int SKILL_MAX = 5;
constexpr int64_t salary_for(int skill) {
  return 80'000 + int64_t{skill} * 13'000;
}
inline constexpr int64_t SALARY_MAX = salary_for(SKILL_MAX);

// A minute moves a bus 1.3 km at most (a minute standing at a remote place
// counts 1.3; driving, the fastest driver makes 0.55): its mileage by a minute
// of the day, with room for the rounding of a day's sum of reals. A day's
// fuel is then below 1.2 million won a bus.
inline constexpr double KM_A_MINUTE_MAX = 1.5;
// Minutes a bus stands before and after a trip: the remote place's access.
inline constexpr int STANDING_MAX = 50;
// A repair ends 30 minutes after the minute of the breakdown (buses.cpp), and
// boarding at most 5 after the day's last minute.
inline constexpr int WAIT_UNTIL_MAX = MINUTES_A_DAY - 1 + 30;

// Whole numbers of the records (days, counts, indexes) stay within this, so
// that the rules' small sums of them (a term's end, a day after the next)
// cannot overflow.
inline constexpr int WHOLE_MAX = 1'000'000'000;
// Counters play only raises, a day every day and an id with every record: a
// loaded company is held within half of their bound, so that play has the
// other half before it could pass it.
inline constexpr int DAY_MAX = WHOLE_MAX;
inline constexpr int ID_MAX = WHOLE_MAX;
constexpr int loaded_max(int counter_max) {
  return counter_max / 2;
}

// Bytes of any one text and any one log line: names and lines the game makes
// are a few dozen.
inline constexpr size_t TEXT_MAX = 1000;
// A name goes into log lines: a stamp of at most 22 bytes, a line's own words
// of at most 80 and an amount of at most 26 beside a name of this many stay
// well under TEXT_MAX. The longest name the game makes is about 40 bytes.
inline constexpr size_t PERSON_NAME_MAX = 200;

}  // namespace nw
