// Pictures of the game's screen for a person to look at: a new game's map page
// with and without the opening talk, a toast with notice cards, and a dialog,
// in a phone's portrait window and a desktop's landscape one; and on the
// phones, the status bar with the money's chip, the toast that keeps clear of
// the "저장" just pressed, and a bus card's controls at a thumb's size. Run
// with a ratio-2 screen (see QT-NOTES) the files get an "@2x" suffix.
#include "game.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <memory>
#include <sstream>
#include <string>
#include <utility>

#include "basic/button.h"
#include "basic/overlay_dialog.h"
#include "dialogue/dialogue_box.h"
#include "pages/list_page.h"
#include "shell/main_screen.h"
#include "shell/notice_stack.h"
#include "shell/toast.h"
#include "shots.h"

namespace {

struct Shot {
  QTemporaryDir dir;
  std::ostringstream out;
  std::unique_ptr<nw::Game> game;
  std::unique_ptr<nw::ui::MainScreen> w;

  explicit Shot(QSize size) {
    game = std::make_unique<nw::Game>(dir.filePath(QStringLiteral("save.json")).toStdString());
    game->save_path = dir.filePath(QStringLiteral("save.json")).toStdString();
    game->out = &out;
    game->rng.seed(11);
    w = std::make_unique<nw::ui::MainScreen>(*game);
    // The hint's pulse follows the clock: a still one draws the same picture every run.
    w->dialog->set_clock([] { return qint64{0}; });
    w->resize(size);
    w->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
  }

  // Lets the typewriter finish the line on screen.
  void settle() {
    for (int i = 0; i < 30; ++i) w->step_frame(1.0 / 15);
    QCoreApplication::processEvents();
  }

  // Reads the opening talk to its end, as a player taps through it.
  void dismiss_talk() {
    const QPoint mid(w->width() / 2, w->height() / 2);
    for (int taps = 0; taps < 100 && w->dialog->is_showing(); ++taps) {
      QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {}, mid);
      w->step_frame(0.0);
    }
    w->step_frame(0.4);
    QCoreApplication::processEvents();
  }

  void save(const char* name) const {
    QString file = QString::fromUtf8(name);
    if (qApp->devicePixelRatio() > 1.0) file += QStringLiteral("@2x");
    nw::shots::save(*w, file);
  }
};

const QSize PORTRAIT{540, 960};
const QSize LANDSCAPE{1280, 720};

nw::DialogueLine manager_says(const nw::Game& g, const char* expr, const char* text) {
  return g.manager_line(expr, text);
}

void toast_and_notices(Shot& s) {
  s.dismiss_talk();
  nw::Person client;
  client.name = "박지은";
  client.face.skin = "#eec5a0";
  client.face.hair = "#3b2a20";
  client.face.hair_style = 3;
  s.game->notify.emit(manager_says(
      *s.game, "normal", "내일로 새싹초등학교 등하교 계약이 끝나요. 재계약 제안이 들어올 거예요."));
  s.game->notify.emit(nw::DialogueLine{
      client, "angry", "벌써 두 번째 지각이에요! 한 번만 더 늦으면 계약을 끊겠습니다."});
  s.game->notify.emit(manager_says(*s.game, "surprised",
                                   "잔고가 마이너스예요. 500만 원 아래로 내려가면 파산이에요!"));
  s.game->toast.emit("3일차 정산 +1,234,000원");
  s.w->step_frame(0.2);
  QCoreApplication::processEvents();
}

void district_dialog(Shot& s) {
  s.dismiss_talk();
  nw::ui::OverlayDialog::confirm(
      s.w.get(), QStringLiteral("푸른신도시"),
      QStringLiteral(
          "푸른신도시에 영업소를 열까요?\n평판 40 이상 · 개설비 5,000,000원\n\n열면 이 구역의 "
          "계약 제안이 들어오고, 근처 버스는 이 영업소로 돌아와요."),
      QStringLiteral("영업소 개설"), QStringLiteral("취소"), nullptr, QSizeF(640, 320));
  QCoreApplication::processEvents();
}

// The phones, upright and on the side.
const std::pair<QSize, const char*> PHONES[] = {{{393, 851}, "393x851"},
                                                {{360, 640}, "360x640"},
                                                {{320, 568}, "320x568"},
                                                {{851, 393}, "851x393"}};

std::string named(const char* what, const char* size) {
  return std::string(what) + "_" + size;
}

// The staff page scrolled so that "저장" lies where the toast would go, and
// the button pressed through the window.
void save_pressed(Shot& s) {
  s.dismiss_talk();
  s.w->show_page(QStringLiteral("staff"));
  s.w->step_frame(0.0);
  QCoreApplication::processEvents();
  nw::ui::ListPage* page = s.w->list_page(QStringLiteral("staff"));
  nw::ui::Button* save = nullptr;
  for (nw::ui::Button* b : page->findChildren<nw::ui::Button*>())
    if (b->text() == QStringLiteral("저장")) save = b;
  ASSERT_NE(save, nullptr);
  const int toast_middle = s.w->height() - s.w->theme.ipx(160);
  QScrollBar* bar = page->scroll()->verticalScrollBar();
  bar->setValue(0);
  QCoreApplication::processEvents();
  bar->setValue(save->mapTo(s.w.get(), save->rect().center()).y() - toast_middle);
  QCoreApplication::processEvents();
  QTest::mouseClick(s.w->windowHandle(), Qt::LeftButton, {},
                    save->mapTo(s.w.get(), save->rect().center()));
  s.w->step_frame(0.1);
  QCoreApplication::processEvents();
}

}  // namespace

TEST(ShellShots, OnThePhones) {
  for (const auto& [size, name] : PHONES) {
    Shot s(size);
    s.dismiss_talk();
    s.save(named("shell_status", name).c_str());
    s.w->show_page(QStringLiteral("fleet"));
    s.w->step_frame(0.0);
    QCoreApplication::processEvents();
    s.save(named("shell_targets", name).c_str());
    save_pressed(s);
    ASSERT_EQ(s.w->toast_label->text(), QStringLiteral("저장했어요"));
    s.save(named("shell_toast_clear", name).c_str());
  }
}

TEST(ShellShots, NewGameWithTheTalk) {
  for (const auto& [size, name] :
       {std::pair{PORTRAIT, "shell_talk_portrait"}, std::pair{LANDSCAPE, "shell_talk_landscape"}}) {
    Shot s(size);
    s.settle();
    ASSERT_TRUE(s.w->dialog->is_showing());
    s.save(name);
  }
}

TEST(ShellShots, NewGameMapPage) {
  for (const auto& [size, name] :
       {std::pair{PORTRAIT, "shell_map_portrait"}, std::pair{LANDSCAPE, "shell_map_landscape"}}) {
    Shot s(size);
    s.dismiss_talk();
    ASSERT_FALSE(s.w->dialog->is_showing());
    s.save(name);
  }
}

TEST(ShellShots, ToastAndNoticeCards) {
  for (const auto& [size, name] : {std::pair{PORTRAIT, "shell_notices_portrait"},
                                   std::pair{LANDSCAPE, "shell_notices_landscape"}}) {
    Shot s(size);
    toast_and_notices(s);
    ASSERT_EQ(s.w->notices->cards().size(), 3);
    s.save(name);
  }
}

TEST(ShellShots, AConfirmationDialog) {
  for (const auto& [size, name] : {std::pair{PORTRAIT, "shell_dialog_portrait"},
                                   std::pair{LANDSCAPE, "shell_dialog_landscape"}}) {
    Shot s(size);
    district_dialog(s);
    ASSERT_NE(nw::ui::OverlayDialog::top(s.w.get()), nullptr);
    s.save(name);
  }
}

TEST(ShellShots, ANarrowWindow) {
  Shot s(QSize(400, 700));
  toast_and_notices(s);
  s.save("shell_notices_narrow");
}
