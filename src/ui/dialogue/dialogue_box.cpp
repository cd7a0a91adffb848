#include "game.h"

#include "dialogue/dialogue_box.h"

#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "basic/accessible.h"
#include "basic/fonts.h"
#include "basic/monotonic.h"
#include "basic/panel_shadow.h"
#include "basic/tap_guard.h"
#include "basic/theme.h"
#include "common/ui_text.h"
#include "portrait/portrait.h"

namespace nw::ui {

namespace {

// Layout pixels of the panel and its contents.
constexpr double PANEL_TOP = 330.0;     // above the bottom edge
constexpr double PANEL_BOTTOM = 110.0;  // above the bottom edge
constexpr double PADDING = 16.0;
constexpr double GAP = 16.0;
constexpr double PORTRAIT = 180.0;
constexpr double TEXT_MIN_W = 200.0;
constexpr double BORDER = 3.0;
constexpr double RADIUS = 18.0;
constexpr double SHADOW = 8.0;
constexpr double COOLDOWN = 0.3;

}  // namespace

namespace dialogue_parts {

// One line of text painted by the widget itself, so that an application style
// sheet cannot change its colour or font; the hint fades through its alpha.
class Caption : public QWidget {
 public:
  Caption(QWidget* parent, QColor colour, Qt::Alignment align)
      : QWidget(parent), colour_(colour), align_(align) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  void set_text(const QString& t) {
    text_ = t;
    update();
  }
  const QString& text() const { return text_; }
  void set_font(const QFont& f) {
    font_ = f;
    setFont(f);
    update();
  }
  void set_alpha(double a) {
    if (a == alpha_) return;
    alpha_ = a;
    update();
  }
  double alpha() const { return alpha_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (text_.isEmpty() || alpha_ <= 0.0) return;
    QPainter p(this);
    QColor c = colour_;
    c.setAlphaF(static_cast<float>(std::clamp(alpha_, 0.0, 1.0)));
    p.setPen(c);
    p.setFont(font_);
    p.drawText(rect(), static_cast<int>(align_ | Qt::AlignVCenter), text_);
  }

 private:
  QString text_;
  QFont font_;
  QColor colour_;
  Qt::Alignment align_;
  double alpha_ = 1.0;
};

// The line's text, laid out whole once so that rows never move while the
// typewriter reveals it; the hidden part is simply not painted. Wraps at word
// boundaries and inside a word only when the word alone is wider than a row
// (Korean included, which the plain label would only break at spaces).
// A character is one Unicode code point: a surrogate pair is never split.
//
// A line with more rows than the panel has room for is shown a page at a
// time: a page is as many whole rows as fit, and the next page takes the
// place of the last one when the player taps on.
class TypedText : public QWidget {
 public:
  explicit TypedText(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

  void set_text(const QString& t) {
    text_ = t;
    ends_.clear();
    for (qsizetype i = 0; i < t.size();) {
      i += (t.at(i).isHighSurrogate() && i + 1 < t.size() && t.at(i + 1).isLowSurrogate()) ? 2 : 1;
      ends_.push_back(static_cast<int>(i));
    }
    visible_ = 0;
    page_ = 0;
    lay_out();
    update();
  }
  void set_font(const QFont& f) {
    font_ = f;
    setFont(f);
    lay_out();
  }
  const QString& text() const { return text_; }
  int total() const { return static_cast<int>(ends_.size()); }
  int visible() const { return visible_; }
  void set_visible(int n) {
    n = std::clamp(n, 0, total());
    if (n == visible_) return;
    visible_ = n;
    update();
  }
  QString shown() const { return text_.left(visible_utf16()); }
  QStringList rows() const { return rows_between(0, layout_.lineCount()); }

  // ---- pages ----
  int rows_per_page() const { return rows_per_page_; }
  int page_count() const {
    return std::max(1, (layout_.lineCount() + rows_per_page_ - 1) / rows_per_page_);
  }
  int page() const { return page_; }
  bool last_page() const { return page_ + 1 >= page_count(); }
  QStringList page_rows() const {
    return rows_between(page_ * rows_per_page_, (page_ + 1) * rows_per_page_);
  }
  // The characters before the first and up to the last of a page.
  int page_begin(int page) const { return char_at_row(page * rows_per_page_); }
  int page_end(int page) const { return char_at_row((page + 1) * rows_per_page_); }
  int page_end() const { return page_end(page_); }
  // The next page, with none of it revealed yet.
  void next_page() {
    if (last_page()) return;
    ++page_;
    visible_ = page_begin(page_);
    update();
  }

  // Lays the text out again when its size, font or text changed; the box
  // calls it after placing the label. The page on screen stays the one that
  // holds the same characters.
  void lay_out() {
    if (laid_size_ == size() && laid_text_ == text_ && laid_font_ == font_) return;
    const int page_from = layout_.lineCount() > 0 ? page_begin(page_) : 0;
    laid_size_ = size();
    laid_text_ = text_;
    laid_font_ = font_;
    // QTextLayout breaks rows only at line separators, not at '\n'; both are
    // one UTF-16 unit, so positions in the layout stay those of the text.
    QString laid = text_;
    laid.replace(QLatin1Char('\n'), QChar::LineSeparator);
    layout_.setText(laid);
    layout_.setFont(font_);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout_.setTextOption(option);
    layout_.beginLayout();
    double y = 0;
    for (QTextLine line = layout_.createLine(); line.isValid(); line = layout_.createLine()) {
      line.setLineWidth(std::max(1, width()));
      line.setPosition(QPointF(0, y));
      y += line.height();
    }
    layout_.endLayout();
    const double row_h =
        layout_.lineCount() > 0 ? layout_.lineAt(0).height() : QFontMetricsF(font_).height();
    rows_per_page_ = std::max(1, static_cast<int>(std::floor(height() / row_h + 1e-6)));
    page_ = 0;
    while (!last_page() && page_end(page_) <= page_from) ++page_;
    update();
  }

 protected:
  void resizeEvent(QResizeEvent*) override { lay_out(); }

  void paintEvent(QPaintEvent*) override {
    const int end = visible_utf16();
    if (end <= 0) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(C_TEXT);
    const int first = page_ * rows_per_page_;
    const int last = std::min(layout_.lineCount(), first + rows_per_page_);
    if (first >= last) return;
    // The page's first row at the top.
    const QPointF at(0, -layout_.lineAt(first).y());
    for (int i = first; i < last; ++i) {
      const QTextLine line = layout_.lineAt(i);
      if (line.textStart() >= end) break;
      if (end >= line.textStart() + line.textLength()) {
        line.draw(&p, at);
        continue;
      }
      const double x = line.cursorToX(end);
      p.save();
      p.setClipRect(QRectF(0, line.y() + at.y(), x, line.height()));
      line.draw(&p, at);
      p.restore();
    }
  }

 private:
  int visible_utf16() const { return visible_ > 0 ? ends_[static_cast<size_t>(visible_ - 1)] : 0; }
  // Characters before row `row` (all of them past the last row).
  int char_at_row(int row) const {
    if (row >= layout_.lineCount()) return total();
    const int at = layout_.lineAt(row).textStart();
    return static_cast<int>(std::upper_bound(ends_.begin(), ends_.end(), at) - ends_.begin());
  }
  QStringList rows_between(int first, int last) const {
    QStringList out;
    for (int i = std::max(0, first); i < std::min(last, layout_.lineCount()); ++i) {
      const QTextLine line = layout_.lineAt(i);
      out << text_.mid(line.textStart(), line.textLength());
    }
    return out;
  }

  QString text_;
  QString laid_text_;
  QFont laid_font_;
  QSize laid_size_{-1, -1};
  std::vector<int> ends_;  // UTF-16 end of each character
  QFont font_;
  QTextLayout layout_;
  int visible_ = 0;
  int rows_per_page_ = 1;
  int page_ = 0;
};

// The framed panel: a border drawn as the outer rounded box with the fill
// inset by the border's width.
class Frame : public QWidget {
 public:
  explicit Frame(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  void set_scale(double s) {
    scale_ = s;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QRectF outer(rect());
    const double r = RADIUS * scale_;
    const double b = BORDER * scale_;
    p.setBrush(C_TEXT);
    p.drawRoundedRect(outer, r, r);
    p.setBrush(C_PAPER);
    p.drawRoundedRect(outer.adjusted(b, b, -b, -b), std::max(0.0, r - b), std::max(0.0, r - b));
  }

 private:
  double scale_ = 1.0;
};

// Darkens the screen behind the panel and carries the panel's shadow, which
// must lie outside the panel's own rectangle.
class Dim : public QWidget {
 public:
  explicit Dim(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  void set_panel(const QRect& r, double scale) {
    if (r == panel_ && scale == scale_) return;
    panel_ = r;
    scale_ = scale;
    if (!r.isEmpty()) {
      shadow_.set(r.size(), RADIUS * scale,
                  std::max(1, static_cast<int>(std::lround(SHADOW * scale))));
    }
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), QColor::fromRgbF(0, 0, 0, 0.25f));
    if (panel_.isEmpty()) return;
    shadow_.paint(p, panel_.topLeft());
  }

 private:
  QRect panel_;
  double scale_ = 1.0;
  PanelShadow shadow_;
};

}  // namespace dialogue_parts

using dialogue_parts::Caption;
using dialogue_parts::Dim;
using dialogue_parts::Frame;
using dialogue_parts::TypedText;

DialogueBox::DialogueBox(Game& game, QWidget* parent)
    : QWidget(parent), game_(game), clock_(monotonic_ms) {
  // Taps arrive as mouse presses: touch events are left to Qt, which turns the
  // first finger into primary-button events for a widget that does not take them.
  setFocusPolicy(Qt::ClickFocus);
  // Whatever pointer event the box leaves unaccepted stops here all the same.
  setAttribute(Qt::WA_NoMousePropagation);

  dim_ = new Dim(this);
  dim_->setObjectName(QStringLiteral("dim"));
  panel_ = new Frame(this);
  panel_->setObjectName(QStringLiteral("panel"));
  portrait_ = new Portrait(panel_);
  portrait_->setObjectName(QStringLiteral("portrait"));
  name_label_ = new Caption(panel_, C_TITLE, Qt::AlignLeft);
  name_label_->setObjectName(QStringLiteral("name_label"));
  text_label_ = new TypedText(panel_);
  text_label_->setObjectName(QStringLiteral("text_label"));
  hint_ = new Caption(panel_, C_SECONDARY, Qt::AlignRight);
  hint_->setObjectName(QStringLiteral("hint"));
  hint_->set_text(QStringLiteral(u"\u25bc 화면을 터치하세요"));
  hint_->set_alpha(0.0);
  // Read as a dialog: who speaks and what they say, and what a tap does.
  set_accessible_role(this, QAccessible::Dialog);
  setAccessibleDescription(QStringLiteral("화면을 터치하세요"));
  pulse_.setInterval(PULSE_MS);
  connect(&pulse_, &QTimer::timeout, this, [this] {
    if (_complete()) {
      _pulse();
    } else {
      pulse_.stop();
    }
  });

  watch_taps();
  hide();
  if (parent != nullptr) {
    setGeometry(parent->rect());
    parent->installEventFilter(this);
  }
  apply_fonts();
  lay_out();
}

void DialogueBox::push(const std::vector<DialogueLine>& lines) {
  queue_.insert(queue_.end(), lines.begin(), lines.end());
  if (!is_showing()) {
    _end_cooldown();
    _next();
  }
}

// The box's own hidden flag, not on-screen visibility: the opening talk is
// pushed before the window is first shown and must count as showing.
bool DialogueBox::is_showing() const {
  return !isHidden() && _cooldown <= 0.0;
}

void DialogueBox::_next() {
  if (queue_.empty()) {
    game_.dialog_open = false;
    panel_->hide();
    dim_->hide();
    _cooldown = COOLDOWN;
    return;
  }
  const DialogueLine line = queue_.front();
  queue_.erase(queue_.begin());
  const Person who = line.who.value_or(Person{});

  show();
  game_.dialog_open = true;
  // Tab and the keys of a focused button beneath must not act behind the box.
  setFocus(Qt::OtherFocusReason);

  name_label_->set_text(qs(who.name));
  setAccessibleName(who.name.empty() ? qs(line.text)
                                     : qs(who.name) + QStringLiteral(": ") + qs(line.text));
  const QString expr = line.expr.empty() ? QStringLiteral("normal") : qs(line.expr);
  portrait_->setup(who.face, expr, qs(who.art.value_or(std::string())));
  text_label_->set_text(qs(line.text));
  _shown = 0.0;
  hint_->set_alpha(0.0);
}

void DialogueBox::_end_cooldown() {
  _cooldown = 0.0;
  panel_->show();
  dim_->show();
}

void DialogueBox::step_frame(double dt) {
  // A frame time that is not a time (a clock fault) is skipped rather than
  // let it leave the cooldown or the typewriter stuck.
  if (!std::isfinite(dt) || dt < 0.0) return;
  if (isHidden()) return;
  if (_cooldown > 0.0) {
    _cooldown -= dt;
    if (_cooldown <= 0.0) {
      hide();
      _end_cooldown();
    }
    return;
  }
  // The typewriter runs to the end of the page on screen, then waits for a tap.
  const int end = text_label_->page_end();
  if (text_label_->visible() < end) {
    _shown += dt * CHARS_PER_SEC;
    // The small allowance keeps sums of frame times such as 50 × 0.02 s, which
    // land a hair under a whole character, from showing one character late.
    const double whole = std::floor(_shown + 1e-9);
    text_label_->set_visible(whole >= end ? end : static_cast<int>(whole));
  } else {
    _pulse();
    if (!pulse_.isActive()) pulse_.start();
  }
}

bool DialogueBox::_complete() const {
  return !isHidden() && _cooldown <= 0.0 && text_label_->visible() >= text_label_->page_end();
}

void DialogueBox::_pulse() {
  hint_->set_alpha(0.6 + 0.4 * std::sin(static_cast<double>(clock_()) / 250.0));
}

void DialogueBox::tap() {
  if (_cooldown > 0.0) return;
  const int end = text_label_->page_end();
  if (text_label_->visible() < end) {
    // The page shows whole; the line stays.
    text_label_->set_visible(end);
    _shown = end;
  } else if (!text_label_->last_page()) {
    // The rest of the line, on the next page, typed from its first character.
    text_label_->next_page();
    _shown = text_label_->visible();
    hint_->set_alpha(0.0);
  } else {
    _next();
    // The talk is over. The rest of a quick double tap, which may come after
    // the cooldown, must not land on the controls beneath.
    if (!is_showing()) hold_taps(this);
  }
}

void DialogueBox::set_scale(double s) {
  if (!(s > 0.0) || !std::isfinite(s)) return;
  scale_ = s;
  apply_fonts();
  lay_out();
}

void DialogueBox::set_side_insets(double left, double right) {
  inset_left_ = left;
  inset_right_ = right;
  lay_out();
}

const std::vector<DialogueLine>& DialogueBox::queue() const {
  return queue_;
}
QString DialogueBox::shown_text() const {
  return text_label_->shown();
}
QWidget* DialogueBox::panel() const {
  return panel_;
}
QString DialogueBox::name_text() const {
  return name_label_->text();
}
QStringList DialogueBox::text_lines() const {
  return text_label_->rows();
}
QStringList DialogueBox::page_lines() const {
  return text_label_->page_rows();
}
int DialogueBox::page() const {
  return text_label_->page();
}
int DialogueBox::page_count() const {
  return text_label_->page_count();
}
QString DialogueBox::line_text() const {
  return text_label_->text();
}
double DialogueBox::hint_alpha() const {
  return hint_->alpha();
}

void DialogueBox::set_clock(std::function<qint64()> now_ms) {
  clock_ = now_ms ? std::move(now_ms) : std::function<qint64()>(monotonic_ms);
}

void DialogueBox::apply_fonts() {
  name_label_->set_font(game_font(24 * scale_));
  text_label_->set_font(game_font(27 * scale_));
  hint_->set_font(game_font(18 * scale_));
  panel_->set_scale(scale_);
}

void DialogueBox::lay_out() {
  const double s = scale_;
  // The panel's edges in layout pixels, each rounded to a logical pixel once.
  const double w = width() / s;
  const double h = height() / s;
  const int left = static_cast<int>(std::lround(inset_left_ * s));
  const int right = static_cast<int>(std::lround((w - inset_right_) * s));
  const int top = static_cast<int>(std::lround((h - PANEL_TOP) * s));
  const int bottom = static_cast<int>(std::lround((h - PANEL_BOTTOM) * s));
  const QRect frame(left, top, std::max(0, right - left), std::max(0, bottom - top));
  panel_->setGeometry(frame);
  dim_->setGeometry(rect());
  dim_->set_panel(frame, s);

  const double pad = PADDING * s;
  const double content_h = frame.height() - 2 * pad;
  const double side = PORTRAIT * s;
  auto place = [](QWidget* wdg, double x, double y, double cw, double ch) {
    wdg->setGeometry(QRectF(x, y, std::max(0.0, cw), std::max(0.0, ch)).toRect());
  };
  place(portrait_, pad, pad + (content_h - side) / 2, side, side);

  const double col_x = pad + side + GAP * s;
  const double col_w = std::max(TEXT_MIN_W * s, frame.width() - pad - col_x);
  const double name_h = std::ceil(QFontMetricsF(name_label_->font()).height());
  const double hint_h = std::ceil(QFontMetricsF(hint_->font()).height());
  place(name_label_, col_x, pad, col_w, name_h);
  place(text_label_, col_x, pad + name_h, col_w, content_h - name_h - hint_h);
  text_label_->lay_out();  // at once: resize events of hidden widgets wait
  place(hint_, col_x, pad + content_h - hint_h, col_w, hint_h);
}

void DialogueBox::mousePressEvent(QMouseEvent* event) {
  event->accept();
  if (event->button() == Qt::LeftButton) tap();
}

// A quick second tap arrives as a double click in place of its press: it is a
// tap like any other.
void DialogueBox::mouseDoubleClickEvent(QMouseEvent* event) {
  mousePressEvent(event);
}

// Every other pointer event is caught so that nothing beneath reacts.
void DialogueBox::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
}
void DialogueBox::mouseMoveEvent(QMouseEvent* event) {
  event->accept();
}
void DialogueBox::wheelEvent(QWheelEvent* event) {
  event->accept();
}
void DialogueBox::contextMenuEvent(QContextMenuEvent* event) {
  event->accept();
}

void DialogueBox::resizeEvent(QResizeEvent*) {
  lay_out();
}

bool DialogueBox::focusNextPrevChild(bool next) {
  if (!isHidden()) return true;
  return QWidget::focusNextPrevChild(next);
}

bool DialogueBox::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) {
    setGeometry(parentWidget()->rect());
    lay_out();  // a hidden box gets its own resize event only when shown
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace nw::ui
