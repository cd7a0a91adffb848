// The manager's two talks: a review of what needs the owner's attention, and
// the lesson on how the company is run. Both only read the company.
#include <algorithm>

#include <fmt/format.h>

#include "data.h"
#include "game.h"

namespace nw {

namespace {

// A district is only worth suggesting while a reserve stays in the bank after
// its fee; money counts as ample once a mid-size bus and a reserve are covered.
constexpr int64_t DISTRICT_CUSHION = 5'000'000;
constexpr int64_t FLEET_CUSHION = 3'000'000;
// Percent of condition, compared strictly: a bus at exactly 60 gets no line.
constexpr double WORN_BELOW = 60.0;

}  // namespace

// Gathers every remark into one list and emits it once at the end, so the order of the blocks is
// the order in which the player reads them. The list is never empty by then: with nothing to
// report, the last block adds one cheerful line.
void Game::advice() {
  std::vector<DialogueLine> lines;
  if (contracts.empty()) {
    lines.push_back(
        manager_line("normal", "아직 계약이 없어요. [계약] 탭에서 제안을 받아 보세요!"));
  }
  // A negative bus_id marks a contract without a bus; such contracts share one line that gives
  // their number.
  const auto unassigned = std::count_if(contracts.begin(), contracts.end(),
                                        [](const Contract& c) { return c.bus_id < 0; });
  if (unassigned > 0) {
    lines.push_back(manager_line(
        "surprised", fmt::format("배차 안 된 계약이 {}건 있어요. 이대로면 결행돼요!", unassigned)));
  }
  // The three checks are independent, so one bus can add up to three lines: no driver, clashing
  // times and wear.
  for (const Bus& b : buses) {
    const std::string label = bus_label(b);
    if (b.driver_id < 0) {
      lines.push_back(manager_line(
          "sad",
          fmt::format("{}에 기사님이 없어요. [직원] 탭에서 채용하고 [차량] 탭에서 배정해 주세요.",
                      label)));
    }
    if (const std::string clash = conflict_text(b); !clash.empty()) {
      lines.push_back(manager_line("surprised", fmt::format("{}: {}", label, clash)));
    }
    // The test uses the exact value and the text a whole number: a bus at 59.6 is still reported.
    if (b.condition < WORN_BELOW) {
      lines.push_back(manager_line(
          "normal", fmt::format("{} 상태가 {}%예요. 고장 나기 전에 정비하는 게 좋아요.", label,
                                trunc_whole(b.condition))));
    }
  }
  for (const Driver& d : drivers) {
    if (is_tired(d)) {
      lines.push_back(manager_line(
          "tired", fmt::format("{} 기사님이 많이 지치셨어요. 피곤하면 운전이 느려져요.", d.name)));
    }
  }
  // Stops at the first district in table order that can be unlocked and paid for, so one talk
  // suggests at most one. With a fee of 10,000,000 the money must be above 15,000,000; exactly
  // that much is not enough.
  for (const District& d : DISTRICTS) {
    if (!can_unlock_district(d.key)) continue;
    if (money > d.cost + DISTRICT_CUSHION) {
      lines.push_back(manager_line(
          "happy",
          fmt::format("{}에 영업소를 열 수 있어요! 지도에서 그 구역을 누르거나 [직원] 탭의 영업 "
                      "지역에서 열어 보세요.",
                      d.name)));
      break;
    }
  }
  // Any earlier line, even the district suggestion, keeps this block from running. The model is
  // looked up by key and may be null, in which case the calm line is used instead of reading a
  // price.
  if (lines.empty()) {
    const BusModel* mid = find_model("mid");
    if (mid && money > mid->price + FLEET_CUSHION) {
      lines.push_back(manager_line(
          "happy", "자금이 넉넉해요! 버스와 기사님을 늘려서 더 많은 계약을 받아 봐요."));
    } else {
      lines.push_back(manager_line("happy", "지금은 순조로워요. 이대로만 가요, 사장님!"));
    }
  }
  say.emit(lines);
}

// Emits a fixed lesson that reads nothing from the company. Its figures are written into the text,
// so a change to a rule, such as WORN_BELOW for the 60% here, has to be made in these lines too.
void Game::help() {
  say.emit({
      manager_line("normal",
                   "화면을 누르면 다음 말로 넘어가요. 대화가 떠 있는 동안에는 시간이 멈춰 있어요."),
      manager_line("normal",
                   "① [계약] 탭에서 제안을 살펴보고 골라 받으세요. 좌석이 넉넉한 버스에 자동으로 "
                   "배차되고, 배차는 계약 아래에서 바꿀 수 있어요."),
      manager_line(
          "normal",
          "② 계약은 다음 날부터 시작돼요. 위쪽 [1배] [2배] [4배] 버튼으로 시간을 흐르게 하면 "
          "기사님들이 알아서 운행해요."),
      manager_line("surprised",
                   "③ 버스 한 대에 계약이 너무 많으면 시간이 겹쳐서 늦어요. [차량] 탭에 ※ 경고가 "
                   "보이면 계약을 다른 버스로 옮겨 주세요."),
      manager_line("normal",
                   "④ 10분 넘게 늦으면 운임이 절반이 되고 평판이 떨어져요. 결행하면 위약금을 물고, "
                   "경고가 세 번 쌓이면 큰 위약금과 함께 계약이 해지돼요."),
      manager_line(
          "normal",
          "⑤ 돈이 모이면 [차량] 탭에서 버스를 사고, [직원] 탭에서 기사님을 채용해 그 버스에 "
          "배정해 주세요."),
      manager_line("tired",
                   "⑥ 버스는 달릴수록 낡아서 고장이 나요. 상태가 60% 아래면 정비해 주시고, 지친 "
                   "기사님은 운전이 느려진다는 것도 기억해 주세요."),
      manager_line("happy",
                   "매일 자정에 하루를 정산하고 게임을 자동으로 저장해요. 빚이 500만원을 넘으면 "
                   "부도예요!"),
      manager_line("normal", "뭘 해야 할지 모르겠으면 [직원] 탭의 [조언 듣기] 버튼을 눌러 주세요."),
  });
}

}  // namespace nw
