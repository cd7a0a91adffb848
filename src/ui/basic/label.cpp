/*
 * Draws text and reports its size, with one text layout shared by measuring, line listing and
 * painting. Text goes in with its line breaks converted, lay_out breaks it into lines for a width,
 * and the size methods and paintEvent read the result. Since those const methods overwrite each
 * other's lines, each calls lay_out with its own width before reading any. Changes to text, font,
 * wrapping or scale go through invalidate, which drops every cached measure.
 */
#include "basic/label.h"

#include <QEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "basic/accessible.h"

namespace nw::ui {

namespace {

QString display_text(const QString& text) {
  QString t = text;
  // QTextLayout breaks lines at the separator character, not at "\n". The swap is one character
  // for one, so positions in the text stay the same.
  t.replace(QLatin1Char('\n'), QChar::LineSeparator);
  return t;
}

}  // namespace

Label::Label(const Theme& theme, const QString& text, QWidget* parent)
    : QWidget(parent), theme_(theme), text_(text) {
  make_accessible();
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  layout_.setCacheEnabled(true);
  invalidate();
}

void Label::setText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  invalidate();
}

void Label::set_color(const QColor& color) {
  if (color == color_) return;
  color_ = color;
  update();
}

void Label::set_wrap(bool wrap) {
  if (wrap == wrap_) return;
  wrap_ = wrap;
  QSizePolicy sp(wrap ? QSizePolicy::Expanding : QSizePolicy::Preferred, QSizePolicy::Preferred);
  sp.setHeightForWidth(wrap);
  setSizePolicy(sp);
  invalidate();
}

void Label::set_wrap_when_narrow(bool on) {
  if (on == narrow_wrap_) return;
  narrow_wrap_ = on;
  // With wrap_ set, the policy already has height-for-width and must keep it.
  if (!wrap_) {
    QSizePolicy sp = sizePolicy();
    sp.setHeightForWidth(on);
    setSizePolicy(sp);
  }
  invalidate();
}

void Label::setAlignment(Qt::Alignment align) {
  align_ = align;
  // Alignment moves lines without changing their size, so only the current layout is dropped; the
  // natural size and kept heights still hold.
  laid_width_ = -2;
  update();
}

void Label::set_background(const Look& look) {
  background_ = look;
  rescale();
  update();
}

void Label::set_opacity(double opacity) {
  opacity = std::clamp(opacity, 0.0, 1.0);
  if (opacity == opacity_) return;
  opacity_ = opacity;
  update();
}

void Label::rescale() {
  if (background_) {
    const QMarginsF& m = background_->pad;
    setContentsMargins(theme_.ipx(m.left()), theme_.ipx(m.top()), theme_.ipx(m.right()),
                       theme_.ipx(m.bottom()));
  }
  invalidate();
}

void Label::invalidate() {
  layout_.setText(display_text(text_));
  laid_width_ = -2;
  natural_valid_ = false;
  // The heights kept are looked up from the first, so the next one goes first.
  heights_used_ = 0;
  heights_next_ = 0;
  updateGeometry();
  update();
}

void Label::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange) invalidate();
  QWidget::changeEvent(event);
}

QMarginsF Label::text_margins() const {
  return QMarginsF(contentsMargins());
}

qreal Label::lay_out(qreal text_width) const {
  // Text, font and wrap mode are not compared here: whoever changes them must reset laid_width_
  // first.
  if (text_width == laid_width_) return laid_height_;
  layout_.setFont(font());
  QTextOption opt;
  opt.setWrapMode((wrap_ || narrow_wrap_) && text_width >= 0
                      ? QTextOption::WrapAtWordBoundaryOrAnywhere
                      : QTextOption::NoWrap);
  opt.setAlignment(align_ & Qt::AlignHorizontal_Mask);
  layout_.setTextOption(opt);
  // Unwrapped lines get a width no text should reach; sizeHint therefore reads naturalTextWidth,
  // not the line's width.
  const qreal line_w = text_width >= 0 ? std::max<qreal>(text_width, 1) : 1e6;
  qreal y = 0;
  layout_.beginLayout();
  for (QTextLine line = layout_.createLine(); line.isValid(); line = layout_.createLine()) {
    line.setLineWidth(line_w);
    line.setPosition(QPointF(0, y));
    y += line.height();
  }
  layout_.endLayout();
  laid_width_ = text_width;
  laid_height_ = y;
  return y;
}

QStringList Label::lines(int width) const {
  const QMarginsF m = text_margins();
  // -1 asks for the unwrapped layout, where only the line separators break.
  lay_out(hasHeightForWidth() ? width - m.left() - m.right() : -1);
  QStringList out;
  const QString shown = layout_.text();
  for (int i = 0; i < layout_.lineCount(); ++i) {
    const QTextLine line = layout_.lineAt(i);
    out.push_back(shown.mid(line.textStart(), line.textLength()));
  }
  return out;
}

QSize Label::sizeHint() const {
  if (!natural_valid_) {
    const qreal h = lay_out(-1);
    qreal w = 0;
    for (int i = 0; i < layout_.lineCount(); ++i)
      w = std::max(w, layout_.lineAt(i).naturalTextWidth());
    natural_ = QSizeF(w, h);
    natural_valid_ = true;
  }
  const QMarginsF m = text_margins();
  return QSize(static_cast<int>(std::ceil(natural_.width() + m.left() + m.right())),
               static_cast<int>(std::ceil(natural_.height() + m.top() + m.bottom())));
}

QSize Label::minimumSizeHint() const {
  const QSize hint = sizeHint();
  if (!hasHeightForWidth()) return hint;
  // A wrapped label may be as narrow as two syllables; its height then
  // follows from heightForWidth.
  const QMarginsF m = text_margins();
  // With a font height of 20 and no margins this gives 40, or the text's own width if that is
  // smaller.
  const int w =
      static_cast<int>(std::ceil(2 * QFontMetricsF(font()).height() + m.left() + m.right()));
  const int one_line =
      static_cast<int>(std::ceil(QFontMetricsF(font()).height() + m.top() + m.bottom()));
  return QSize(std::min(w, hint.width()), one_line);
}

int Label::heightForWidth(int width) const {
  // A label that wraps only when narrow keeps its unwrapped height from its natural width upwards.
  if (!hasHeightForWidth() || (!wrap_ && width >= sizeHint().width())) return sizeHint().height();
  const QMarginsF m = text_margins();
  const qreal text_width = std::max<qreal>(1, width - m.left() - m.right());
  // -1 marks a width not found among the kept heights.
  qreal h = -1;
  for (size_t i = 0; i < heights_used_; ++i) {
    if (heights_[i].width == text_width) h = heights_[i].height;
  }
  if (h < 0) {
    h = lay_out(text_width);
    heights_[heights_next_] = {text_width, h};
    // The slots are reused in a ring: after widths fill slots 0 to 3, a fifth overwrites slot 0.
    heights_next_ = (heights_next_ + 1) % heights_.size();
    heights_used_ = std::min(heights_used_ + 1, heights_.size());
  }
  return static_cast<int>(std::ceil(h + m.top() + m.bottom()));
}

void Label::paintEvent(QPaintEvent*) {
  if (opacity_ <= 0) return;
  QPainter p(this);
  p.setOpacity(opacity_);
  if (background_) paint_look(p, rect(), *background_, theme_.scale());
  const QRectF area = QRectF(rect()).marginsRemoved(text_margins());
  // The last size query may have left lines for another width, so they are laid out again for the
  // painted one.
  const qreal h = lay_out(area.width());
  qreal top = area.top();
  // Text 24 high in an area of 40 starts 8 below its top.
  if (align_ & Qt::AlignVCenter)
    top += (area.height() - h) / 2;
  else if (align_ & Qt::AlignBottom)
    top += area.height() - h;
  p.setPen(color_);
  layout_.draw(&p, QPointF(area.left(), top));
}

}  // namespace nw::ui
