// Bringing the company to life: the start of a run, a new company and its
// opening talk, and the save after every change, with what the player is told
// when a save does not reach the disk.
#include <iostream>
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

std::string file_name(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The manager's words for why the company did not reach the disk.
std::string save_failure_text(SaveError error) {
  const char* why = "";
  switch (error) {
    case SaveError::no_space: why = "저장 공간이 가득 찼어요. "; break;
    case SaveError::not_allowed: why = "저장 폴더에 쓸 수 없어요. "; break;
    case SaveError::not_a_file: why = "저장 파일 자리에 파일이 아닌 것이 있어요. "; break;
    case SaveError::open_elsewhere: why = "다른 창에서 이 회사를 열고 있어요. "; break;
    case SaveError::unreadable_in_place:
      why = "읽지 못한 예전 기록을 옮겨 둘 수 없어서 덮어쓰지 않았어요. ";
      break;
    case SaveError::none:
    case SaveError::other: break;
  }
  return fmt::format("사장님, 회사 기록이 저장되지 않아요! {}저장할 때마다 다시 해 볼게요.", why);
}

}  // namespace

void Game::start() {
  if (!load_game()) {
    new_game();
    // The event log keeps where the unreadable company went, after the talk
    // that said it is gone.
    if (!save_files.last_kept.empty())
      add_log("읽지 못한 저장 파일을 보관했어요: " + file_name(save_files.last_kept));
  }
  started = true;
  changed.connect([this] { _autosave(); });
  changed.emit();
}

void Game::_autosave() {
  if (started) save_game();
}

// Every save point tries again, whatever failed before; the player hears once
// when saving stops working and once when it works again, not at every
// change in between.
bool Game::_store_save(const std::string& text) {
  const SaveWrite w = save_files.write(save_path, text);
  if (!w.kept.empty()) {
    std::cerr << "the unreadable save was kept as " << w.kept << '\n';
    _notify({manager_line("normal", "읽지 못했던 예전 기록은 따로 보관해 두었어요: " +
                                        file_name(w.kept))});
  }
  SaveFiles& f = save_files;
  if (w.ok()) {
    if (f.failing) {
      f.failing = false;
      f.last_error = SaveError::none;
      std::cerr << "saving to " << save_path << " works again\n";
      _notify({manager_line("happy", "사장님, 이제 다시 저장돼요. 회사 기록은 안전해요!")});
    }
    return true;
  }
  if (!f.failing || f.last_error != w.error) std::cerr << w.why << '\n';
  if (!f.failing) _notify({manager_line("surprised", save_failure_text(w.error))});
  f.failing = true;
  f.last_error = w.error;
  return false;
}

void Game::_set_aside(const std::string& why) {
  std::cerr << "save file " << save_path << " is unreadable (" << why << ")\n";
  std::string not_kept;
  const std::string kept = save_files.keep_unreadable(save_path, not_kept);
  if (!kept.empty()) {
    std::cerr << "kept it as " << kept << '\n';
    say.emit({manager_line("sad", "사장님, 저장된 회사 기록을 읽을 수 없었어요. 원래 파일은 "
                                  "지우지 않고 따로 보관해 두었어요: " +
                                      file_name(kept)),
              manager_line("normal", "새 회사로 다시 시작할게요.")});
    return;
  }
  std::cerr << "could not keep it aside (" << not_kept
            << "); it is not written over, and every save tries again to move it first\n";
  say.emit({manager_line("sad",
                         "사장님, 저장된 회사 기록을 읽을 수 없었어요. 그 파일은 지우지 않고 그대로 "
                         "둘게요. 옮겨 둘 수 있을 때까지 새 회사는 저장되지 않아요.")});
}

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
