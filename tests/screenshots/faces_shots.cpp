/*
 * Draws portraits and the dialogue box into pictures for a person to compare by eye; little is
 * asserted beyond the panel pictures being written. Faces come from face() and sample(), and go
 * either straight into Portrait widgets or, through speaker_line(), into lines pushed to a
 * DialogueBox on a Screen. Nothing is shown in a window or left to an event loop: the tests move
 * the box on with step_frame() and send it mouse presses directly. The order of steps and presses
 * therefore decides which moment each picture catches.
 */
#include "game.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <string>
#include <vector>

#include "basic/fonts.h"
#include "dialogue/dialogue_box.h"
#include "portrait/portrait.h"
#include "shots.h"

namespace {

using nw::DialogueLine;
using nw::Face;
using nw::Person;
using nw::ui::DialogueBox;
using nw::ui::Portrait;

Face face(const char* role, int style, const char* skin, const char* hair, const char* shirt,
          bool glasses = false, bool mustache = false) {
  // The sex is not a parameter but follows from the hair style: 2 and 4 are female, the rest male.
  Face f;
  f.female = style == 2 || style == 4;
  f.role = role;
  f.hair_style = style;
  f.skin = skin;
  f.hair = hair;
  f.shirt = shirt;
  f.glasses = glasses;
  f.mustache = mustache;
  return f;
}

// Varied palettes so every style is seen on more than one skin and hair colour.
Face sample(const char* role, int i) {
  // All traits come from the one number, so a sample is the same in every run. For i = 7 that is
  // style 2, the third skin, the fourth hair colour, the fifth shirt, glasses (7 % 3 is 1) and no
  // mustache. A mustache goes with style 3 only, which face() makes male. i must not be negative,
  // since it indexes the arrays.
  static const char* skins[] = {"#f6d7b8", "#eec5a0", "#e0ac85", "#c98e66", "#eec5a0"};
  static const char* hairs[] = {"#1e1a18", "#3b2a20", "#5a3d2b", "#8d8d8d", "#6b4a2f"};
  static const char* shirts[] = {"#455a64", "#5d4037", "#2e7d32", "#ad1457", "#283593"};
  return face(role, i % 5, skins[i % 5], hairs[(i + 1) % 5], shirts[(i + 2) % 5], i % 3 == 1,
              i % 5 == 3);
}

QLabel* caption(const QString& text, QWidget* parent) {
  // The parent owns the label, as it does the portraits made with new below, so nothing here is
  // deleted by hand.
  auto* l = new QLabel(text, parent);
  l->setFont(nw::ui::game_font(16));
  l->setAlignment(Qt::AlignCenter);
  return l;
}

// Every role in every hair style, then every role in every expression.
TEST(FacesShots, ContactSheet) {
  QWidget sheet;
  sheet.setAutoFillBackground(true);
  QPalette pal = sheet.palette();
  // A fixed colour keeps the pictures independent of the desktop's theme.
  pal.setColor(QPalette::Window, Qt::white);
  sheet.setPalette(pal);
  auto* grid = new QGridLayout(&sheet);
  grid->setSpacing(8);
  const char* roles[] = {"driver", "manager", "client"};
  const QStringList exprs{"normal", "happy", "sad", "angry", "surprised", "tired"};
  // Each block takes two grid rows, the portraits and their captions, so row moves on by 2. The
  // styles fill rows 0 to 5, the expressions 6 to 11 and the sizes 12 and 13.
  int row = 0;
  for (const char* role : roles) {
    for (int style = 0; style < 5; ++style) {
      auto* p = new Portrait(&sheet);
      p->setFixedSize(150, 150);
      p->setup(sample(role, style));
      grid->addWidget(p, row, style);
      grid->addWidget(caption(QStringLiteral("%1 · style %2").arg(role).arg(style), &sheet),
                      row + 1, style);
    }
    row += 2;
  }
  for (const char* role : roles) {
    for (qsizetype e = 0; e < exprs.size(); ++e) {
      auto* p = new Portrait(&sheet);
      p->setFixedSize(150, 150);
      // Starting at sample 2 runs the six expressions over styles 2, 3, 4, 0, 1 and 2, so they are
      // not all judged on one haircut.
      p->setup(sample(role, static_cast<int>(e) + 2), exprs[e]);
      grid->addWidget(p, row, static_cast<int>(e));
      grid->addWidget(caption(QStringLiteral("%1 · %2").arg(role, exprs[e]), &sheet), row + 1,
                      static_cast<int>(e));
    }
    row += 2;
  }
  // The sizes the screens use, and an empty face.
  int col = 0;
  for (int px : {64, 84, 90, 100, 110}) {
    auto* p = new Portrait(&sheet);
    p->setFixedSize(px, px);
    p->setup(sample("driver", col + 1), "happy");
    grid->addWidget(p, row, col, Qt::AlignCenter);
    // col goes up only here, in the last use of the pass, so portrait and caption share a column.
    // It ends at 5, which leaves the sixth column for the empty face.
    grid->addWidget(caption(QStringLiteral("%1 px").arg(px), &sheet), row + 1, col++);
  }
  // setup() is deliberately not called: this is how a portrait looks before it has been given a
  // face.
  auto* empty = new Portrait(&sheet);
  empty->setFixedSize(100, 100);
  grid->addWidget(empty, row, col, Qt::AlignCenter);
  grid->addWidget(caption(QStringLiteral("empty face"), &sheet), row + 1, col);
  // The sheet is never shown, so it must be brought to the size its layout asks for before the
  // picture is taken.
  sheet.adjustSize();
  nw::shots::save(sheet, QStringLiteral("faces_contact_sheet"));
}

// A wide and a tall control: the square centred, the shirt below a tall one.
TEST(FacesShots, OddSizes) {
  QWidget strip;
  strip.resize(520, 300);
  strip.setAutoFillBackground(true);
  QPalette pal = strip.palette();
  pal.setColor(QPalette::Window, QColor(0xee, 0xf1, 0xf5));
  strip.setPalette(pal);
  auto* wide = new Portrait(&strip);
  // Placed by hand, since a layout could change the proportions. A square of 120 leaves 180 pixels
  // of spare width here and 160 of spare height in the tall one.
  wide->setGeometry(10, 10, 300, 120);
  wide->setup(sample("client", 1), "surprised");
  auto* tall = new Portrait(&strip);
  tall->setGeometry(330, 10, 120, 280);
  tall->setup(sample("manager", 4), "tired");
  nw::shots::save(strip, QStringLiteral("faces_wide_and_tall"));
}

DialogueLine speaker_line(const std::string& name, const Face& f, const std::string& expr,
                          const std::string& text) {
  Person p;
  p.name = name;
  p.face = f;
  DialogueLine l;
  // A line for which who is never set, such as the plain DialogueLine{} in shoot_dialogue(), has
  // no speaker.
  l.who = p;
  l.expr = expr;
  l.text = text;
  return l;
}

// Long enough to wrap over several lines, with spaces to break at. The space that ends the first
// literal matters, as the two are joined without one.
const std::string TALK =
    "사장님, 오늘 첫 계약이 들어왔어요! 아침 7시 30분까지 행복아파트 주민들을 시청 앞으로 "
    "모셔다 드리면 됩니다. 늦으면 보수가 절반으로 줄어드니 출발 시간을 꼭 확인하세요.";

// The dialogue box over a plain screen of `w` × `h` logical pixels at scale `s`,
// with the panel insets the main screen gives it.
struct Screen {
  // game is declared before root so that it is destroyed after it: root deletes the box, which was
  // built on the game. box itself is only a pointer to root's child.
  nw::Game game;
  QWidget root;
  DialogueBox* box;
  Screen(int w, int h, double s) {
    root.resize(w, h);
    root.setAutoFillBackground(true);
    QPalette pal = root.palette();
    pal.setColor(QPalette::Window, QColor(0xee, 0xf1, 0xf5));
    root.setPalette(pal);
    auto* title = new QLabel(QStringLiteral("누리바퀴 — 지도"), &root);
    title->setFont(nw::ui::game_font(40 * s, true));
    title->setGeometry(0, static_cast<int>(80 * s), w, static_cast<int>(80 * s));
    title->setAlignment(Qt::AlignCenter);
    box = new DialogueBox(game, &root);
    box->set_scale(s);
    // Insets are in layout units, so the width is divided by the scale first. They hold the panel
    // to 980 units: 1080 pixels at scale 1 and 540 at 0.5 both give 50, and 1600 at 900/1080 is
    // 1920 units and gives 470. Below 1004 units the minimum of 12 applies.
    const double inset = std::max(12.0, (w / s - 980.0) / 2.0);
    box->set_side_insets(inset, inset);
    box->set_clock([] { return qint64{393}; });  // the hint at its brightest
  }
};

// The bottom of the screen around the panel at full size, for a close look.
void save_panel(Screen& sc, const QString& name) {
  const QRect around = sc.box->panel()->geometry().adjusted(-20, -20, 20, 20);
  const QString path = QDir(nw::shots::out_dir()).filePath(name + QStringLiteral("_panel.png"));
  // EXPECT rather than ASSERT: a failed write is reported with its path and the remaining pictures
  // are still made.
  EXPECT_TRUE(sc.root.grab(around).save(path)) << path.toStdString();
}

void shoot_dialogue(int w, int h, double s, const QString& tag) {
  Screen sc(w, h, s);
  const Person manager = sc.game.manager;
  // Three cases in one batch: text that can wrap at spaces, a long run without any space that must
  // still wrap, and an empty line with no speaker. They are then shown in this order, one per tap.
  sc.box->push(
      {speaker_line(manager.name, manager.face, "happy", TALK),
       speaker_line("김영호 기사", face("driver", 0, "#e0ac85", "#1e1a18", "#455a64", false, true),
                    "tired",
                    "오늘은좀피곤하네요이렇게띄어쓰기없이아주길게이어지는문장도줄이바뀌어야"
                    "합니다정말로요"),
       DialogueLine{}});
  // Short enough to catch the first line while it is still being typed.
  sc.box->step_frame(0.8);
  nw::shots::save(sc.root, QStringLiteral("dialogue_%1_typing").arg(tag));
  save_panel(sc, QStringLiteral("dialogue_%1_typing").arg(tag));
  // Ten seconds in one step finish the typing, then a frame of ordinary length runs before the
  // picture.
  sc.box->step_frame(10);
  sc.box->step_frame(0.016);
  nw::shots::save(sc.root, QStringLiteral("dialogue_%1_complete").arg(tag));
  save_panel(sc, QStringLiteral("dialogue_%1_complete").arg(tag));

  sc.box->push({});  // no effect while showing; the next line comes on a tap
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), QPointF(10, 10), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  // sendEvent() delivers at once and does not take the event over, so the same press on the stack
  // can serve again for the second tap. Each tap comes after its line is fully typed, so it brings
  // the next line.
  QCoreApplication::sendEvent(sc.box, &press);
  sc.box->step_frame(10);
  sc.box->step_frame(0.016);
  nw::shots::save(sc.root, QStringLiteral("dialogue_%1_unspaced").arg(tag));
  save_panel(sc, QStringLiteral("dialogue_%1_unspaced").arg(tag));
  QCoreApplication::sendEvent(sc.box, &press);
  // The last line has no text to type, so one short frame is enough.
  sc.box->step_frame(0.016);
  nw::shots::save(sc.root, QStringLiteral("dialogue_%1_nobody").arg(tag));
  save_panel(sc, QStringLiteral("dialogue_%1_nobody").arg(tag));
}

TEST(FacesShots, DialogueAtFullLayout) {
  shoot_dialogue(1080, 1920, 1.0, QStringLiteral("1080"));
}

TEST(FacesShots, DialogueAtHalfScale) {
  // Half the pixels at half the scale is the same 1080 by 1920 layout, so these pictures should be
  // composed like the full-size ones.
  shoot_dialogue(540, 960, 0.5, QStringLiteral("540"));
}

TEST(FacesShots, DialogueInALandscapeWindow) {
  // The scale comes from the height here, 900 of 1080, which makes the layout 1920 units wide and
  // puts wide margins beside the panel.
  Screen sc(1600, 900, 900.0 / 1080.0);
  sc.box->push({speaker_line(sc.game.manager.name, sc.game.manager.face, "normal", TALK)});
  sc.box->step_frame(10);
  sc.box->step_frame(0.016);
  nw::shots::save(sc.root, QStringLiteral("dialogue_landscape"));
}

}  // namespace
