// The full-window overlay in which characters speak: queued lines one at a
// time, a typewriter, and the clock stopped while a line is shown. A line
// longer than the panel's rows is shown a page at a time, each page typed
// and tapped on like a line of its own.
#pragma once

#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <vector>

#include "records.h"

namespace nw {
class Game;
}

namespace nw::ui {

class Portrait;

namespace dialogue_parts {
class Caption;
class TypedText;
class Frame;
class Dim;
}  // namespace dialogue_parts

class DialogueBox : public QWidget {
  Q_OBJECT
 public:
  static constexpr double CHARS_PER_SEC = 45.0;

  DialogueBox(Game& game, QWidget* parent = nullptr);

  void push(const std::vector<DialogueLine>& lines);
  bool is_showing() const;

  // The per-frame step, with the elapsed seconds.
  void step_frame(double dt);
  // Whether its frames change anything: shown, it types or counts down its
  // cooldown. Once a page is typed whole only its hint moves, and the box
  // pulses it on its own, PULSE_MS apart, so that the frames may sleep while
  // the player reads.
  bool animating() const { return !isHidden() && !(_complete() && pulse_.isActive()); }
  static constexpr int PULSE_MS = 125;

  // One layout pixel in logical pixels (the owner's scale; 1 on its own).
  void set_scale(double s);
  // Left and right insets of the panel, in layout pixels.
  void set_side_insets(double left, double right);

  // Read by tests and the owner.
  const std::vector<DialogueLine>& queue() const;
  QString shown_text() const;  // the part of the line revealed so far
  QWidget* panel() const;
  QString name_text() const;       // the speaker's name as shown
  QStringList text_lines() const;  // the line's text as laid out, one entry per row
  QStringList page_lines() const;  // the rows on screen now
  QString line_text() const;       // the whole text of the line on screen
  // A line longer than the panel's rows shows a page at a time: as many
  // whole rows as fit. The typewriter stops at the end of each page; the
  // next tap shows the next page, and the tap after the last page goes on
  // to the next line.
  int page() const;  // from 0
  int page_count() const;
  double hint_alpha() const;  // 0 while typing, pulsing once the line is complete

  // The monotonic millisecond clock that phases the hint's pulse.
  void set_clock(std::function<qint64()> now_ms);

  // What a tap on the box does (a screen reader's press comes here too):
  // the page shows whole, or the next page or line comes.
  Q_INVOKABLE void tap();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void _next();
  void _end_cooldown();
  bool _complete() const;
  void _pulse();
  void apply_fonts();
  void lay_out();

  Game& game_;
  std::vector<DialogueLine> queue_;
  double _shown = 0.0;
  double _cooldown = 0.0;
  double scale_ = 1.0;
  double inset_left_ = 12.0;
  double inset_right_ = 12.0;
  std::function<qint64()> clock_;
  QTimer pulse_;

  dialogue_parts::Dim* dim_;
  dialogue_parts::Frame* panel_;
  Portrait* portrait_;
  dialogue_parts::Caption* name_label_;
  dialogue_parts::TypedText* text_label_;
  dialogue_parts::Caption* hint_;
};

}  // namespace nw::ui
