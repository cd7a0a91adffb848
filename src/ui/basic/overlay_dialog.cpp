#include "basic/overlay_dialog.h"

#include "basic/accessible.h"
#include "basic/scroll_view.h"
#include "basic/tap_guard.h"
#include "basic/theme.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

namespace nw::ui {

namespace {

const QColor FRAME_FILL{0xe3, 0xee, 0xfb};

// The frame reaches this far beyond the body (layout px): the title area on
// top, a rim on the other three sides.
constexpr double RIM = 6;
constexpr double TITLE_AREA = 44;
constexpr double TITLE_BAR = 40;
constexpr double BODY_PAD = 20;
constexpr double BUTTON_GAP = 16;

// The window around the body: the theme's frame look over its whole rectangle.
class DialogFrame : public QWidget {
 public:
  explicit DialogFrame(QWidget* parent) : QWidget(parent) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const double s = Theme::of(this).scale();
    paint_look(p, rect(), box(FRAME_FILL, 16, 0).with_border(C_TEXT, 2), s);
  }
};

// The close mark of the title bar: a painted ×, so no glyph is needed. As
// high as the title bar, and never smaller than a finger.
class CloseMark : public QAbstractButton {
 public:
  explicit CloseMark(QWidget* parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  }
  QSize sizeHint() const override {
    const int side = Theme::of(this).ipx(TITLE_BAR);
    return touch_size(QSize(side, side));
  }
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = Theme::of(this).scale();
    const double half = 8 * s;
    const QPointF c = QRectF(rect()).center();
    QColor ink = C_SLATE;
    if (isDown()) {
      // Pressed: a round shade under the mark, as the other buttons darken.
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(0, 0, 0, 30));
      const double r = std::min(width(), height()) / 2.0;
      p.drawEllipse(c, r, r);
      ink = darkened(ink, 0.3);
    }
    p.setPen(QPen(ink, std::max(1.0, 3 * s), Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c + QPointF(-half, -half), c + QPointF(half, half));
    p.drawLine(c + QPointF(-half, half), c + QPointF(half, -half));
  }
};

}  // namespace

OverlayDialog::OverlayDialog(QWidget* window, const QString& title, QSizeF size)
    : QWidget(window), wanted_(size) {
  const Theme& t = Theme::of(window);
  setAttribute(Qt::WA_DeleteOnClose, false);
  setFocusPolicy(Qt::StrongFocus);

  frame_ = new DialogFrame(this);
  auto* frame_list = new QVBoxLayout(frame_);
  t.set_margins(frame_list, QMarginsF(RIM, TITLE_AREA - TITLE_BAR - 2, RIM, RIM));
  t.set_spacing(frame_list, 2);

  // As high as the close mark: the title bar's height, or a finger's.
  auto* bar = new QWidget(frame_);
  bar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  auto* bar_row = new QHBoxLayout(bar);
  bar_row->setContentsMargins(0, 0, 0, 0);
  bar_row->setSpacing(0);
  // As wide as the close mark, so the title sits in the middle of the bar.
  balance_ = new QWidget(bar);
  title_ = new Label(t, title, bar);
  t.set_font(title_, 24);
  title_->set_color(C_TITLE);
  title_->setAlignment(Qt::AlignCenter);
  title_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  close_ = new CloseMark(bar);
  balance_->setFixedSize(close_->sizeHint());
  bar_row->addWidget(balance_);
  bar_row->addWidget(title_, 1);
  bar_row->addWidget(close_);
  frame_list->addWidget(bar);
  bar_ = bar;

  body_ = new Panel(t, box(C_PAPER, 16, BODY_PAD).with_border(C_TEXT, 2), frame_);
  body_list_ = new QVBoxLayout(body_);
  t.set_margins(body_list_, QMarginsF());
  t.set_spacing(body_list_, BUTTON_GAP);
  frame_list->addWidget(body_, 1);

  close_->setAccessibleName(QStringLiteral("닫기"));
  set_accessible_role(this, QAccessible::Dialog);
  setAccessibleName(title);
  connect(close_, &QAbstractButton::clicked, this, &OverlayDialog::close_dialog);
  window->installEventFilter(this);
  watch_taps();
  setGeometry(window->rect());
}

void OverlayDialog::add_buttons(const QString& ok_text, const QString& cancel_text) {
  const Theme& t = Theme::of(this);
  // Side by side in the middle while they fit; on a narrow phone one under
  // the other, each across the body, so neither is ever cut.
  auto* row = new FitRow(FitRow::centre);
  t.set_margins(row, QMarginsF());
  t.set_spacing(row, BUTTON_GAP);
  buttons_ = row;
  auto make = [&](const QString& text) {
    auto* b = new Button(t, text, body_);
    t.set_font(b, 24);
    t.set_min_size(b, QSizeF(0, 64));
    b->set_preferred_width(160);
    b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
  };
  if (!cancel_text.isEmpty()) {
    cancel_ = make(cancel_text);
    set_button_color(cancel_, C_SECONDARY);
    connect(cancel_, &QAbstractButton::clicked, this, &OverlayDialog::close_dialog);
    row->addWidget(cancel_);
  }
  ok_ = make(ok_text);
  connect(ok_, &QAbstractButton::clicked, this, [this] {
    if (closing_) return;
    // What the button does works on the game as it is now; then the dialog goes.
    if (on_ok_) on_ok_();
    close_dialog();
  });
  row->addWidget(ok_);
  body_list_->addLayout(row);
}

OverlayDialog* OverlayDialog::confirm(QWidget* host, const QString& title, const QString& message,
                                      const QString& ok_text, const QString& cancel_text,
                                      std::function<void()> on_ok, QSizeF size) {
  auto* d = new OverlayDialog(host->window(), title, size);
  const Theme& t = Theme::of(d);
  d->on_ok_ = std::move(on_ok);
  d->message_ = new Label(t, message);
  t.set_font(d->message_, 24);
  d->message_->set_color(C_TEXT);
  d->message_->set_wrap(true);
  d->message_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  auto* holder = new QWidget();
  auto* holder_list = new QVBoxLayout(holder);
  holder_list->setContentsMargins(0, 0, 0, 0);
  holder_list->addWidget(d->message_);
  holder_list->addStretch(1);
  d->body_list_->addWidget(vertical_scroll(holder, d->body_), 1);
  d->add_buttons(ok_text, cancel_text);
  d->open();
  return d;
}

OverlayDialog* OverlayDialog::show_content(QWidget* host, const QString& title, QWidget* content,
                                           const QString& button_text, QSizeF size) {
  auto* d = new OverlayDialog(host->window(), title, size);
  d->content_ = content;
  content->setParent(d->body_);
  d->body_list_->addWidget(content, 1);
  d->add_buttons(button_text, QString());
  d->open();
  return d;
}

void OverlayDialog::open() {
  focus_before_ = QApplication::focusWidget();
  relayout();
  raise();
  show();
  ok_->setFocus(Qt::PopupFocusReason);
}

QList<OverlayDialog*> OverlayDialog::open_dialogs(const QWidget* host) {
  QList<OverlayDialog*> out;
  if (!host) return out;
  const QWidget* window = host->window();
  // Children are kept in stacking order, bottom first.
  for (QObject* o : window->children()) {
    auto* d = qobject_cast<OverlayDialog*>(o);
    if (d && !d->closing_) out.push_back(d);
  }
  return out;
}

OverlayDialog* OverlayDialog::top(const QWidget* host) {
  const QList<OverlayDialog*> all = open_dialogs(host);
  return all.isEmpty() ? nullptr : all.back();
}

void OverlayDialog::close_dialog() {
  if (closing_) return;
  closing_ = true;
  // A second tap on the button that closed it must not reach what lies beneath.
  hold_taps(this);
  hide();
  if (parentWidget()) parentWidget()->removeEventFilter(this);
  if (OverlayDialog* below = top(parentWidget())) {
    if (below->ok_) below->ok_->setFocus(Qt::PopupFocusReason);
  } else if (focus_before_ && focus_before_->isVisible()) {
    focus_before_->setFocus(Qt::PopupFocusReason);
  } else if (parentWidget()) {
    parentWidget()->setFocus(Qt::PopupFocusReason);
  }
  Q_EMIT closed();
  deleteLater();
}

void OverlayDialog::relayout() {
  if (!parentWidget()) return;
  if (geometry() != parentWidget()->rect()) {
    setGeometry(parentWidget()->rect());  // comes back here through resizeEvent
    return;
  }
  const Theme& t = Theme::of(this);
  const double s = t.scale();
  balance_->setFixedSize(close_->sizeHint());
  const double max_w = width() * 0.75;
  const double max_h = height() * 0.75;
  // Around the body: the rim at the sides and below, the title area on top
  // (taller than asked where the close mark needs a finger's room).
  const QLayout* frame_list = frame_->layout();
  const QMargins rim = frame_list->contentsMargins();
  const double extra_w = rim.left() + rim.right();
  const double extra_h =
      rim.top() + rim.bottom() + bar_->sizeHint().height() + frame_list->spacing();
  double w = std::min(wanted_.width() * s + extra_w, max_w);
  double h = wanted_.height() * s + extra_h;
  if (message_) {
    // A message longer than the size asked for lets the dialog grow (within
    // the three quarters) before its text has to scroll.
    const QMargins pad = body_->contentsMargins();
    const int inner_w = static_cast<int>(w - extra_w) - pad.left() - pad.right();
    const double needed = extra_h + pad.top() + pad.bottom() + message_->heightForWidth(inner_w) +
                          body_list_->spacing() + buttons_->heightForWidth(inner_w);
    h = std::max(h, needed);
  }
  h = std::min(h, max_h);
  const QSize size(static_cast<int>(w), static_cast<int>(h));
  frame_->setGeometry(
      QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size));
}

bool OverlayDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize)
    setGeometry(parentWidget()->rect());
  return QWidget::eventFilter(watched, event);
}

void OverlayDialog::resizeEvent(QResizeEvent*) {
  relayout();
}

void OverlayDialog::paintEvent(QPaintEvent*) {
  // A light dim says the screen beneath waits for this dialog.
  QPainter p(this);
  p.fillRect(rect(), QColor(0, 0, 0, 46));
}

void OverlayDialog::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Back:
      close_dialog();
      event->accept();
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
      auto* focused = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
      if (focused && isAncestorOf(focused))
        focused->click();
      else
        ok_->click();
      event->accept();
      return;
    }
    default:
      // Other keys (the speed keys among them) belong to the screen beneath.
      event->ignore();
  }
}

void OverlayDialog::mousePressEvent(QMouseEvent* event) {
  event->accept();
}
void OverlayDialog::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
}
void OverlayDialog::mouseDoubleClickEvent(QMouseEvent* event) {
  event->accept();
}
void OverlayDialog::mouseMoveEvent(QMouseEvent* event) {
  event->accept();
}
void OverlayDialog::wheelEvent(QWheelEvent* event) {
  event->accept();
}

QList<QWidget*> OverlayDialog::focus_chain() const {
  QList<QWidget*> chain;
  QWidget* w = frame_;
  // Qt's own tab order inside the frame, kept to this dialog.
  for (QWidget* next = w->nextInFocusChain(); next && next != w; next = next->nextInFocusChain()) {
    if (!frame_->isAncestorOf(next)) continue;
    if ((next->focusPolicy() & Qt::TabFocus) && next->isVisibleTo(frame_) && next->isEnabled())
      chain.push_back(next);
  }
  return chain;
}

bool OverlayDialog::focusNextPrevChild(bool next) {
  const QList<QWidget*> chain = focus_chain();
  if (chain.isEmpty()) return true;
  const qsizetype at = chain.indexOf(QApplication::focusWidget());
  const qsizetype n = chain.size();
  const qsizetype to = at < 0 ? 0 : (at + (next ? 1 : n - 1)) % n;
  chain[to]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  return true;
}

}  // namespace nw::ui
