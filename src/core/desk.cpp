// The contract desk: offers become contracts and are dispatched to the best
// bus; contracts move between buses or leave the books with a penalty.
#include <algorithm>
#include <array>
#include <climits>

#include <fmt/format.h>

#include "data.h"
#include "game.h"

namespace nw {

namespace {

int earliest_time(const Contract& c) {
  int t = INT_MAX;
  for (const Leg& l : c.legs) t = std::min(t, l.time);
  return t;
}

bool runs_on_weekday(const Contract& c, int d) {
  return contains(c.days, weekday(d));
}

// A recurring contract's term from the moment it is accepted; a one-day one
// keeps its day.
void fix_term(const Game& g, Contract& c) {
  if (c.date != 0) return;
  c.start = g.start_if_accepted(c);
  c.end = std::max(c.end, c.start + Game::MIN_TERM_DAYS - 1);
}

}  // namespace

std::optional<Clash> Game::first_clash(const Bus& bus) const {
  for (int d = day; d <= day + 6; ++d) {
    const std::vector<TimetableEntry> legs = legs_for(bus, d);
    for (size_t i = 0; i + 1 < legs.size(); ++i) {
      const TimetableEntry& a = legs[i];
      const TimetableEntry& n = legs[i + 1];
      const int late = lateness_after(a, n);
      if (clashes(late)) return Clash{d, a.time, n.time, late};
    }
  }
  return std::nullopt;
}

BusFit Game::bus_fit(const Bus& bus, const Contract& c) const {
  if (!seats_everyone(bus, c)) return {BusFit::too_small, {}};
  if (bus.driver_id < 0) return {BusFit::no_driver, {}};
  if (std::optional<Clash> clash = clash_if_added(bus, c)) return {BusFit::clash, clash};
  return {};
}

std::optional<Clash> Game::clash_if_added(const Bus& bus, const Contract& c) const {
  std::vector<const Contract*> on_bus;
  for (const Contract& k : contracts) {
    if (k.bus_id == bus.id) on_bus.push_back(&k);
  }
  return clash_if_added(on_bus, c, ClashScan{c.start, c.end});
}

std::optional<Clash> Game::clash_if_added(std::span<const Contract* const> on_bus,
                                          const Contract& c, const ClashScan& scan) const {
  struct Stop {
    Trip trip;
    bool added;  // one of c's legs
  };
  // A bus's week repeats until one of the contracts starts or ends: between
  // two such days the first seven hold the first clash, however long the
  // terms run.
  std::vector<int> turns{scan.from_day};
  auto turn = [&](int d) {
    if (d > scan.from_day && d <= scan.to_day) turns.push_back(d);
  };
  for (const Contract* k : on_bus) {
    turn(k->start);
    turn(k->end + 1);
  }
  turn(c.start);
  turn(c.end + 1);
  std::sort(turns.begin(), turns.end());
  turns.erase(std::unique(turns.begin(), turns.end()), turns.end());
  std::vector<int> days;
  for (size_t t = 0; t < turns.size(); ++t) {
    const int until = t + 1 < turns.size() ? turns[t + 1] - 1 : scan.to_day;
    for (int d = turns[t]; d <= std::min(until, turns[t] + 6); ++d) days.push_back(d);
  }

  std::vector<Stop> stops;
  for (int d : days) {
    if (!runs_on(c, d)) continue;
    stops.clear();
    for (const Contract* k : on_bus) {
      if (k->id == c.id || !runs_on(*k, d)) continue;
      for (const Leg& l : k->legs) stops.push_back({l, false});
    }
    for (const Leg& l : c.legs) stops.push_back({l, true});
    // As in the bus's timetable: trips at one minute keep gathering order, and
    // the contract being added comes last in it.
    std::stable_sort(stops.begin(), stops.end(),
                     [](const Stop& a, const Stop& b) { return a.trip.time < b.trip.time; });
    for (size_t i = 0; i + 1 < stops.size(); ++i) {
      const Stop& a = stops[i];
      const Stop& n = stops[i + 1];
      if (scan.added_pairs_only && !a.added && !n.added) continue;
      const int late = lateness_after(a.trip, n.trip);
      if (clashes(late, scan.slack)) return Clash{d, a.trip.time, n.trip.time, late};
    }
  }
  return std::nullopt;
}

std::string Game::conflict_text(const Bus& bus) const {
  const std::optional<Clash> clash = first_clash(bus);
  if (!clash) return {};
  const int d = clash->day;
  const std::string word = d == day ? std::string("오늘") : fmt::format("{}일차", d);
  return fmt::format("{}({}) {} 운행 끝나고 {} 출발에 못 맞춰요 (약 {}분 지각)", word,
                     weekday_name(d), fmt_time(clash->time), fmt_time(clash->next_time),
                     clash->late);
}

bool Game::too_late_today(int time) const {
  return time < minute + ACCEPT_LEAD;
}

bool Game::offer_lapsed(const Contract& offer) const {
  if (offer.date <= 0) return false;
  return offer.date < day ||
         (offer.date == day && (offer.legs.empty() || too_late_today(offer.legs.front().time)));
}

int Game::start_if_accepted(const Contract& offer) const {
  if (offer.date > 0) return offer.date;
  // Today only while the driver still has time to get to the first pickup.
  if (runs_on_weekday(offer, day) && !offer.legs.empty() && !too_late_today(earliest_time(offer))) {
    return day;
  }
  return std::max(offer.start, day + 1);
}

Contract Game::as_accepted(const Contract& offer) const {
  Contract c = offer;
  fix_term(*this, c);
  return c;
}

Outcome Game::can_accept_offer(int offer_id) const {
  const Contract* o = offer_by_id(offer_id);
  if (!o) return Outcome::refused(Refusal::no_such);
  if (reputation < o->min_rep) {
    return Outcome::refused(Refusal::reputation,
                            fmt::format("평판 {} 이상이 필요해요", o->min_rep));
  }
  if (offer_lapsed(*o)) return Outcome::refused(Refusal::lapsed, "이미 지난 일정이에요");
  return {};
}

Outcome Game::accept_offer(int offer_id) {
  if (Outcome no = can_accept_offer(offer_id); !no) {
    _refuse(no);
    // Work that can no longer be served leaves the desk with its refusal.
    if (no.refusal == Refusal::lapsed) {
      std::erase_if(offers, [offer_id](const Contract& o) { return o.id == offer_id; });
      changed.emit();
    }
    return no;
  }

  auto it = std::find_if(offers.begin(), offers.end(),
                         [offer_id](const Contract& o) { return o.id == offer_id; });
  Contract c = std::move(*it);
  offers.erase(it);
  fix_term(*this, c);
  contracts.push_back(std::move(c));
  const size_t ci = contracts.size() - 1;

  // Dispatch: no clash first, then a bus with a driver, then the smallest bus
  // that seats everyone, then the one with the least work. Ties keep fleet order.
  int best_id = -1;
  std::array<int, 4> best_score{};
  for (const Bus& b : buses) {
    if (!seats_everyone(b, contracts[ci])) continue;
    contracts[ci].bus_id = b.id;
    const int load = static_cast<int>(std::count_if(
        contracts.begin(), contracts.end(), [&b](const Contract& k) { return k.bus_id == b.id; }));
    const std::array<int, 4> score{conflict_text(b).empty() ? 0 : 1, driver_of(b) ? 0 : 1, seats(b),
                                   load};
    if (best_id < 0 || score < best_score) {
      best_id = b.id;
      best_score = score;
    }
  }
  contracts[ci].bus_id = -1;
  if (Bus* b = bus_by_id(best_id)) {
    contracts[ci].bus_id = best_id;
    _cancel_job_if_needed(*b);
  }

  // Everything the lines say is taken now: receivers of the events below may
  // change the lists.
  const Contract accepted = contracts[ci];
  // The weekdays repeat: a contract that runs at all runs in its first week.
  int first = accepted.start;
  const int last = std::min(accepted.end, accepted.start + 6);
  while (!runs_on(accepted, first) && first <= last) ++first;
  std::string bus_line_expr;
  std::string bus_line;
  if (const Bus* b = bus_by_id(best_id)) {
    const std::string clash = conflict_text(*b);
    if (!clash.empty()) {
      bus_line_expr = "surprised";
      bus_line = fmt::format("사장님, {}에 배차했는데… {}", bus_label(*b), clash);
    } else {
      bus_line_expr = "normal";
      bus_line = fmt::format("{}에 배차해 뒀어요. [계약] 탭에서 바꿀 수 있어요.", bus_label(*b));
    }
  } else {
    bus_line_expr = "sad";
    bus_line =
        fmt::format("좌석 {}석 이상인 버스가 없어요. 큰 버스를 사서 배차해 주세요!", accepted.pax);
  }

  add_log(fmt::format("계약 체결: {}", accepted.client.name));
  _schedule_changed();
  changed.emit();
  say.emit({line(accepted.client, "happy", _accept_line(accepted)),
            manager_line("normal",
                         fmt::format("첫 운행은 {}이에요. 시간이 되면 기사님이 알아서 출발해요.",
                                     when_text(first, earliest_time(accepted)))),
            manager_line(std::move(bus_line_expr), std::move(bus_line))});
  return {};
}

std::string Game::_accept_line(const Contract& c) const {
  const ContractType* t = find_type(c.type);
  return t ? std::string(t->accept_line) : std::string();
}

bool Game::_ran_today(const Contract& c) const {
  return !c.done.empty() || !c.missed.empty() || !c.doing.empty();
}

Penalty Game::cancel_penalty(const Contract& c) const {
  const bool begun = day > c.start || (day == c.start && _ran_today(c));
  if (!begun) return {0, 1.0};
  return {2 * c.pay, 3.0};
}

Outcome Game::can_cancel_contract(int contract_id) const {
  if (!contract_by_id(contract_id)) return Outcome::refused(Refusal::no_such);
  return {};
}

Outcome Game::cancel_contract(int contract_id) {
  if (Outcome no = can_cancel_contract(contract_id); !no) return _refuse(no);
  auto it = std::find_if(contracts.begin(), contracts.end(),
                         [contract_id](const Contract& c) { return c.id == contract_id; });
  const Penalty pen = cancel_penalty(*it);
  const Contract gone = std::move(*it);
  contracts.erase(it);
  _post(Posting::fines, pen.fine);
  reputation = clamp_rep(reputation - pen.rep);

  for (Bus& b : buses) {
    if (b.job.has_cid() && b.job.cid == contract_id) _cancel_job_if_needed(b);
  }

  const std::string fine_text = pen.fine > 0 ? fmt::format(" 위약금 -{}", fmt_money(pen.fine)) : "";
  add_log(fmt::format("계약 해지: {}{}", gone.client.name, fine_text));
  _schedule_changed();
  changed.emit();
  if (pen.fine > 0) {
    _notify(
        {line(gone.client, "angry",
              fmt::format("중간에 그만두시다니요… 위약금 {} 받겠습니다.", fmt_money(pen.fine)))});
  } else {
    _notify({line(gone.client, "sad", "아쉽네요. 다음에 기회가 되면 또 부탁드릴게요.")});
  }
  return {};
}

Outcome Game::can_decline_offer(int offer_id) const {
  if (!offer_by_id(offer_id)) return Outcome::refused(Refusal::no_such);
  return {};
}

Outcome Game::decline_offer(int offer_id) {
  const Outcome result = can_decline_offer(offer_id);
  if (result) {
    offers.erase(std::find_if(offers.begin(), offers.end(),
                              [offer_id](const Contract& o) { return o.id == offer_id; }));
  } else {
    _refuse(result);
  }
  changed.emit();  // declining an offer already gone says so too
  return result;
}

Outcome Game::can_assign_bus(int contract_id, int bus_id) const {
  if (!contract_by_id(contract_id)) return Outcome::refused(Refusal::no_such);
  // A contract never points at a bus the company does not have: the saved
  // company would no longer load.
  if (bus_id >= 0 && !bus_by_id(bus_id)) return Outcome::refused(Refusal::no_such);
  return {};
}

Outcome Game::assign_bus(int contract_id, int bus_id) {
  if (Outcome no = can_assign_bus(contract_id, bus_id); !no) return _refuse(no);
  Contract* c = contract_by_id(contract_id);
  if (bus_id < 0) bus_id = -1;
  const int previous = c->bus_id;
  c->bus_id = bus_id;
  _schedule_changed();
  if (Bus* old = bus_by_id(previous)) _cancel_job_if_needed(*old);
  changed.emit();
  if (const Bus* b = bus_by_id(bus_id)) {
    const std::string clash = conflict_text(*b);
    if (!clash.empty()) {
      say.emit(
          {manager_line("surprised", fmt::format("{} 일정이 겹쳐요! {}", bus_label(*b), clash))});
    }
  }
  return {};
}

void Game::_cancel_job_if_needed(Bus& bus) {
  if (!bus.job.has_cid() || bus.job.phase == Phase::service) return;
  Contract* c = contract_by_id(bus.job.cid);
  if (c && c->bus_id == bus.id) return;
  if (c) std::erase(c->doing, bus.job.li);
  bus.job = Job::return_trip();
  // Standing still, it simply stops; on the road it drives on to where it was
  // heading and becomes idle there.
  if (bus.state == BusState::board || bus.state == BusState::idle) {
    bus.state = BusState::idle;
    bus.job = Job{};
  }
}

}  // namespace nw
