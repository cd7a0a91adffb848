// The full-window overlay in which characters speak: queued lines one at a
// time, a typewriter, and the clock stopped while a line is shown.
#pragma once

#include <QWidget>
#include <vector>

#include "records.h"

namespace nw {
class Game;
}

namespace nw::ui {

class Portrait;

class DialogueBox : public QWidget {
  Q_OBJECT
 public:
  static constexpr double CHARS_PER_SEC = 45.0;

  DialogueBox(Game& game, QWidget* parent = nullptr);

  void push(const std::vector<DialogueLine>& lines);
  bool is_showing() const;

  // The per-frame step, with the elapsed seconds.
  void step_frame(double dt);

  // One layout pixel in logical pixels (the owner's scale; 1 on its own).
  void set_scale(double s);
  // Left and right insets of the panel, in layout pixels.
  void set_side_insets(double left, double right);

  // Read by tests and the owner.
  const std::vector<DialogueLine>& queue() const;
  QString shown_text() const;  // the part of the line revealed so far
  QWidget* panel() const;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
};

}  // namespace nw::ui
