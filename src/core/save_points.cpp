// When the company goes to disk and comes back: the start of a run (the saved
// company or a new one), the save after every change, and what the player is
// told when a save does not reach the disk or a saved company cannot be read.
#include <iostream>
#include <ostream>
#include <string>

#include <fmt/format.h>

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

bool Game::save_game() {
  if (save_path.empty()) return false;  // saving is off (tests)
  return _store_save(company_text(*this));
}

bool Game::load_game() {
  if (save_path.empty()) return false;
  const SaveRead file = save_files.read(save_path);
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

  static_cast<CompanyState&>(*this) = std::move(*loaded.company);
  _schedule_changed();  // a whole new list of contracts
  speed = 1;
  add_log("저장된 게임을 불러왔습니다.");
  return true;
}

}  // namespace nw
