// Modal dialogs drawn inside the game's window (the game runs full-screen on a
// phone, so there are no separate dialog windows).
//
// A dialog covers the whole window and swallows every press outside its frame;
// it is centred at the size it is asked for (in layout px), shrunk to at most
// three quarters of the window. Its buttons always show: a body too small for
// what it holds scrolls it, and buttons too wide to sit side by side go one
// under the other. It is created when asked for and destroyed when it closes,
// by any of its buttons, its close mark, Escape or Android's back key. Dialogs
// never stop the game's clock.
#pragma once

#include <QPointer>
#include <QSizeF>
#include <QWidget>
#include <functional>

#include "basic/button.h"
#include "basic/fit_row.h"
#include "basic/label.h"
#include "basic/panel.h"

class QVBoxLayout;
class QHBoxLayout;

namespace nw::ui {

class OverlayDialog : public QWidget {
  Q_OBJECT
 public:
  // A message with a confirm button and, unless `cancel_text` is empty, a
  // cancel button. Confirm runs `on_ok` and closes; cancel, the close mark and
  // Escape only close. `host` is any widget of the window the dialog covers.
  static OverlayDialog* confirm(QWidget* host, const QString& title, const QString& message,
                                const QString& ok_text, const QString& cancel_text,
                                std::function<void()> on_ok, QSizeF size = {640, 300});

  // A dialog holding `content` (the dialog takes it over) above one button
  // with `button_text` that closes it.
  static OverlayDialog* show_content(QWidget* host, const QString& title, QWidget* content,
                                     const QString& button_text, QSizeF size);

  // The topmost open dialog over the window of `host`, or nullptr.
  static OverlayDialog* top(const QWidget* host);
  // Every open dialog over that window, bottom first.
  static QList<OverlayDialog*> open_dialogs(const QWidget* host);

  Button* ok_button() const { return ok_; }
  Button* cancel_button() const { return cancel_; }  // nullptr when there is none
  QAbstractButton* close_mark() const { return close_; }
  Label* title_label() const { return title_; }
  Label* message_label() const { return message_; }  // nullptr for a content dialog
  QWidget* content() const { return content_; }
  // The framed window: title area and body.
  QWidget* frame() const { return frame_; }
  QWidget* body() const { return body_; }
  // The size asked for, in layout px.
  QSizeF wanted_size() const { return wanted_; }

  // Hides the dialog at once and destroys it once the event that closed it is
  // over. Raises `closed` once.
  void close_dialog();
  bool is_closing() const { return closing_; }

  // Places the frame again (the window's size or scale changed).
  void relayout();

 signals:
  void closed();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  bool focusNextPrevChild(bool next) override;

 private:
  OverlayDialog(QWidget* window, const QString& title, QSizeF size);
  void add_buttons(const QString& ok_text, const QString& cancel_text);
  void open();
  QList<QWidget*> focus_chain() const;

  QSizeF wanted_;
  QWidget* frame_ = nullptr;
  QWidget* bar_ = nullptr;
  QWidget* balance_ = nullptr;
  FitRow* buttons_ = nullptr;
  Panel* body_ = nullptr;
  QVBoxLayout* body_list_ = nullptr;
  Label* title_ = nullptr;
  QAbstractButton* close_ = nullptr;
  Label* message_ = nullptr;
  QWidget* content_ = nullptr;
  Button* ok_ = nullptr;
  Button* cancel_ = nullptr;
  std::function<void()> on_ok_;
  QPointer<QWidget> focus_before_;
  bool closing_ = false;
};

}  // namespace nw::ui
