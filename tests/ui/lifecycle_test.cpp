// The game's window through its life: what its start loads, the clock out of
// sight and in another window's shadow, what the player is told about the
// save, a second start on a company already open, and the built game asked to
// stop by a signal.
#include "game.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <QApplication>
#include <QVBoxLayout>
#include <QTest>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "basic/label.h"
#include "basic/overlay_dialog.h"
#include "basic/panel.h"
#include "basic/theme.h"
#include "common/ui_text.h"
#include "company.h"
#include "data.h"
#include "dialogue/dialogue_box.h"
#include "disk_faults.h"
#include "launch.h"
#include "open_elsewhere.h"
#include "pages/map_side.h"
#include "scratch.h"
#include "scratch_dir.h"
#include "shell/main_screen.h"
#include "shell/notice_stack.h"
#include "update/update_checker.h"

using nw::Game;
using nw::ui::Label;
using nw::ui::MainScreen;

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

std::set<std::string> names_in(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

// A company saved in a scratch folder before the game starts on it.
void save_company(const std::string& path) {
  nw::test::Company c;
  c.bus_with_driver();
  c.g.money = 5000;
  c.g.save_path = path;
  EXPECT_TRUE(c.g.save_game());
}

// The game's window as the game opens it, over a save in a scratch folder.
struct Window {
  explicit Window(const std::function<void(const std::string&)>& before = save_company) {
    if (before) before(path());
    game = std::make_unique<Game>(path());
    game->save_path = path();
    game->out = &out;
    game->rng.seed(3);
    widget = nw::app::open_company(*game);
    widget->resize(540, 960);
    widget->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(widget.get()));
  }
  std::string path() const { return dir.file("save.json"); }
  MainScreen* screen() const { return dynamic_cast<MainScreen*>(widget.get()); }
  // Starts the frames on a clock the test moves (`now`, in nanoseconds).
  MainScreen& frames_on_test_clock() {
    MainScreen& w = *screen();
    w.frames.clock_ns = [this] { return now; };
    w.frames.start();
    return w;
  }
  int64_t saved_money() const { return json::parse(nw::test::read_text(path()))["money"]; }

  nw::test::ScratchDir dir;
  std::ostringstream out;
  std::unique_ptr<Game> game;
  std::unique_ptr<QWidget> widget;
  qint64 now = 1'000'000'000;
};

QStringList card_texts(const MainScreen& w) {
  QStringList texts;
  for (nw::ui::Panel* card : w.notices->cards()) {
    for (Label* l : card->findChildren<Label*>()) texts.push_back(l->text());
  }
  return texts;
}

// ---- the clock and the window ----

TEST(DesktopLifecycle, LosingTheFocusSavesAndTheCompanyRunsOn) {
  ASSERT_FALSE(MainScreen::IS_PHONE);
  Window win;
  MainScreen& w = win.frames_on_test_clock();
  win.game->money = 777;
  w.on_application_state(Qt::ApplicationInactive);
  EXPECT_EQ(win.saved_money(), 777);
  EXPECT_TRUE(w.frames.running());
  const int minute = win.game->minute;
  for (int i = 0; i < 60; ++i) {
    win.now += 16'000'000;
    w.frames.frame();
  }
  EXPECT_GT(win.game->minute, minute) << "another window's focus is no pause";
  w.on_application_state(Qt::ApplicationActive);
  EXPECT_TRUE(w.frames.running());
}

TEST(DesktopLifecycle, AMinimisedOrHiddenWindowStopsTheClockAndItsTimeIsNotCounted) {
  struct Case {
    const char* what;
    std::function<void(MainScreen&)> away, back;
  };
  const std::vector<Case> cases{
      {"minimised", [](MainScreen& w) { w.setWindowState(Qt::WindowMinimized); },
       [](MainScreen& w) { w.setWindowState(Qt::WindowNoState); }},
      {"hidden", [](MainScreen& w) { w.hide(); }, [](MainScreen& w) { w.show(); }},
      {"the application hidden",
       [](MainScreen& w) {
         w.on_application_state(Qt::ApplicationInactive);
         w.on_application_state(Qt::ApplicationHidden);
       },
       [](MainScreen& w) { w.on_application_state(Qt::ApplicationActive); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Window win;
    MainScreen& w = win.frames_on_test_clock();
    win.game->money = 4321;
    k.away(w);
    EXPECT_FALSE(w.frames.running());
    EXPECT_EQ(win.saved_money(), 4321) << "saved as it went out of sight";

    win.now += 3600LL * 1'000'000'000;  // an hour away
    const int minute = win.game->minute;
    k.back(w);
    EXPECT_TRUE(w.frames.running());
    win.now += 16'000'000;
    w.frames.frame();
    EXPECT_DOUBLE_EQ(w.frames.last_dt, 0.016);
    EXPECT_LE(win.game->minute - minute, 1);
  }
}

// ---- the start ----

// Whether a library whose file name holds `name` is loaded in this process.
bool loaded(const std::string& name) {
  const std::string maps = nw::test::read_text("/proc/self/maps");
  return maps.find(name) != std::string::npos;
}

TEST(Start, TheNetworkIsLoadedOnlyWhenTheUpdateCheckStarts) {
  if (loaded("libnuriwheel-update-net")) GTEST_SKIP() << "an earlier test here ran a check";
  EXPECT_FALSE(loaded("libQt6Network")) << "the program links it";
  Window win;
  ASSERT_NE(win.screen(), nullptr);
  EXPECT_EQ(win.screen()->update_checker->state(), nw::ui::UpdateChecker::State::idle);
  EXPECT_FALSE(loaded("libQt6Network")) << "the window is up without it";

  // A second after the first frame the check loads its library, and with it the network.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return win.screen()->update_checker->state() != nw::ui::UpdateChecker::State::idle;
      },
      5000));
  EXPECT_NE(win.screen()->update_checker->request_node, nullptr);
  EXPECT_TRUE(loaded("libnuriwheel-update-net"));
  EXPECT_TRUE(loaded("libQt6Network"));
}

// ---- what the player is told ----

TEST(SaveNotices, AFailingSaveShowsOneCardAndAnotherWhenSavingWorksAgain) {
  Window win;
  MainScreen& w = *win.screen();
  w.step_frame(10.0);  // whatever the start showed is gone
  ASSERT_TRUE(w.notices->cards().isEmpty());
  {
    const nw::test::FailingCall full(nw::test::FailingCall::write, ENOSPC);
    ::testing::internal::CaptureStderr();
    for (int i = 0; i < 3; ++i) win.game->changed.emit();
    w.on_application_state(Qt::ApplicationInactive);
    ::testing::internal::GetCapturedStderr();
  }
  EXPECT_EQ(card_texts(w),
            (QStringList{nw::ui::qs(win.game->manager.name),
                         QStringLiteral("사장님, 회사 기록이 저장되지 않아요! 저장 공간이 가득 "
                                        "찼어요. 저장할 때마다 다시 해 볼게요.")}));
  EXPECT_EQ(w.notices->cards().front()->accent(), nw::ui::C_WARN);
  w.step_frame(10.0);
  win.game->money = 99;
  ::testing::internal::CaptureStderr();
  win.game->changed.emit();
  win.game->set_speed(0);  // the running clock gathered the change; the pause writes it
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(win.saved_money(), 99);
  ASSERT_EQ(w.notices->cards().size(), 1);
  EXPECT_EQ(card_texts(w).back(), QStringLiteral("사장님, 이제 다시 저장돼요. 회사 기록은 안전해요!"));
}

TEST(SaveNotices, TheTalkSaysWhereTheUnreadableCompanyWasKept) {
  ::testing::internal::CaptureStderr();
  Window win([](const std::string& path) { nw::test::write_text(path, "{\"buses\": \"many\"}"); });
  ::testing::internal::GetCapturedStderr();
  MainScreen& w = *win.screen();
  EXPECT_EQ(nw::test::read_text(win.path() + ".broken"), "{\"buses\": \"many\"}");
  ASSERT_TRUE(w.dialog->is_showing());
  EXPECT_EQ(w.dialog->name_text(), nw::ui::qs(win.game->manager.name));
  const QString first = w.dialog->text_lines().join(QString());
  EXPECT_TRUE(first.contains(QStringLiteral("save.json.broken"))) << first.toStdString();
  // The event log keeps it where the player can find it again.
  bool logged = false;
  for (int i = 0; i < w.map_side->log_box->count(); ++i) {
    const auto* line = static_cast<Label*>(w.map_side->log_box->itemAt(i)->widget());
    logged = logged || line->text().endsWith(QStringLiteral("보관했어요: save.json.broken"));
  }
  EXPECT_TRUE(logged);
}

// ---- one writer ----

TEST(OneWriter, ASecondStartTellsThePlayerAndTouchesNothing) {
  nw::test::ScratchDir dir;
  const std::string save = dir.file("save.json");
  // An unreadable save and a temporary file of a write going on: a start that
  // took the company would move the one and remove the other.
  nw::test::write_text(save, "damaged");
  const std::string temp = dir.file(".save.json.nuriwheel-tmp-a1B2c3");
  nw::test::write_text(temp, "going on");
  const nw::SaveLock other = nw::SaveLock::take(save);
  ASSERT_TRUE(other.is_held());
  const std::set<std::string> before = names_in(dir.path());

  Game game(save);
  game.save_path = save;
  std::ostringstream out;
  game.out = &out;
  std::unique_ptr<QWidget> window = nw::app::open_company(game);
  auto* notice = dynamic_cast<nw::app::OpenElsewhere*>(window.get());
  ASSERT_NE(notice, nullptr);
  window->resize(540, 420);
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  EXPECT_FALSE(game.started);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(names_in(dir.path()), before);
  EXPECT_EQ(nw::test::read_text(save), "damaged");
  EXPECT_EQ(nw::test::read_text(temp), "going on");

  nw::ui::OverlayDialog* d = notice->dialog();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->title_label()->text(), QStringLiteral("누리바퀴"));
  QStringList texts;
  for (Label* l : d->content()->findChildren<Label*>()) texts.push_back(l->text());
  EXPECT_TRUE(texts.contains(nw::app::OpenElsewhere::message()));
  EXPECT_TRUE(texts.contains(nw::ui::qs(game.manager.name)));

  // Its one button closes the window, and the game with it.
  QTest::mouseClick(d->ok_button(), Qt::LeftButton);
  QCoreApplication::processEvents();
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(names_in(dir.path()), before);
}

TEST(OneWriter, TheGameAndTheRunnerNeverShareACompany) {
  // The game first: the runner on its company stops at once.
  {
    Window win;
    ASSERT_NE(win.screen(), nullptr);
    const nw::test::Exited o = nw::test::run_program(
        NW_SIM_BINARY, {"--save", win.path(), "--days", "1"}, win.dir);
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.err.find("is open in the game or in another run"), std::string::npos) << o.err;
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(json::parse(nw::test::read_text(win.path()))["day"], 1);
  }
  // The runner first: the game's window says so and leaves the company to it.
  nw::test::ScratchDir dir;
  const std::string save = dir.file("save.json");
  nw::test::Running runner(NW_SIM_BINARY, {"--save", save, "--autopilot", "--days", "100000"},
                           dir);
  nw::test::wait_for_change(save);
  Game game(save);
  game.save_path = save;
  std::ostringstream out;
  game.out = &out;
  const std::unique_ptr<QWidget> window = nw::app::open_company(game);
  EXPECT_NE(dynamic_cast<nw::app::OpenElsewhere*>(window.get()), nullptr);
  EXPECT_FALSE(game.started);
  runner.signal(SIGTERM);
  EXPECT_EQ(runner.wait().status, 143);
}

// ---- the built game and signals ----

// The built game on the offscreen platform over a save in `dir`.
std::unique_ptr<nw::test::Running> start_game(const nw::test::ScratchDir& dir) {
  return std::make_unique<nw::test::Running>(
      NW_GAME_BINARY, std::vector<std::string>{}, dir,
      nw::test::Env{{"QT_QPA_PLATFORM", "offscreen"}, {"BUS_SAVE", dir.file("save.json")}});
}

TEST(StopSignals, TheGameSavesTheRunningCompanyAndQuits) {
  struct Case {
    int signal;
    int status;
  };
  for (const Case& k : std::vector<Case>{{SIGTERM, 143}, {SIGINT, 130}, {SIGHUP, 129}}) {
    SCOPED_TRACE(k.signal);
    nw::test::ScratchDir dir;
    const std::string save = dir.file("save.json");
    save_company(save);
    const int saved_minute = json::parse(nw::test::read_text(save))["minute"];
    const auto written = fs::last_write_time(save);
    auto game = start_game(dir);
    // The start writes the loaded company back; its clock then runs at speed
    // 1 (ten minutes a second) with no change to save until the signal's.
    nw::test::wait_for_change(save, written);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    game->signal(k.signal);
    const nw::test::Exited o = game->wait();
    ASSERT_EQ(o.signal, 0) << "it ended by itself: " << o.err;
    EXPECT_EQ(o.status, k.status) << o.err;
    const json after = json::parse(nw::test::read_text(save));
    EXPECT_GT(after["minute"].get<int>(), saved_minute + 5) << "the company as it ran";
    EXPECT_EQ(after["money"], 5000);
    EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{"save.json", "home"}))
        << "no lock, no temporary file";
  }
}

TEST(StopSignals, ASecondGameOnTheSameCompanyWritesNothing) {
  nw::test::ScratchDir dir;
  const std::string save = dir.file("save.json");
  nw::test::write_text(save, "damaged");
  const nw::SaveLock other = nw::SaveLock::take(save);
  ASSERT_TRUE(other.is_held());
  const std::set<std::string> before = names_in(dir.path());
  auto game = start_game(dir);
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  game->signal(SIGTERM);
  const nw::test::Exited o = game->wait();
  EXPECT_EQ(o.status, 143) << o.err;
  EXPECT_EQ(o.out, "") << "no company set up";
  std::set<std::string> after = names_in(dir.path());
  after.erase("home");
  EXPECT_EQ(after, before);
  EXPECT_EQ(nw::test::read_text(save), "damaged");
}

}  // namespace
