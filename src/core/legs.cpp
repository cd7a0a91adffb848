// Leg settlement: pay, lateness, missed legs, strikes, the daily reset.
#include <algorithm>

#include <fmt/format.h>

#include "data.h"
#include "game.h"

namespace nw {

namespace {

void remove_value(std::vector<int>& v, int x) {
  std::erase(v, x);
}

}  // namespace

void Game::_complete_leg(Bus& bus) {
  Contract* c = contract_by_id(bus.job.cid);
  if (!c) return;
  const int li = bus.job.li;
  if (li < 0 || static_cast<size_t>(li) >= c->legs.size()) return;
  // A trip still on the road at midnight was set out for yesterday: the day's
  // fresh marks hold nothing of it, and today's leg of the same index is yet to
  // run. Such a trip is paid, but marks nothing.
  if (contains(c->doing, li)) {
    remove_value(c->doing, li);
    c->done.push_back(li);
  }

  const int late = bus.job.late;
  int64_t pay = c->pay;
  const Leg& leg = c->legs[static_cast<size_t>(li)];
  const std::string route = fmt::format("{}→{}", loc(leg.from).name, loc(leg.to).name);
  const int cid = c->id;

  if (late > LATE_OK) {
    pay = trunc_whole(static_cast<double>(pay) * 0.5);
    const ContractType* type = find_type(c->type);
    reputation = clamp_rep(reputation - (type ? type->late_rep : LATE_REP_LOSS));
    if (late > 30) c->strikes += 1;
    add_log(fmt::format("{} {} {}분 지각 +{}", bus_label(bus), route, late, fmt_money(pay)));
    c = contract_by_id(cid);  // a log receiver may have changed the lists
    if (c && c->complained != day) {
      c->complained = day;
      std::vector<DialogueLine> lines{line(
          c->client, "angry", fmt::format("버스가 {}분이나 늦었어요! 이러시면 곤란합니다.", late))};
      if (c->strikes >= 2)
        lines.push_back(line(c->client, "angry", "한 번만 더 이러면 계약 해지할 겁니다!"));
      _notify(lines);
    }
  } else {
    reputation = clamp_rep(reputation + 0.25);
    add_log(fmt::format("{} {} 운행 완료 +{}", bus_label(bus), route, fmt_money(pay)));
  }
  // What the day's result says and the bus earned is what was credited: at the
  // money's bound, less than the pay. today_income stays within MONEY_MAX and
  // a credit within PAY_MAX, so their sum stays inside 64 bits; a bus earns one
  // trip a minute at most.
  const int64_t paid = _post(Posting::income, pay);
  today_income = std::min(today_income + paid, MONEY_MAX);
  bus.earned_today += paid;
  _check_strikes(cid);
}

void Game::_check_missed() {
  const SchedulePin pin(*this);
  // Gather first, then settle: settling raises events, and the contract list
  // may change under them.
  std::vector<TodaySchedule::Slot> due;
  _schedule.overdue(
      minute - MISS_AFTER,
      [this](const TodaySchedule::Slot& s) {
        const Contract* c = _slot_contract(s);
        return !c || contains(c->done, s.li) || contains(c->missed, s.li);
      },
      due);
  if (due.empty()) return;
  std::sort(due.begin(), due.end(), [](const auto& a, const auto& b) {
    return a.pos != b.pos ? a.pos < b.pos : a.li < b.li;
  });

  for (const TodaySchedule::Slot& s : due) {
    Contract* c = _slot_contract(s);
    if (!c) continue;  // ended by its third strike in this check: its other legs are left alone
    if (c->marked(s.li)) continue;
    _miss_leg(*c, s.li);
  }
}

void Game::_miss_leg(Contract& contract, int li) {
  Contract* c = &contract;
  const int cid = c->id;
  c->missed.push_back(li);
  c->strikes += 1;
  reputation = clamp_rep(reputation - 5.0);
  _post(Posting::penalties, c->pay);
  const bool has_bus = c->bus_id >= 0;
  add_log(fmt::format("결행! {} ({}) 위약금 -{}", c->client.name,
                      has_bus ? "버스가 오지 않아서" : "배차된 버스가 없어서", fmt_money(c->pay)));
  c = contract_by_id(cid);  // a log receiver may have changed the lists
  if (c && c->complained != day) {
    c->complained = day;
    _notify({line(c->client, "angry",
                  fmt::format("{} 손님들이 한참 기다리다 돌아갔어요! 어떻게 된 겁니까?",
                              has_bus ? "버스가 안 와서" : "배차가 안 돼서"))});
  }
  _check_strikes(cid);
}

void Game::_check_strikes(int contract_id) {
  auto it = std::find_if(contracts.begin(), contracts.end(),
                         [contract_id](const Contract& c) { return c.id == contract_id; });
  if (it == contracts.end() || it->strikes < 3) return;
  const Contract c = std::move(*it);
  contracts.erase(it);
  _schedule_changed();
  reputation = clamp_rep(reputation - 5.0);
  const int64_t fine = 3 * c.pay;
  _post(Posting::fines, fine);
  add_log(fmt::format("계약 해지당함: {} 위약금 -{}", c.client.name, fmt_money(fine)));
  say.emit({line(c.client, "angry",
                 fmt::format("더는 못 참겠네요. 계약 해지하겠습니다! 위약금 {} 청구합니다.",
                             fmt_money(fine))),
            manager_line("sad", "사장님… 계약을 잃었어요. 배차 일정을 꼭 점검해 주세요.")});
  changed.emit();
}

void Game::_start_day() {
  for (Contract& c : contracts) {
    c.done.clear();
    c.missed.clear();
    c.doing.clear();
  }
}

}  // namespace nw
