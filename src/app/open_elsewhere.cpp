/*
 * Shows one overlay dialog on a plain background, with the manager's sad portrait, name and a
 * fixed message. The constructor attaches the theme first, since the makers that build the content
 * work from it. A resize works out a new scale and, when the theme reports it as taken, styles the
 * window again and then lays out the dialog.
 */
#include "open_elsewhere.h"

#include <QPainter>
#include <QVBoxLayout>

#include "common/makers.h"
#include "common/ui_text.h"
#include "portrait/portrait.h"

namespace nw::app {

OpenElsewhere::OpenElsewhere(const Person& manager, QWidget* parent) : QWidget(parent) {
  theme_.attach(this);
  setWindowTitle(QStringLiteral("누리바퀴"));
  const ui::Makers make{theme_};
  auto* content = new QWidget();
  auto* list = new QVBoxLayout(content);
  list->setContentsMargins(0, 0, 0, 0);
  QVBoxLayout* words = make.face_row(list, make.portrait(manager, 96, QStringLiteral("sad")), 14);
  words->addWidget(make.label(ui::qs(manager.name), 22, ui::C_TITLE, true));
  words->addWidget(make.wrap(message(), 24, ui::C_TEXT));
  list->addStretch(1);
  dialog_ = ui::OverlayDialog::show_content(this, QStringLiteral("누리바퀴"), content,
                                            QStringLiteral("닫기"), QSizeF(720, 280));
  // The close mark, Escape or the button: the window goes with its dialog.
  connect(dialog_, &ui::OverlayDialog::closed, this, &QWidget::close);
}

QString OpenElsewhere::message() {
  return QStringLiteral(
      "사장님, 이 회사는 지금 다른 창에서 열려 있어요. 기록이 엉키지 않도록 여기서는 아무것도 "
      "건드리지 않을게요. 그 창에서 계속해 주세요.");
}

void OpenElsewhere::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), ui::C_BG);
}

void OpenElsewhere::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (width() <= 0 || height() <= 0) return;
  if (theme_.set_scale(ui::scale_for(width(), height()))) {
    theme_.apply(this);
    // The guarded pointer is null until the constructor has shown the dialog and again once the
    // dialog is destroyed, and a resize may arrive then.
    if (dialog_) dialog_->relayout();
  }
}

}  // namespace nw::app
