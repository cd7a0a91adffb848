// A new company and its opening talk.
#include <ostream>

#include <fmt/format.h>

#include "game.h"

namespace nw {

namespace {

// The first driver of every company is always the same man.
Face starting_driver_face() {
  Face f;
  f.female = false;
  f.role = "driver";
  f.skin = "#eec5a0";
  f.hair = "#1e1a18";
  f.hair_style = 0;
  f.glasses = false;
  f.mustache = true;
  f.shirt = "#455a64";
  return f;
}

// Small enough for the one mid-size bus of the opening (29 seats).
constexpr int OPENING_PAX_MAX = 25;

}  // namespace

void Game::new_game() {
  static_cast<CompanyState&>(*this) = CompanyState{};
  money = STARTING_MONEY;
  ledger.opening = money;  // the books open with the company
  speed = 0;
  _schedule_changed();  // a whole new list of contracts

  buses.push_back(_make_bus("mid"));
  Driver first = _make_driver(3);
  first.name = "zod";
  first.face = starting_driver_face();
  drivers.push_back(first);
  buses.back().driver_id = first.id;

  for (const char* type : {"commute", "academy", "commute"}) {
    Contract offer = _make_offer(type);
    while (offer.pax > OPENING_PAX_MAX) offer = _make_offer(type);
    offers.push_back(std::move(offer));
  }
  _refresh_candidates();
  add_log("누리바퀴 개업!");
  *out << "NEW_GAME\n" << std::flush;
  _start_day();
  changed.emit();

  say.emit({
      manager_line("happy",
                   fmt::format("사장님, 누리바퀴 개업을 축하드려요! 저는 배차를 맡은 {}이에요.",
                               manager.name)),
      manager_line("normal", "지금 우리 회사에는 중형버스 한 대와 기사님 한 분이 있어요."),
      line(first, "happy",
           fmt::format("안녕하세요, 사장님! 기사 {}입니다. 운전은 저한테 믿고 맡겨 주세요!",
                       first.name)),
      manager_line(
          "normal",
          "[계약] 탭에서 일감을 받으면 버스가 배차되고, 기사님이 시간에 맞춰 알아서 운행해요."),
      manager_line("normal",
                   "버스 한 대가 계약을 여러 건 맡을 수도 있어요. 다만 시간이 겹치면 늦게 되고, "
                   "지각하면 평판이 떨어져요."),
      manager_line("happy", "평판이 오르면 등하교, 행사, 동호회처럼 더 큰 일감도 들어와요!"),
      manager_line(
          "normal",
          "먼저 ① 아래쪽 [계약] 탭을 누르고, ② 제안 카드의 [계약하기] 버튼을 눌러 보세요."),
      manager_line("happy",
                   "③ 지금은 시간이 멈춰 있어요. 계약을 받은 뒤 위쪽 [1배] 버튼을 누르면 하루가 "
                   "시작돼요. 막히면 언제든 [?] 버튼을 눌러 주세요!"),
  });

  save_game();
}

}  // namespace nw
