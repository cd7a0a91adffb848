// Fleet, staff and districts: buying, selling and servicing buses; hiring,
// assigning, dismissing and talking to drivers; opening branch offices.
#include <algorithm>

#include <fmt/format.h>

#include "data.h"
#include "game.h"

namespace nw {

namespace {

// One leg with either end in the district is enough; an offer without legs touches nothing.
bool touches(const Contract& offer, std::string_view district) {
  return std::any_of(offer.legs.begin(), offer.legs.end(), [district](const Leg& l) {
    return loc(l.from).d == district || loc(l.to).d == district;
  });
}

}  // namespace

// Only asks and changes nothing, so a screen can call it freely. Money equal to the price is
// enough.
Outcome Game::can_buy_bus(std::string_view model) const {
  const BusModel* m = find_model(model);
  if (!m) return Outcome::refused(Refusal::no_such);
  if (money < m->price) return Outcome::refused(Refusal::money, "돈이 부족해요");
  return {};
}

// The pattern the operations here share: the matching can_ check runs first, and a refusal goes
// through `_refuse` before anything has changed. Past that line the lookups are known to succeed,
// so `m` is not tested for null again.
Outcome Game::buy_bus(std::string_view model) {
  if (Outcome no = can_buy_bus(model); !no) return _refuse(no);
  const BusModel* m = find_model(model);
  _post(Posting::purchases, m->price);
  buses.push_back(_make_bus(m->key));
  const std::string label = bus_label(buses.back());
  add_log(fmt::format("{} 구매 ({})", m->name, label));
  changed.emit();
  say.emit(
      {manager_line("happy", fmt::format("{} {} 들어왔어요! [차량] 탭에서 기사님을 배정해 주세요.",
                                         label, m->name))});
  return {};
}

Outcome Game::can_sell_bus(int bus_id) const {
  const Bus* b = bus_by_id(bus_id);
  if (!b) return Outcome::refused(Refusal::no_such, "그런 버스는 없어요");
  if (b->state != BusState::idle) {
    return Outcome::refused(Refusal::on_the_road, "운행 중인 버스는 팔 수 없어요");
  }
  return {};
}

Outcome Game::sell_bus(int bus_id) {
  if (Outcome no = can_sell_bus(bus_id); !no) return _refuse(no);
  const Bus* b = bus_by_id(bus_id);
  const BusModel* m = find_model(b->model);
  // Half the model's price, scaled by condition: a bus priced 80,000,000 at condition 75 brings
  // 30,000,000. A model the catalogue does not know brings 0.
  const int64_t price =
      m ? trunc_whole(static_cast<double>(m->price) * 0.5 * b->condition / 100.0) : 0;
  // Price and label are both taken while `b` still points at the bus; after the erase below it
  // must not be used.
  const std::string label = bus_label(*b);
  _post(Posting::sales, price);
  // The contracts stay but lose their bus, so none is left naming an id that is gone from the
  // fleet.
  for (Contract& c : contracts) {
    if (c.bus_id == bus_id) c.bus_id = -1;
  }
  std::erase_if(buses, [bus_id](const Bus& x) { return x.id == bus_id; });
  // The contracts' buses have just changed, so today's index is marked before `changed` lets
  // receivers read it.
  _schedule_changed();
  add_log(fmt::format("{} 매각 +{}", label, fmt_money(price)));
  changed.emit();
  return {};
}

// 15,000 won for each point of condition missing: at 82.5 that is 17.5 points, or 262,500.
int64_t Game::maintain_cost(const Bus& bus) const {
  return trunc_whole((100.0 - bus.condition) * 15000.0);
}

Outcome Game::can_maintain(int bus_id) const {
  const Bus* b = bus_by_id(bus_id);
  if (!b) return Outcome::refused(Refusal::no_such);
  const int64_t cost = maintain_cost(*b);
  // Truncation makes very slight wear free: at condition 99.99995 the cost is 0.75, cut to 0, and
  // there is nothing to do.
  if (cost <= 0) return Outcome::refused(Refusal::nothing_to_do);  // as good as new
  if (money < cost) return Outcome::refused(Refusal::money, "돈이 부족해요");
  return {};
}

Outcome Game::maintain(int bus_id) {
  if (Outcome no = can_maintain(bus_id); !no) return _refuse(no);
  Bus* b = bus_by_id(bus_id);
  // Worked out before the condition is restored; afterwards it would come to 0.
  const int64_t cost = maintain_cost(*b);
  _post(Posting::maintenance, cost);
  b->condition = 100.0;
  add_log(fmt::format("{} 정비 -{}", bus_label(*b), fmt_money(cost)));
  changed.emit();
  return {};
}

Outcome Game::can_assign_driver(int bus_id, int driver_id) const {
  const Bus* b = bus_by_id(bus_id);
  if (!b) return Outcome::refused(Refusal::no_such);
  // A negative id asks for the bus to stand without a driver, so there is no driver to look up.
  if (driver_id < 0) return {};
  // A bus never carries a driver the company does not employ: the saved
  // company would no longer load.
  if (!driver_by_id(driver_id)) return Outcome::refused(Refusal::no_such);
  const Bus* other = bus_of_driver(driver_id);
  // The driver would be taken off the other bus, so that one has to be idle. Naming the driver
  // this bus already has is no obstacle.
  if (other && other->id != b->id && other->state != BusState::idle) {
    return Outcome::refused(Refusal::on_the_road, "그 기사님은 지금 운행 중이에요");
  }
  return {};
}

Outcome Game::assign_driver(int bus_id, int driver_id) {
  if (Outcome no = can_assign_driver(bus_id, driver_id); !no) return _refuse(no);
  Bus* b = bus_by_id(bus_id);
  if (driver_id >= 0) {
    Bus* other = bus_of_driver(driver_id);
    // A driver sits on one bus at a time, so the old bus lets go before the new one takes over.
    if (other && other->id != b->id) other->driver_id = -1;
  } else {
    // Every negative id is stored as the one value that means none.
    driver_id = -1;
  }
  b->driver_id = driver_id;
  changed.emit();
  return {};
}

int64_t Game::hire_fee(const Driver& driver) const {
  // A salary is at most SALARY_MAX: five of them stay below a million won.
  return 5 * driver.salary;
}

Outcome Game::can_hire(int candidate_id) const {
  const auto it = std::find_if(candidates.begin(), candidates.end(),
                               [candidate_id](const Driver& d) { return d.id == candidate_id; });
  if (it == candidates.end()) return Outcome::refused(Refusal::no_such);
  if (money < hire_fee(*it)) return Outcome::refused(Refusal::money, "채용비가 부족해요");
  return {};
}

Outcome Game::hire(int candidate_id) {
  if (Outcome no = can_hire(candidate_id); !no) return _refuse(no);
  auto it = std::find_if(candidates.begin(), candidates.end(),
                         [candidate_id](const Driver& d) { return d.id == candidate_id; });
  // The fee is read from the candidate's salary, so it is posted before the record is moved away.
  _post(Posting::hiring, hire_fee(*it));
  drivers.push_back(std::move(*it));
  candidates.erase(it);
  // A copy, because a receiver of `changed` may hire or dismiss, and a reference into `drivers`
  // could then dangle.
  const Driver hired = drivers.back();
  add_log(fmt::format("기사 채용: {}", hired.name));
  changed.emit();
  say.emit({line(hired, "happy", fmt::format("{}입니다! 열심히 하겠습니다, 사장님!", hired.name))});
  return {};
}

Outcome Game::can_fire(int driver_id) const {
  if (!driver_by_id(driver_id)) return Outcome::refused(Refusal::no_such);
  const Bus* b = bus_of_driver(driver_id);
  if (b && b->state != BusState::idle) {
    return Outcome::refused(Refusal::on_the_road, "운행 중에는 해고할 수 없어요");
  }
  return {};
}

Outcome Game::fire(int driver_id) {
  if (Outcome no = can_fire(driver_id); !no) return _refuse(no);
  auto it = std::find_if(drivers.begin(), drivers.end(),
                         [driver_id](const Driver& d) { return d.id == driver_id; });
  // The bus lets go first, so it never names a driver who is no longer employed.
  if (Bus* b = bus_of_driver(driver_id)) b->driver_id = -1;
  // Moved out of the list because the log and the farewell still need the name after the erase.
  const Driver gone = std::move(*it);
  drivers.erase(it);
  add_log(fmt::format("기사 퇴사: {}", gone.name));
  changed.emit();
  say.emit({line(gone, "sad", "그동안 감사했습니다…")});
  return {};
}

bool Game::is_tired(const Driver& driver) const {
  return driver.fatigue >= TIRED_FROM;
}

Outcome Game::can_driver_talk(int driver_id) const {
  if (!driver_by_id(driver_id)) return Outcome::refused(Refusal::no_such);
  return {};
}

// The first thing that applies is said: worn out, no bus, no trips today, a bus in poor condition,
// else small talk. The test for no bus has to stand before the two that read `*b`.
Outcome Game::driver_talk(int driver_id) {
  if (Outcome no = can_driver_talk(driver_id); !no) return _refuse(no);
  const Driver* d = driver_by_id(driver_id);
  const Bus* b = bus_of_driver(driver_id);
  DialogueLine said;
  if (is_tired(*d)) {
    said = line(*d, "tired", "사장님… 요즘 너무 피곤해요. 일정 좀 줄여 주시면 안 될까요?");
  } else if (!b) {
    said = line(*d, "normal", "저 오늘은 맡은 차가 없네요. 차 생기면 불러 주세요!");
  } else if (legs_for(*b, day).empty()) {
    said = line(*d, "normal", "오늘은 일정이 없어서 세차나 하고 있겠습니다.");
  } else if (b->condition < 50) {
    said = line(*d, "angry",
                fmt::format("{} 상태가 안 좋아요. 정비 좀 받게 해 주세요!", bus_label(*b)));
  } else {
    static const std::vector<std::pair<std::string_view, std::string_view>> chat{
        {"happy", "오늘도 안전운행 하겠습니다!"},
        {"happy", "손님들이 친절하다고 칭찬하시더라고요, 하하."},
        {"normal", "출근길이 막히니 조금 일찍 나가는 게 좋겠어요."},
    };
    const auto& [expr, text] = _pick(chat);
    said = line(*d, std::string(expr), std::string(text));
  }
  say.emit({said});
  return {};
}

// Candidates not hired are dropped, so `can_hire` answers an id from the old list with no_such.
void Game::_refresh_candidates() {
  candidates.clear();
  for (int i = 0; i < 3; ++i) candidates.push_back(_make_driver(rng.range(1, 5)));
}

Outcome Game::can_unlock_district(std::string_view district) const {
  const District* d = find_district(district);
  if (!d) return Outcome::refused(Refusal::no_such);
  if (is_unlocked(d->key)) return Outcome::refused(Refusal::already_open, "이미 열린 구역이에요");
  // The reputation shown is truncated, so 39.9 against a needed 40 reads as 39 and not as a
  // puzzling 40.
  if (reputation < d->rep) {
    return Outcome::refused(Refusal::reputation, fmt::format("평판 {} 이상이 필요해요 (지금 {})",
                                                             d->rep, trunc_whole(reputation)));
  }
  if (money < d->cost) {
    return Outcome::refused(Refusal::money,
                            fmt::format("개설비 {}이 필요해요", fmt_money(d->cost)));
  }
  return {};
}

// An unknown district gives an empty text too, so whether opening is possible is for
// `can_unlock_district` to say.
std::string Game::unlock_block_reason(std::string_view district) const {
  return can_unlock_district(district).text;
}

Outcome Game::unlock_district(std::string_view district) {
  if (Outcome no = can_unlock_district(district); !no) return _refuse(no);
  const District* d = find_district(district);
  _post(Posting::branches, d->cost);
  // Added before the offers below are drawn, so that the draws already find the district open.
  unlocked.emplace_back(d->key);
  add_log(fmt::format("{} 영업소 개설 -{}", d->name, fmt_money(d->cost)));

  // Two offers to show the new district has work, where the draws allow it.
  for (int pass = 0; pass < 2; ++pass) {
    // Each pass keeps the first of up to ten draws that touches the district and discards the
    // others. If none does, the pass adds nothing, so zero to two offers come of it.
    for (int tries = 0; tries < 10; ++tries) {
      Contract o = _make_offer(_pick(available_types()));
      if (touches(o, d->key)) {
        offers.push_back(std::move(o));
        break;
      }
    }
  }
  // Raised once the offers are in, so receivers see the open district and its work together.
  changed.emit();
  say.emit(
      {manager_line("happy",
                    fmt::format("{} 영업소를 열었어요! 이 구역에서도 일감이 들어와요.", d->name)),
       manager_line("normal",
                    "버스는 일이 끝나면 가장 가까운 영업소로 돌아가요. 지도는 손가락으로 끌어서 "
                    "움직이고, 두 손가락으로 확대할 수 있어요.")});
  return {};
}

}  // namespace nw
