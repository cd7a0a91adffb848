// When the company goes to disk and comes back: the start of a run (the saved
// company, one a cut-short save left, or a new one), the saves that follow
// every change at the pace of SavePace, and what the player is told when a
// save does not reach the disk or a saved company cannot be read.
#include <iostream>
#include <ostream>
#include <string>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "game.h"
#include "save_file.h"

namespace nw {

namespace {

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

LeftText left_text(const std::string& text) {
  if (read_company(text).company) return LeftText::company;
  return nlohmann::json::accept(text) ? LeftText::other : LeftText::torn;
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
  save_pace.begin();
  changed.connect([this] { _autosave(); });
  changed.emit();
}

void Game::_autosave() {
  if (!started) return;
  save_pace.note_change();
  if (!_in_minute) _save_when_due();  // inside one, the whole minute is saved after it
}

void Game::_save_when_due() {
  if (!save_pace.pending()) return;
  const bool at_once = save_pace.mode == SavePace::Mode::window && !clock_runs();
  if (at_once || save_pace.gap_passed()) save_game();
}

// The runner settles a thousand days a second: a write at each would cost
// more than the days themselves, and a kill there loses no player's play.
void Game::_save_at_day_end() {
  if (save_pace.mode == SavePace::Mode::window) {
    save_game();
  } else {
    save_pace.note_change();
  }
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

bool Game::save_game() {
  if (save_path.empty()) return false;  // saving is off (tests)
  const bool saved = _store_save(company_text(*this));
  save_pace.tried(saved);
  return saved;
}

bool Game::load_game() {
  if (save_path.empty()) return false;
  const SaveRead file = save_files.read(save_path, left_text);
  for (const std::string& kept : file.kept)
    std::cerr << "a whole text that is no company, left by a save cut short, was kept as " << kept
              << '\n';
  if (file.kind == SaveRead::missing) return false;
  if (file.kind == SaveRead::refused) {
    // Not a file the game wrote: it is neither read nor kept nor replaced.
    std::cerr << "save file " << save_path << " is left alone: " << file.why << '\n';
    return false;
  }

  LoadedCompany loaded;
  if (file.kind == SaveRead::found) {
    loaded = read_company(file.text);
  } else {
    loaded.fault = file.why;
  }
  for (const std::string& m : loaded.mends)
    std::cerr << "save file " << save_path << ": mended " << m << '\n';

  if (!loaded.company) {
    // A new game is about to take this path. Keep the old file beside it: one
    // bad byte must not cost the player the company.
    _set_aside(loaded.fault);
    return false;
  }

  std::string save_kept;
  if (file.save_unreadable) {
    std::string not_kept;
    save_kept = save_files.keep_unreadable(save_path, not_kept);
    std::cerr << "save file " << save_path << " is unreadable; "
              << (save_kept.empty() ? "it stays in place (" + not_kept + ")"
                                    : "kept it as " + save_kept)
              << '\n';
  }
  static_cast<CompanyState&>(*this) = std::move(*loaded.company);
  _schedule_changed();  // a whole new list of contracts
  speed = 1;
  add_log("저장된 게임을 불러왔습니다.");
  if (!file.temp.empty()) _tell_taken_up(file, save_kept);
  return true;
}

// A save cut short after its last byte: the company it was writing is the
// newest there is, and the game goes on from it.
void Game::_tell_taken_up(const SaveRead& file, const std::string& save_kept) {
  std::cerr << "save file " << save_path << ": went on from " << file.temp
            << ", the company of a save cut short\n";
  add_log("저장이 끝나기 직전에 멈췄던 기록을 이어서 불러왔습니다.");
  std::string text =
      "사장님, 지난번에는 저장을 마치기 직전에 게임이 멈췄어요. 끝까지 적어 둔 마지막 기록을 "
      "찾아서 그대로 이어 갈게요!";
  if (file.save_unreadable) {
    text += save_kept.empty()
                ? " 읽지 못한 예전 저장 파일은 옮길 수 없어서 그대로 두었어요."
                : " 읽지 못한 예전 저장 파일은 따로 보관해 두었어요: " + file_name(save_kept);
  }
  _notify({manager_line("happy", text)});
}

}  // namespace nw
