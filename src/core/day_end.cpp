// Midnight: the day's bill, rest, contract ends and renewals, new offers,
// bankruptcy, the automatic pause, the save and the summary line. The order of
// the steps is part of the rules (the refill sees the reputation the ended
// contracts earned; bankruptcy sees the balance after the bill).
#include <algorithm>
#include <cmath>
#include <ostream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "data.h"
#include "game.h"

namespace nw {

namespace {

constexpr double REST_WORKED = 45.0;
constexpr double REST_FREE = 80.0;
constexpr int RENEWAL_DAYS = 14;
constexpr int MAX_NEW_OFFERS = 10;

int64_t fuel_price(const Bus& b) {
  const BusModel* m = find_model(b.model);
  return m ? m->fuel : 0;
}

// One decimal, halves upward.
double one_decimal(double v) {
  return std::floor(v * 10.0 + 0.5) / 10.0;
}

}  // namespace

// A pickup not reached by midnight belongs to the ending day: carried over, the
// bus would board against the leg's time on the new day's clock, be paid for
// a trip of yesterday, and leave today's leg of the same index to be fined
// although that very trip served it. So the bus is free for the new day, and
// the leg it never reached is missed once, on the day it was due. A bus
// already boarding carries its passengers on as before.
void Game::_drop_pickups_at_midnight() {
  for (size_t i = 0; i < buses.size(); ++i) {
    Bus& b = buses[i];
    if (b.job.phase != Phase::pickup || b.state != BusState::move) continue;
    const int cid = b.job.cid;
    const int li = b.job.li;
    // On the road it drives on to where it was heading and is idle there.
    b.job = Job::return_trip();
    Contract* c = contract_by_id(cid);
    if (!c || !contains(c->doing, li)) continue;
    std::erase(c->doing, li);
    _miss_leg(*c, li);
  }
}

void Game::_end_day() {
  const int ending = day;
  _drop_pickups_at_midnight();

  // Costs. Each driver's salary is at most SALARY_MAX (145,000 won), and a
  // bus's fuel at most KM_A_MINUTE_MAX × a day × 520 won (1.2 million): even a
  // million drivers and buses keep each sum below 10^13.
  int64_t salary = 0;
  for (const Driver& d : drivers) salary += d.salary;
  int64_t fuel = 0;
  int64_t insurance = 0;
  for (Bus& b : buses) {
    fuel += trunc_whole(b.km_today * static_cast<double>(fuel_price(b)));
    insurance += INSURANCE_PER_BUS;
    b.km_today = 0.0;
  }
  // The day's result says what the books took: at the money's bound, less.
  salary = _post(Posting::salaries, salary);
  fuel = _post(Posting::fuel, fuel);
  insurance = _post(Posting::insurance, insurance);
  _settle_books(ending);
  const int64_t cost = salary + fuel + insurance;
  const int64_t net = today_income - cost;
  add_log(fmt::format("{}일차 정산: 수입 {}, 인건비 {}, 연료 {}, 보험 {}", ending,
                      fmt_money(today_income), fmt_money(salary), fmt_money(fuel),
                      fmt_money(insurance)));
  toast.emit(fmt::format("{}일차 정산 {}{}", ending, net >= 0 ? "+" : "", fmt_money(net)));
  today_income = 0;

  // Rest: a driver whose bus had work today (driven or not) rests less.
  for (Driver& d : drivers) {
    const Bus* b = bus_of_driver(d.id);
    const bool worked = b && !legs_for(*b, ending).empty();
    d.fatigue = std::max(0.0, d.fatigue - (worked ? REST_WORKED : REST_FREE));
  }

  day += 1;
  minute = 0;
  // Boarding or a repair that runs past midnight ends at a minute of the new
  // day; without this the bus would wait for a minute the clock never reaches.
  for (Bus& b : buses) {
    if (b.wait_until >= 1440) b.wait_until -= 1440;
  }

  // Contract ends.
  std::vector<int> snapshot;
  snapshot.reserve(contracts.size());
  for (const Contract& c : contracts) snapshot.push_back(c.id);
  for (int cid : snapshot) {
    const auto it = std::find_if(contracts.begin(), contracts.end(),
                                 [cid](const Contract& c) { return c.id == cid; });
    if (it == contracts.end() || it->end >= day) continue;
    const Contract old = std::move(*it);
    contracts.erase(it);
    if (old.strikes == 0) reputation = clamp_rep(reputation + 3.0);
    add_log(fmt::format("계약 종료: {}", old.client.name));
    if (old.date == 0 && old.strikes <= 1) {
      Contract renewal = old;
      renewal.id = _new_id();
      renewal.start = day;
      renewal.end = day + RENEWAL_DAYS - 1;
      // ×1.1, cut to whole thousands, and never past PAY_MAX: a term's raise
      // every two weeks would otherwise carry a balance past what a save holds.
      renewal.pay = std::min(old.pay * 11 / 10'000 * 1000, PAY_MAX);
      renewal.expires = day + 3;
      renewal.bus_id = -1;
      renewal.strikes = 0;
      renewal.done.clear();
      renewal.missed.clear();
      renewal.doing.clear();
      renewal.renewal = true;
      offers.push_back(std::move(renewal));
      _notify(
          {line(old.client, "happy", "덕분에 잘 다녔습니다. 재계약 하시죠! 조금 더 드릴게요.")});
    }
  }

  _schedule_changed();  // a new day, and fewer contracts

  // Last days.
  std::vector<DialogueLine> last_days;
  for (const Contract& c : contracts) {
    if (c.end == day) {
      last_days.push_back(manager_line(
          "normal",
          fmt::format(
              "{} 계약이 오늘이 마지막이에요. 재계약 제안이 오면 [계약] 탭에서 받아 주세요.",
              c.client.name)));
    }
  }
  _notify(last_days);

  // Expiry, then the refill up to one more than the company can take on.
  std::erase_if(offers, [this](const Contract& o) { return o.expires < day; });
  int want = 1;
  if (reputation >= 15) {
    const int fleet_term = std::min(static_cast<int>(buses.size()) - 1, 3);
    want = 3 + static_cast<int>(trunc_whole(reputation / 25.0)) + fleet_term +
           (static_cast<int>(unlocked.size()) - 1);
  }
  const std::vector<std::string> types = available_types();
  for (int made = 0; made < MAX_NEW_OFFERS && static_cast<int>(offers.size()) < want + 1; ++made) {
    offers.push_back(_make_offer(_pick(types)));
  }

  if (weekday(day) == 0) _refresh_candidates();
  _start_day();

  if (money < BANKRUPT_BELOW) {
    say.emit({manager_line("sad", "사장님… 빚이 너무 많아졌어요. 회사가 부도났습니다."),
              manager_line("normal", "괜찮아요. 처음부터 다시 해 봐요!")});
    new_game();
    return;
  }
  if (money < 0) {
    _notify({manager_line("surprised",
                          "사장님, 통장이 마이너스예요! -500만원 아래로 내려가면 부도예요!")});
  }

  if (contracts.empty() && speed > 0 && !drivers.empty()) {
    speed = 0;
    say.emit(
        {manager_line("surprised",
                      "사장님, 진행 중인 계약이 하나도 없어요! 돈만 나가니 시간을 멈춰 둘게요. "
                      "[계약] 탭에서 일감을 받은 뒤 다시 시작해 주세요.")});
  }

  _save_at_day_end();
  changed.emit();

  nlohmann::ordered_json summary;
  summary["day"] = day - 1;
  summary["money"] = money;
  summary["rep"] = one_decimal(reputation);
  summary["buses"] = buses.size();
  summary["drivers"] = drivers.size();
  summary["contracts"] = contracts.size();
  summary["offers"] = offers.size();
  *out << "DAY_END " << summary.dump() << '\n' << std::flush;
}

}  // namespace nw
