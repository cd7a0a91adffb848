// The notice cards: a remark of the company's people that needs no reply,
// with the speaker's face and name, stays NOTICE_SEC and then fades. At most
// NOTICE_MAX show at once; the newest sits at the bottom and the stack grows
// upward. Touches pass through to what lies beneath.
#pragma once

#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <vector>

#include "records.h"

class QVBoxLayout;

namespace nw::ui {

class Makers;
class Panel;

class NoticeStack : public QWidget {
  Q_OBJECT
 public:
  static constexpr double NOTICE_SEC = 5.0;   // a card stays this long...
  static constexpr double NOTICE_FADE = 0.6;  // ...then fades this long
  static constexpr int NOTICE_MAX = 3;        // cards shown at once

  explicit NoticeStack(const Makers& make, QWidget* parent = nullptr);

  void push(const DialogueLine& line);
  // `dt` seconds later: the cards age, fade and go.
  void step(double dt);
  bool animating() const { return !notices_.empty(); }
  // The height the cards take at this width, logical px.
  int needed_height(int width) const;

  // The cards shown now, oldest (topmost) first, and the seconds each has
  // been up.
  QList<Panel*> cards() const;
  QList<double> ages() const;

 signals:
  // A card came or went: the stack's place may have to change.
  void cards_changed();

 private:
  struct Notice {
    QPointer<Panel> card;
    double age = 0.0;
    bool fading = false;
    QPixmap picture;  // what the card showed when its fade began
  };

  const Makers& make_;
  QVBoxLayout* box_;
  std::vector<Notice> notices_;
};

}  // namespace nw::ui
