// The bus cycle: drivers run their own timetables minute by minute.
#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "data.h"
#include "game.h"

namespace nw {

namespace {

// The whole job is reset with the state, so nothing of the last trip is carried into the next one.
void make_idle(Bus& b) {
  b.state = BusState::idle;
  b.job = Job{};
}

// Gives null when the index is outside the contract's legs; callers take that as the trip being
// gone and set the bus idle.
const Leg* leg_of(const Contract& c, int li) {
  if (li < 0 || static_cast<size_t>(li) >= c.legs.size()) return nullptr;
  return &c.legs[static_cast<size_t>(li)];
}

}  // namespace

// Runs one bus for one minute. Each state returns by itself, so a change made here is mostly acted
// on in the next minute.
void Game::_step_bus(Bus& b) {
  switch (b.state) {
    case BusState::idle: {
      // Most buses of a company wait most minutes: they are told apart by
      // their timetable alone, before the driver is looked up.
      if (b.driver_id < 0) return;
      const TodaySchedule::Slot* next = _next_slot(b);
      const Leg* leg = next ? &_slot_contract(*next)->legs[static_cast<size_t>(next->li)] : nullptr;
      if (leg) {
        // With a leg at 480 and 20 minutes to drive, the bus stays put until minute 460 less
        // SET_OUT_EARLY.
        const int eta = est_minutes(b.loc, leg->from);
        if (minute < leg->time - eta - SET_OUT_EARLY) return;  // waits where it stands
      } else if (is_depot(b.loc)) {
        return;
      }
      if (!driver_of(b)) return;
      if (leg) {
        const int cid = next->cid, li = next->li;
        if (Contract* c = contract_by_id(cid)) c->doing.push_back(li);
        b.job = Job::for_leg(cid, li);
        if (b.loc == leg->from) {
          // _arrive copies the target into the bus's place, so it must be set even when there is
          // nothing to drive.
          b.target = leg->from;
          _arrive(b);
        } else {
          _start_move(b, leg->from);
        }
      } else {
        b.job = Job::return_trip();
        _start_move(b, nearest_depot(b.loc));
      }
      return;
    }
    case BusState::move: _advance(b, driver_of(b)); return;
    case BusState::board: {
      if (minute < b.wait_until) return;
      const Contract* c = contract_by_id(b.job.cid);
      const Leg* leg = c ? leg_of(*c, b.job.li) : nullptr;
      if (!leg) {
        make_idle(b);
        return;
      }
      b.job.phase = Phase::service;
      _start_move(b, leg->to);
      // The chance grows with wear: none at condition 100, 10% at 70 and a third at 0.
      if (rng.real() < (100.0 - b.condition) / 300.0) {
        // Set after _start_move, which has already laid out the route and set the state to move;
        // once repaired, the bus simply carries on along it.
        b.state = BusState::broken;
        b.wait_until = minute + 30;
        add_log(fmt::format("{} 고장! 30분 지연", bus_label(b)));
        if (const Driver* dr = driver_of(b)) {
          _notify({line(
              *dr, "surprised",
              fmt::format("사장님! {} 엔진에서 이상한 소리가… 잠깐 세웠습니다! 정비 좀 해 주세요!",
                          bus_label(b)))});
        }
      }
      return;
    }
    case BusState::broken:
      if (minute >= b.wait_until) b.state = BusState::move;
      return;
  }
}

// The route runs along x first, then y: from (3, 17) to (10, 10) it turns at (10, 17). The bus's
// place stays the origin until _arrive, so the access minutes before the trip are read from it.
void Game::_start_move(Bus& b, const std::string& to) {
  const Point p = b.pos;
  const Point t = loc_pos(to);
  b.wps.clear();
  if (p.x != t.x) b.wps.push_back({t.x, p.y});
  b.wps.push_back(t);
  b.pre = loc(b.loc).extra;
  b.post = loc(to).extra;
  b.target = to;
  b.state = BusState::move;
}

// The factors multiply: a tired driver in the rush hours (7:30 to 9:00, 17:30 to 19:00) makes
// 0.595 of the usual speed.
double Game::_speed_now(const Driver& d) const {
  double s = BASE_SPEED * (0.9 + 0.04 * d.skill);
  if (d.fatigue >= 80) s *= 0.85;
  if ((minute >= 450 && minute < 540) || (minute >= 1050 && minute < 1140)) s *= 0.7;
  return s;
}

// Each call spends its minute on one stage: access before the trip, driving, access after it, then
// arrival. Without a driver the bus stands still.
void Game::_advance(Bus& b, Driver* d) {
  if (!d) return;
  d->fatigue = std::min(100.0, d->fatigue + 0.1);
  if (b.pre > 0) {
    b.pre -= 1;
    b.km_today += 1.3;
    return;
  }
  if (!b.wps.empty()) {
    double step = _speed_now(*d);
    b.km_today += step;
    b.condition = std::max(0.0, b.condition - step * 0.05);
    size_t reached = 0;
    // What is left of the step carries past a waypoint: with 0.5 to go and a corner 0.2 away, 0.3
    // is driven beyond it. The division below is safe from zero, since there the distance exceeds
    // a positive step.
    while (step > 0 && reached < b.wps.size()) {
      const Point w = b.wps[reached];
      const double dist = std::hypot(w.x - b.pos.x, w.y - b.pos.y);
      if (dist <= step) {
        b.pos = w;
        step -= dist;
        ++reached;
      } else {
        b.pos.x += (w.x - b.pos.x) / dist * step;
        b.pos.y += (w.y - b.pos.y) / dist * step;
        step = 0;
      }
    }
    b.wps.erase(b.wps.begin(), b.wps.begin() + static_cast<std::ptrdiff_t>(reached));
    return;
  }
  if (b.post > 0) {
    b.post -= 1;
    b.km_today += 1.3;
    return;
  }
  _arrive(b);
}

void Game::_arrive(Bus& b) {
  b.loc = b.target;
  switch (b.job.phase) {
    case Phase::pickup: {
      const Contract* c = contract_by_id(b.job.cid);
      const Leg* leg = c ? leg_of(*c, b.job.li) : nullptr;
      if (!leg) {
        make_idle(b);
        return;
      }
      // Coming at 470 for a leg at 480 counts as 0 late and boarding is timed from 480; coming at
      // 485 is 5 late and it is timed from 485.
      b.job.late = std::max(0, minute - leg->time);
      b.state = BusState::board;
      b.wait_until = std::max(minute, leg->time) + BOARD_MIN;
      return;
    }
    case Phase::service:
      // The leg is settled before make_idle wipes the job that names it.
      _complete_leg(b);
      make_idle(b);
      return;
    case Phase::none:
    case Phase::ret: make_idle(b); return;
  }
}

std::string Game::bus_status_text(const Bus& b) const {
  const Driver* d = driver_of(b);
  std::string part;
  switch (b.state) {
    case BusState::idle: part = fmt::format("{} 대기", loc(b.loc).name); break;
    case BusState::move:
      if (b.job.phase == Phase::service) {
        part = fmt::format("운행 중 → {}", loc(b.target).name);
      } else if (b.job.phase == Phase::pickup) {
        part = fmt::format("배차지로 이동 → {}", loc(b.target).name);
      } else {
        part = "차고지로 복귀 중";
      }
      break;
    case BusState::board: part = fmt::format("{} 승하차 중", loc(b.loc).name); break;
    case BusState::broken:
      part = fmt::format("고장! 수리 중 ({}까지)", fmt_time(b.wait_until));
      break;
  }
  return fmt::format("{} · {} · {}", bus_label(b), d ? d->name : std::string("기사 없음"), part);
}

}  // namespace nw
