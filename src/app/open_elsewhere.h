// The window a second start of the game shows instead of the company when
// another window of the game, or a headless run, already has that company
// open: the manager says so, and closing it ends the game without a file of
// the company read, moved or written.
#pragma once

#include <QPointer>
#include <QWidget>

#include "basic/overlay_dialog.h"
#include "basic/theme.h"
#include "records.h"

namespace nw::app {

class OpenElsewhere : public QWidget {
 public:
  explicit OpenElsewhere(const Person& manager, QWidget* parent = nullptr);

  // The dialog in the window; it closes the window as it closes.
  ui::OverlayDialog* dialog() const { return dialog_; }

  static QString message();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  ui::Theme theme_;
  QPointer<ui::OverlayDialog> dialog_;
};

}  // namespace nw::app
