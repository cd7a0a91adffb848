// The fixed world: city size, districts, places, bus models, contract types,
// name pools and face palettes, plus the small pure helpers every rule uses.
// Every table is walked in its listed order; several rules depend on it.
#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "records.h"

namespace nw {

class Game;
class Rng;

inline constexpr int WORLD_W = 60;
inline constexpr int WORLD_H = 40;
inline constexpr int DISTRICT = 20;

struct District {
  std::string_view key;
  std::string_view name;
  int ox, oy;
  int rep;
  int64_t cost;
};

inline constexpr std::array<District, 6> DISTRICTS{{
    {"d1", "중앙구", 0, 0, 0, 0},
    {"d2", "푸른신도시", 20, 0, 40, 5'000'000},
    {"d3", "한빛산업단지", 40, 0, 60, 10'000'000},
    {"d4", "대학가", 0, 20, 0, 30'000'000},
    {"d5", "호반관광지", 20, 20, 70, 15'000'000},
    {"d6", "하늘공항", 40, 20, 80, 100'000'000},
}};

struct Location {
  std::string_view key;
  std::string_view name;
  std::string_view kind;
  int x, y;
  int extra;  // access minutes of a remote place
  std::string_view d;
};

inline constexpr std::array<Location, 47> LOCATIONS{{
    {"depot", "본사 차고지", "depot", 3, 17, 0, "d1"},
    {"station", "중앙역", "station", 10, 10, 0, "d1"},
    {"apt1", "푸른마을아파트", "home", 2, 4, 0, "d1"},
    {"apt2", "햇살아파트", "home", 16, 3, 0, "d1"},
    {"apt3", "강변주택단지", "home", 4, 12, 0, "d1"},
    {"co1", "한빛전자", "company", 17, 16, 0, "d1"},
    {"co2", "미래물산", "company", 13, 6, 0, "d1"},
    {"school1", "새싹초등학교", "school", 6, 7, 0, "d1"},
    {"school2", "푸른중학교", "school", 14, 13, 0, "d1"},
    {"academy", "꿈나무학원가", "academy", 8, 14, 0, "d1"},
    {"venue", "시민체육관", "venue", 18, 9, 0, "d1"},
    {"hall", "컨벤션센터", "venue", 11, 18, 0, "d1"},
    {"mountain", "설봉산 입구", "remote", 19, 0, 50, "d1"},
    {"nd_depot", "신도시 영업소", "depot", 23, 17, 0, "d2"},
    {"nd_st", "신도시역", "station", 30, 10, 0, "d2"},
    {"nd_apt1", "신도시A단지", "home", 24, 4, 0, "d2"},
    {"nd_apt2", "신도시B단지", "home", 36, 5, 0, "d2"},
    {"nd_apt3", "호수뷰아파트", "home", 35, 17, 0, "d2"},
    {"nd_sch", "신도시초등학교", "school", 27, 8, 0, "d2"},
    {"nd_mid", "신도시중학교", "school", 33, 12, 0, "d2"},
    {"nd_aca", "신도시학원가", "academy", 29, 15, 0, "d2"},
    {"nd_mall", "스타몰", "company", 38, 9, 0, "d2"},
    {"in_depot", "산단 영업소", "depot", 43, 17, 0, "d3"},
    {"in_st", "산단역", "station", 50, 10, 0, "d3"},
    {"in_f1", "대한제철", "company", 45, 4, 0, "d3"},
    {"in_f2", "미래반도체", "company", 55, 5, 0, "d3"},
    {"in_f3", "한국자동차", "company", 56, 15, 0, "d3"},
    {"in_log", "물류센터", "company", 47, 13, 0, "d3"},
    {"in_dorm", "근로자기숙사", "home", 52, 18, 0, "d3"},
    {"un_depot", "대학가 영업소", "depot", 3, 37, 0, "d4"},
    {"un_st", "대학역", "station", 10, 30, 0, "d4"},
    {"un_univ", "한빛대학교", "university", 12, 24, 0, "d4"},
    {"un_dorm", "대학기숙사", "home", 16, 26, 0, "d4"},
    {"un_one", "원룸촌", "home", 5, 28, 0, "d4"},
    {"un_apt", "정문아파트", "home", 6, 34, 0, "d4"},
    {"un_hall", "대학공연장", "venue", 16, 35, 0, "d4"},
    {"tr_depot", "관광 영업소", "depot", 23, 37, 0, "d5"},
    {"tr_term", "관광버스터미널", "station", 30, 30, 0, "d5"},
    {"tr_resort", "호반리조트", "resort", 34, 24, 0, "d5"},
    {"tr_park", "드림랜드", "venue", 26, 25, 0, "d5"},
    {"tr_golf", "솔밭CC", "resort", 37, 36, 0, "d5"},
    {"tr_camp", "호수캠핑장", "resort", 27, 35, 0, "d5"},
    {"ap_depot", "공항 영업소", "depot", 43, 37, 0, "d6"},
    {"ap_term", "하늘공항터미널", "airport", 54, 26, 0, "d6"},
    {"ap_hotel1", "스카이호텔", "hotel", 46, 25, 0, "d6"},
    {"ap_hotel2", "에어포트호텔", "hotel", 50, 34, 0, "d6"},
    {"ap_cargo", "화물터미널", "company", 57, 35, 0, "d6"},
}};

struct KindColor {
  std::string_view kind;
  std::string_view color;
};

inline constexpr std::array<KindColor, 12> KIND_COLORS{{
    {"depot", "#37474f"},
    {"station", "#5e35b1"},
    {"home", "#43a047"},
    {"company", "#1e88e5"},
    {"school", "#fb8c00"},
    {"academy", "#f4511e"},
    {"venue", "#d81b60"},
    {"remote", "#6d4c41"},
    {"university", "#00897b"},
    {"resort", "#7cb342"},
    {"airport", "#0277bd"},
    {"hotel", "#8d6e63"},
}};

struct BusModel {
  std::string_view key;
  std::string_view name;
  int seats;
  int64_t price;
  int64_t fuel;  // won per grid unit driven
  std::string_view color;
};

inline constexpr std::array<BusModel, 3> BUS_MODELS{{
    {"mini", "미니버스", 15, 8'000'000, 250, "#26a69a"},
    {"mid", "중형버스", 29, 14'000'000, 380, "#1e88e5"},
    {"large", "대형버스", 45, 24'000'000, 520, "#8e24aa"},
}};

// Organisations that offer work away from a place of their own.
inline constexpr std::array<std::string_view, 5> CLUB_NAMES{
    "두발로 산악회", "주말 등산모임", "푸른하늘 산악회", "초록발걸음 동호회", "주말골프회"};
inline constexpr std::array<std::string_view, 3> AGENCY_NAMES{"하나투어버스", "즐거운여행사",
                                                              "호반관광"};

inline constexpr std::array<int, 5> MON_TO_FRI{0, 1, 2, 3, 4};
inline constexpr std::array<int, 7> EVERY_DAY{0, 1, 2, 3, 4, 5, 6};

// Which part of a client's drawn name the title carries.
enum class NamePart { surname, full };
// When a contract runs: on weekdays from a term, or on one day it is offered for.
enum class OfferDay { recurring, in_two_to_four_days, next_weekend };

// Reputation lost for a leg that comes more than the tolerated minutes late.
inline constexpr double LATE_REP_LOSS = 2.0;

// Draws an offer's place and legs. Each type's draws come in a fixed order:
// a seeded game depends on it (offers.cpp).
using DrawLegs = void (*)(Game&, Contract&);
namespace offer_legs {
void commute(Game& g, Contract& c);
void school(Game& g, Contract& c);
void academy(Game& g, Contract& c);
void event(Game& g, Contract& c);
void campus(Game& g, Contract& c);
void tour(Game& g, Contract& c);
void airport(Game& g, Contract& c);
void club(Game& g, Contract& c);
}  // namespace offer_legs

// Everything that sets one kind of work apart. An offer draws its place and
// legs, then its day, then its passengers, then its client; the client's name
// is `client_title` filled with the organisation (a name from `org_pool`, or
// the contract's place when the pool is empty) and a part of a drawn name.
struct ContractType {
  std::string_view key;
  std::string_view name;
  std::string_view color;
  double mult;
  int min_rep;
  std::string_view client_title = "{} {}";
  NamePart client_name = NamePart::full;
  std::span<const std::string_view> org_pool = {};
  std::string_view accept_line = {};
  double late_rep = LATE_REP_LOSS;
  DrawLegs legs = nullptr;
  std::span<const int> days = {};
  OfferDay day = OfferDay::recurring;
  int pax_min = 0;
  int pax_max = 0;
};

inline constexpr std::array<ContractType, 8> CONTRACT_TYPES{{
    {.key = "commute",
     .name = "출퇴근",
     .color = "#1e88e5",
     .mult = 1.0,
     .min_rep = 0,
     .client_title = "{} 총무팀 {}과장",
     .client_name = NamePart::surname,
     .accept_line = "직원들 출퇴근 잘 부탁드립니다. 지각하면 저 부장님한테 혼나요!",
     .legs = offer_legs::commute,
     .days = MON_TO_FRI,
     .pax_min = 12,
     .pax_max = 42},
    {.key = "school",
     .name = "등하교",
     .color = "#fb8c00",
     .mult = 1.1,
     .min_rep = 20,
     .client_title = "{} 행정실 {}",
     .accept_line = "아이들 안전이 제일입니다. 시간 꼭 지켜 주세요.",
     .late_rep = 3.0,
     .legs = offer_legs::school,
     .days = MON_TO_FRI,
     .pax_min = 12,
     .pax_max = 44},
    {.key = "academy",
     .name = "학원",
     .color = "#f4511e",
     .mult = 0.9,
     .min_rep = 0,
     .client_title = "{} {}원장",
     .client_name = NamePart::surname,
     .accept_line = "수업 끝나고 아이들 집까지 잘 부탁해요~",
     .legs = offer_legs::academy,
     .days = MON_TO_FRI,
     .pax_min = 8,
     .pax_max = 15},
    {.key = "event",
     .name = "행사",
     .color = "#d81b60",
     .mult = 1.6,
     .min_rep = 45,
     .client_title = "{} 행사팀 {}",
     .accept_line = "행사 당일 손님이 많을 거예요. 잘 부탁드립니다!",
     .legs = offer_legs::event,
     .day = OfferDay::in_two_to_four_days,
     .pax_min = 30,
     .pax_max = 45},
    {.key = "campus",
     .name = "대학 셔틀",
     .color = "#00897b",
     .mult = 1.2,
     .min_rep = 0,
     .client_title = "{} 학생처 {}",
     .accept_line = "학생들 통학 잘 부탁드려요. 1교시 지각하면 학점이 걸려 있어서요!",
     .legs = offer_legs::campus,
     .days = MON_TO_FRI,
     .pax_min = 28,
     .pax_max = 45},
    {.key = "tour",
     .name = "관광",
     .color = "#7cb342",
     .mult = 1.5,
     .min_rep = 0,
     .client_title = "{} 가이드 {}",
     .org_pool = AGENCY_NAMES,
     .accept_line = "주말 관광객들 모시고 갑니다. 즐거운 여행 되게 해 주세요!",
     .legs = offer_legs::tour,
     .day = OfferDay::next_weekend,
     .pax_min = 25,
     .pax_max = 45},
    {.key = "airport",
     .name = "공항 셔틀",
     .color = "#0277bd",
     .mult = 1.3,
     .min_rep = 0,
     .client_title = "{} 컨시어지 {}",
     .accept_line = "비행기 시간은 절대 놓치면 안 됩니다. 매일 잘 부탁드립니다.",
     .legs = offer_legs::airport,
     .days = EVERY_DAY,
     .pax_min = 15,
     .pax_max = 40},
    {.key = "club",
     .name = "동호회",
     .color = "#6d4c41",
     .mult = 1.4,
     .min_rep = 35,
     .client_title = "{} 회장 {}",
     .org_pool = CLUB_NAMES,
     .accept_line = "주말 산행 갑니다! 회원들이 기대가 커요, 허허.",
     .legs = offer_legs::club,
     .day = OfferDay::next_weekend,
     .pax_min = 20,
     .pax_max = 45},
}};

inline constexpr std::array<std::string_view, 7> WEEKDAYS{"월", "화", "수", "목", "금", "토", "일"};

inline constexpr std::array<std::string_view, 20> SURNAMES{"김", "이", "박", "최", "정", "강", "조",
                                                           "윤", "장", "임", "한", "오", "서", "신",
                                                           "권", "황", "안", "송", "류", "홍"};
inline constexpr std::array<std::string_view, 14> MALE_NAMES{"민수", "영호", "성진", "동현", "재훈",
                                                             "상철", "준호", "태식", "광수", "정훈",
                                                             "석진", "용준", "병철", "기훈"};
inline constexpr std::array<std::string_view, 12> FEMALE_NAMES{
    "미영", "지은", "수진", "은정", "혜진", "선영", "정희", "민지", "윤희", "경숙", "소라", "하나"};

inline constexpr std::array<std::string_view, 4> SKINS{"#f6d7b8", "#eec5a0", "#e0ac85", "#c98e66"};
inline constexpr std::array<std::string_view, 6> HAIRS{"#1e1a18", "#3b2a20", "#5a3d2b",
                                                       "#8d8d8d", "#2a2230", "#6b4a2f"};
inline constexpr std::array<std::string_view, 7> SHIRTS{"#455a64", "#5d4037", "#2e7d32", "#ad1457",
                                                        "#283593", "#00838f", "#6a1b9a"};

// Lookups by key. The find_* forms give nullptr for a key outside the table;
// the loader uses them to refuse damaged files.
const Location* find_loc(std::string_view key);
const District* find_district(std::string_view key);
const BusModel* find_model(std::string_view key);
const ContractType* find_type(std::string_view key);
std::string_view kind_color(std::string_view kind);  // "" for an unknown kind

// Every key the game stores comes from LOCATIONS; an unknown key (only a damaged
// file could carry one, and the loader refuses those) gives an empty place with
// no name, kind or district at (0, 0), never undefined behaviour.
const Location& loc(std::string_view key);
Point loc_pos(std::string_view key);

// Won with a "," every three digits and the unit 원; reals are truncated toward zero.
std::string fmt_money_whole(int64_t amount);
std::string fmt_money(double amount);
template <std::integral T>
std::string fmt_money(T amount) {
  return fmt_money_whole(static_cast<int64_t>(amount));
}
// How a sum of won is said short, in 억 or 만원, where the whole figure does not fit.
enum class ShortMoney {
  // "%d억" of amount / 100,000,000 from 100,000,000 on, else "%d만원" of
  // amount / 10,000, the remainders dropped: a locked district's price on the map.
  whole_units,
  // 억 from 100,000,000 won on and 만원 from 10,000, by the size of the amount
  // either way, with one decimal where the unit does not divide it ("1.5억",
  // "2.5만원") up to 100 units and whole units from there; under 10,000 won the
  // whole figure as fmt_money writes it: the figures of the ledger's axes.
  one_decimal,
};
std::string fmt_money_short(int64_t amount, ShortMoney rule);
std::string fmt_time(int minutes);
int weekday(int day);
std::string_view weekday_name(int day);

Face random_face(Rng& rng, bool female, std::string_view role);
Person random_person(Rng& rng, std::string_view role);

}  // namespace nw
