// The embedded typeface: the cut faces hold every character the game's texts
// use and the common Hangul set, a character they lack is drawn by the
// platform's fonts without breaking the text around it, and the faces carry a
// name of the game's own with their copyright and licence notices.
#include "game.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QRawFont>
#include <QResource>
#include <QtEndian>
#include <set>
#include <string>
#include <vector>

#include "basic/button.h"
#include "basic/fonts.h"
#include "basic/label.h"
#include "basic/option_list.h"
#include "basic/theme.h"
#include "big_company.h"
#include "company.h"
#include "page_screen.h"

namespace {

const QString FAMILY = QStringLiteral("NuriWheel Gothic");
const char* const FACES[] = {":/fonts/NuriWheelGothic.ttf", ":/fonts/NuriWheelGothicBold.ttf"};
const char* const ORIGINALS[] = {NW_FONT_DIR "/NanumGothic.ttf",
                                 NW_FONT_DIR "/NanumGothicBold.ttf"};

QRawFont resource_font(const char* path) {
  const QResource r(QString::fromLatin1(path));
  return QRawFont(
      QByteArray(reinterpret_cast<const char*>(r.data()), static_cast<qsizetype>(r.size())), 24);
}

// The embedded faces, and the whole ones they were cut from; read once.
const QRawFont& embedded(int face) {
  static const QRawFont fonts[] = {resource_font(FACES[0]), resource_font(FACES[1])};
  return fonts[face];
}
const QRawFont& original(int face) {
  static const QRawFont fonts[] = {QRawFont(QString::fromLatin1(ORIGINALS[0]), 24),
                                   QRawFont(QString::fromLatin1(ORIGINALS[1]), 24)};
  return fonts[face];
}

QString hex(char32_t c) {
  return QStringLiteral("U+%1 %2")
      .arg(static_cast<uint>(c), 4, 16, QLatin1Char('0'))
      .arg(QString::fromUcs4(&c, 1));
}

// The characters the build gathered from the game's sources.
std::set<char32_t> game_chars() {
  QFile f(QStringLiteral(NW_GAME_CHARS));
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << NW_GAME_CHARS;
  std::set<char32_t> out;
  for (char32_t c : QString::fromUtf8(f.readAll()).toUcs4())
    if (c != U'\n') out.insert(c);
  return out;
}

// The texts of the Windows records with `id` in a face's name table.
QStringList names(const QRawFont& font, int id) {
  const QByteArray t = font.fontTable("name");
  const auto* d = reinterpret_cast<const uchar*>(t.constData());
  auto u16 = [&](qsizetype at) -> int {
    return at + 2 <= t.size() ? qFromBigEndian<quint16>(d + at) : 0;
  };
  QStringList out;
  const int count = u16(2), strings = u16(4);
  for (int i = 0; i < count; ++i) {
    const int rec = 6 + 12 * i;
    if (u16(rec) != 3 || u16(rec + 6) != id) continue;
    const int length = u16(rec + 8), offset = u16(rec + 10);
    QString s;
    for (int k = 0; k + 1 < length; k += 2)
      s += QChar(static_cast<char16_t>(u16(strings + offset + k)));
    out.push_back(s);
  }
  return out;
}

// Every character of `texts` that an embedded face lacks although the whole
// Nanum Gothic has it: a glyph the cut lost.
QStringList lost(const std::vector<std::string>& texts) {
  std::set<char32_t> seen;
  QStringList out;
  for (const std::string& t : texts)
    for (char32_t c : QString::fromStdString(t).toUcs4())
      if (c > U' ' && seen.insert(c).second && original(0).supportsCharacter(c) &&
          !(embedded(0).supportsCharacter(c) && embedded(1).supportsCharacter(c)))
        out.push_back(hex(c) + QStringLiteral(" in \"") + QString::fromStdString(t) + '"');
  return out;
}

}  // namespace

TEST(Fonts, BothFacesAreEmbeddedAndTheDefault) {
  EXPECT_EQ(nw::ui::font_family(), FAMILY);
  EXPECT_EQ(QFontInfo(nw::ui::game_font(24)).family(), nw::ui::font_family());
  EXPECT_EQ(QFontInfo(nw::ui::game_font(24, true)).family(), nw::ui::font_family());
  EXPECT_TRUE(QFontInfo(nw::ui::game_font(24, true)).bold());
  EXPECT_EQ(QApplication::font().family(), nw::ui::font_family());
  EXPECT_EQ(QApplication::font().pixelSize(), 24);
}

// A modified face may not present a Reserved Font Name, and must keep the
// copyright notice and the licence.
TEST(Fonts, FacesCarryTheirOwnNameAndTheNotices) {
  for (int face : {0, 1}) {
    SCOPED_TRACE(FACES[face]);
    const QRawFont cut = embedded(face);
    ASSERT_TRUE(cut.isValid());
    EXPECT_EQ(cut.familyName(), FAMILY);
    for (int id : {1, 3, 4, 6, 16, 18})
      for (const QString& name : names(cut, id)) {
        EXPECT_FALSE(name.contains(QStringLiteral("nanum"), Qt::CaseInsensitive) ||
                     name.contains(QStringLiteral("나눔")))
            << "name " << id << ": " << name.toStdString();
      }
    EXPECT_EQ(names(cut, 1).value(0), FAMILY);
    EXPECT_EQ(names(cut, 4).value(0), face == 0 ? FAMILY : FAMILY + QStringLiteral(" Bold"));
    EXPECT_EQ(names(cut, 0), names(original(face), 0));
    EXPECT_FALSE(names(cut, 0).value(0).isEmpty());
    EXPECT_TRUE(
        names(cut, 13).value(0).contains(QStringLiteral("SIL Open Font License, Version 1.1")));
    EXPECT_FALSE(names(cut, 14).value(0).isEmpty());
  }
}

TEST(Fonts, EveryCharacterOfTheGamesTextsIsEmbedded) {
  const std::set<char32_t> chars = game_chars();
  // One character from each way a source writes one: as it is, as a \u
  // escape, and as a QChar number.
  for (char32_t c : {U'누', U'▼', U'★', U'☆', U'·', U'−'})
    EXPECT_TRUE(chars.count(c)) << hex(c).toStdString() << " was not gathered";

  const QFontMetricsF game(nw::ui::game_font(24));
  QStringList faults;
  for (char32_t c : chars) {
    if (original(0).supportsCharacter(c)) {
      for (int face : {0, 1})
        if (!embedded(face).supportsCharacter(c))
          faults.push_back(hex(c) + QStringLiteral(" missing from ") + FACES[face]);
    } else if (!game.inFontUcs4(c)) {
      // Not in Nanum Gothic at all (the minus sign): the platform's fonts draw it.
      faults.push_back(hex(c) + QStringLiteral(" drawn by no font"));
    }
  }
  EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral("\n")).toStdString();
}

TEST(Fonts, CommonHangulAndSymbolsAreEmbeddedAndTheRestIsCut) {
  struct Case {
    char32_t c;
    bool embedded;
  } cases[] = {
      {U' ', true},   {U'~', true},   {U'A', true},   // printable ASCII
      {U'가', true},  {U'힝', true},                  // first and last Hangul syllable of KS X 1001
      {U'뷁', false}, {U'똠', false},                 // syllables outside it
      {U'「', true},  {U'♪', false},  {U'ㅋ', true},  // its row of symbols, not others; its letters
      {U'漢', false}, {U'鐵', false},                 // Hanja
  };
  for (const Case& k : cases) {
    EXPECT_TRUE(original(0).supportsCharacter(k.c)) << hex(k.c).toStdString();
    for (int face : {0, 1})
      EXPECT_EQ(embedded(face).supportsCharacter(k.c), k.embedded)
          << hex(k.c).toStdString() << " in " << FACES[face];
  }
  int syllables = 0;
  for (char32_t c = 0xAC00; c <= 0xD7A3; ++c) syllables += embedded(0).supportsCharacter(c);
  EXPECT_GE(syllables, 2350);
  EXPECT_LT(syllables, 2350 + static_cast<int>(game_chars().size()));
}

// A name from outside the game (a damaged save) with letters the faces lack:
// the platform's fonts draw them in place of empty boxes, and the rest of the
// label stays whole.
TEST(Fonts, ACharacterOutsideTheFacesIsDrawnByThePlatformsFonts) {
  const QString text = QStringLiteral("김똠漢 기사");
  for (char32_t c : {U'똠', U'漢'}) ASSERT_FALSE(embedded(0).supportsCharacter(c));

  nw::ui::Theme theme;
  auto draw = [&](bool merge) {
    nw::ui::Label label(theme, text);
    QFont f = theme.font(24);
    if (!merge) f.setStyleStrategy(QFont::NoFontMerging);
    label.setFont(f);
    label.set_color(Qt::black);
    label.resize(label.sizeHint());
    EXPECT_EQ(label.lines(label.width()), QStringList{text});
    EXPECT_GE(label.width(), QFontMetricsF(f).horizontalAdvance(text));
    return label.grab().toImage().convertToFormat(QImage::Format_RGB32);
  };
  const QImage merged = draw(true), boxes = draw(false);

  const QFontMetricsF fm(theme.font(24));
  for (char32_t c : {U'똠', U'漢'}) EXPECT_TRUE(fm.inFontUcs4(c)) << hex(c).toStdString();
  auto x = [&](const QString& prefix) { return static_cast<int>(fm.horizontalAdvance(prefix)); };
  // Dark pixels, and pixels that differ from the empty boxes, between two columns.
  auto count = [&](int from, int to, bool against_boxes) {
    int n = 0;
    for (int y = 0; y < merged.height(); ++y)
      for (int col = from; col < to && col < merged.width(); ++col)
        n += against_boxes ? merged.pixel(col, y) != boxes.pixel(col, y)
                           : qGray(merged.pixel(col, y)) < 128;
    return n;
  };
  const int foreign_from = x(QStringLiteral("김")), foreign_to = x(QStringLiteral("김똠漢"));
  EXPECT_GT(count(foreign_from, foreign_to, false), 40);
  EXPECT_GT(count(foreign_from, foreign_to, true), 40);
  // The Hangul around them is drawn too.
  EXPECT_GT(count(0, foreign_from, false), 20);
  EXPECT_GT(count(x(QStringLiteral("김똠漢 ")), merged.width(), false), 40);
}

// Texts the game puts together while it runs (log lines, talks, the cards of a
// grown company's pages) use no character the cut faces lost.
TEST(Fonts, TextsMadeWhileTheGameRunsAreInTheFaces) {
  nw::test::Company c;
  c.g.new_game();
  c.g.help();
  nw::test::grow_company(c.g, 2024, {.buses = 20, .contracts = 60, .offers = 16});
  c.steps(3 * 1440);
  std::vector<std::string> texts = c.g.logs;
  texts.insert(texts.end(), c.toasts.begin(), c.toasts.end());
  for (const auto& talk : c.said)
    for (const auto& line : talk) texts.push_back(line.text);
  for (const auto& line : c.notices) texts.push_back(line.text);
  EXPECT_GT(texts.size(), 50u);
  const QStringList lost_in_play = lost(texts);
  EXPECT_TRUE(lost_in_play.isEmpty()) << lost_in_play.join('\n').toStdString();

  nw::test::PageScreen s([](nw::test::Company& k) {
    nw::test::grow_company(k.g, 2024, {.buses = 20, .contracts = 60, .offers = 16});
  });
  std::vector<std::string> shown;
  for (const char* page : {"map", "contracts", "fleet", "staff"}) {
    s.open(page);
    for (const QString& t : nw::test::texts(s.w.get())) shown.push_back(t.toStdString());
    for (nw::ui::Button* b : nw::test::live<nw::ui::Button>(s.w.get()))
      shown.push_back(b->text().toStdString());
    for (nw::ui::OptionList* o : nw::test::live<nw::ui::OptionList>(s.w.get()))
      for (const QString& t : nw::test::option_texts(o)) shown.push_back(t.toStdString());
  }
  EXPECT_GT(shown.size(), 200u);
  const QStringList lost_on_screen = lost(shown);
  EXPECT_TRUE(lost_on_screen.isEmpty()) << lost_on_screen.join('\n').toStdString();
}
