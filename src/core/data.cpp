#include "data.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include <fmt/format.h>

#include "rng.h"

namespace nw {

namespace {

template <class Array>
std::string_view pick(Rng& rng, const Array& a) {
  return a[static_cast<size_t>(rng.below(a.size()))];
}

constexpr Location NO_PLACE{"", "", "", 0, 0, 0, ""};

}  // namespace

namespace {

// Every key of a catalogue is told apart by its length with its first and last
// letters (the compiler checks it); a table of those, made when the program is
// compiled, gives the row at once (the clock looks places up for every bus in
// every minute, the runner's check every key of the company), and a full
// comparison confirms it.
constexpr size_t KEY_LEN = 16;
constexpr size_t key_slot(std::string_view key) {
  auto letter = [](char ch) -> size_t {
    if (ch >= 'a' && ch <= 'z') return static_cast<size_t>(ch - 'a');
    if (ch >= '0' && ch <= '9') return 26 + static_cast<size_t>(ch - '0');
    return 36;
  };
  return (key.size() * 37 + letter(key.front())) * 37 + letter(key.back());
}

template <const auto& Table>
struct KeyIndex {
  static constexpr auto rows = [] {
    std::array<int8_t, KEY_LEN * 37 * 37> r{};
    for (int8_t& row : r) row = -1;
    for (size_t i = 0; i < Table.size(); ++i) r[key_slot(Table[i].key)] = static_cast<int8_t>(i);
    return r;
  }();
  static constexpr bool keys_apart = [] {
    for (size_t i = 0; i < Table.size(); ++i) {
      const std::string_view key = Table[i].key;
      if (key.empty() || key.size() >= KEY_LEN) return false;
      if (rows[key_slot(key)] != static_cast<int8_t>(i)) return false;
    }
    return Table.size() <= 127;
  }();
  static_assert(keys_apart, "two keys of a catalogue share a slot");

  static auto find(std::string_view key) -> decltype(&Table[0]) {
    if (key.empty() || key.size() >= KEY_LEN) return nullptr;
    const int8_t row = rows[key_slot(key)];
    if (row < 0) return nullptr;
    const auto& r = Table[static_cast<size_t>(row)];
    return r.key == key ? &r : nullptr;
  }
};

}  // namespace

const Location* find_loc(std::string_view key) {
  return KeyIndex<LOCATIONS>::find(key);
}
const District* find_district(std::string_view key) {
  return KeyIndex<DISTRICTS>::find(key);
}
const BusModel* find_model(std::string_view key) {
  return KeyIndex<BUS_MODELS>::find(key);
}
const ContractType* find_type(std::string_view key) {
  return KeyIndex<CONTRACT_TYPES>::find(key);
}

std::string_view kind_color(std::string_view kind) {
  for (const KindColor& k : KIND_COLORS) {
    if (k.kind == kind) return k.color;
  }
  return {};
}

const Location& loc(std::string_view key) {
  const Location* l = find_loc(key);
  return l ? *l : NO_PLACE;
}

Point loc_pos(std::string_view key) {
  const Location& l = loc(key);
  return Point{static_cast<double>(l.x), static_cast<double>(l.y)};
}

std::string fmt_money_whole(int64_t amount) {
  // The magnitude as unsigned, so the most negative amount has one too.
  const uint64_t mag =
      amount < 0 ? uint64_t{0} - static_cast<uint64_t>(amount) : static_cast<uint64_t>(amount);
  std::string digits = std::to_string(mag);
  std::string out;
  out.reserve(digits.size() + digits.size() / 3 + 5);
  if (amount < 0) out += '-';
  const size_t lead = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
  out.append(digits, 0, lead);
  for (size_t i = lead; i < digits.size(); i += 3) {
    out += ',';
    out.append(digits, i, 3);
  }
  out += "원";
  return out;
}

std::string fmt_money(double amount) {
  if (std::isnan(amount)) return fmt_money_whole(0);
  constexpr double lim = 9.2e18;  // inside int64_t, so the cast is defined
  return fmt_money_whole(static_cast<int64_t>(std::clamp(amount, -lim, lim)));
}

std::string fmt_money_short(int64_t amount, ShortMoney rule) {
  constexpr int64_t EOK = 100'000'000;
  constexpr int64_t MAN = 10'000;
  if (rule == ShortMoney::whole_units) {
    if (amount >= EOK) return fmt::format("{}억", amount / EOK);
    return fmt::format("{}만원", amount / MAN);
  }
  // The magnitude as unsigned, so the most negative amount has one too.
  const uint64_t mag =
      amount < 0 ? uint64_t{0} - static_cast<uint64_t>(amount) : static_cast<uint64_t>(amount);
  if (mag < MAN) return fmt_money_whole(amount);
  const uint64_t unit = mag >= EOK ? EOK : MAN;
  const char* name = mag >= EOK ? "억" : "만원";
  const char* sign = amount < 0 ? "-" : "";
  if (mag >= unit * 100) return fmt::format("{}{}{}", sign, mag / unit, name);
  // Tenths of the unit, halves away from zero; below 100 units, so no overflow.
  const uint64_t tenths = (mag * 10 + unit / 2) / unit;
  if (tenths % 10 == 0) return fmt::format("{}{}{}", sign, tenths / 10, name);
  return fmt::format("{}{}.{}{}", sign, tenths / 10, tenths % 10, name);
}

std::string fmt_time(int minutes) {
  int m = minutes % 1440;
  if (m < 0) m += 1440;
  return fmt::format("{:02d}:{:02d}", m / 60, m % 60);
}

int weekday(int day) {
  int w = (day - 1) % 7;
  return w < 0 ? w + 7 : w;
}

std::string_view weekday_name(int day) {
  return WEEKDAYS[static_cast<size_t>(weekday(day))];
}

Face random_face(Rng& rng, bool female, std::string_view role) {
  static constexpr std::array<int, 4> female_styles{2, 2, 4, 1};
  static constexpr std::array<int, 4> male_styles{0, 0, 1, 3};
  Face f;
  f.female = female;
  f.role = std::string(role);
  const auto& styles = female ? female_styles : male_styles;
  f.hair_style = styles[static_cast<size_t>(rng.below(styles.size()))];
  f.skin = std::string(pick(rng, SKINS));
  f.hair = std::string(pick(rng, HAIRS));
  f.shirt = std::string(pick(rng, SHIRTS));
  f.glasses = rng.real() < 0.3;
  f.mustache = female ? false : rng.real() < 0.2;
  return f;
}

Person random_person(Rng& rng, std::string_view role) {
  const bool female = rng.real() < 0.4;
  const std::string_view given = female ? pick(rng, FEMALE_NAMES) : pick(rng, MALE_NAMES);
  const std::string_view surname = pick(rng, SURNAMES);
  Person p;
  p.name = std::string(surname) + std::string(given);
  p.face = random_face(rng, female, role);
  return p;
}

}  // namespace nw
