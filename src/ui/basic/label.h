#pragma once

#include <QColor>
#include <QMarginsF>
#include <QSizeF>
#include <QStringList>
#include <QTextLayout>
#include <QWidget>
#include <array>
#include <optional>

#include "basic/theme.h"

namespace nw::ui {

// Text in the game's face. Without wrapping it takes one line per "\n" and
// never shrinks below its text. With wrapping it breaks at spaces, and inside
// a word only when that word alone is wider than the line (Korean words
// included), reports its height for a width, and takes the spare width.
class Label : public QWidget, public Scaled {
  Q_OBJECT
 public:
  Label(const Theme& theme, const QString& text = {}, QWidget* parent = nullptr);

  QString text() const { return text_; }
  void setText(const QString& text);
  QColor color() const { return color_; }
  void set_color(const QColor& color);
  bool wraps() const { return wrap_; }
  void set_wrap(bool wrap);
  // A label that does not wrap keeps its text on one line (or one per "\n")
  // and its own width; with this set, it still breaks its lines, as a wrapped
  // label does, when it is given less than that width, instead of being cut.
  void set_wrap_when_narrow(bool on);
  bool wraps_when_narrow() const { return narrow_wrap_; }
  Qt::Alignment alignment() const { return align_; }
  void setAlignment(Qt::Alignment align);
  // A look painted behind the text; its pad becomes the margin around the text.
  void set_background(const Look& look);
  const std::optional<Look>& background() const { return background_; }
  // Opacity of the whole label, look included (0 to 1).
  double opacity() const { return opacity_; }
  void set_opacity(double opacity);

  // The text of each line when the label is `width` logical px wide.
  QStringList lines(int width) const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return wrap_ || narrow_wrap_; }
  int heightForWidth(int width) const override;
  void rescale() override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  QMarginsF text_margins() const;  // logical px
  // Lays the text out for a text width in logical px (< 0: no wrapping);
  // returns the height it takes. Cached for the last width.
  qreal lay_out(qreal text_width) const;
  void invalidate();

  const Theme& theme_;
  QString text_;
  QColor color_ = C_TEXT;
  bool wrap_ = false;
  bool narrow_wrap_ = false;
  Qt::Alignment align_ = Qt::AlignLeft | Qt::AlignVCenter;
  std::optional<Look> background_;
  double opacity_ = 1.0;
  mutable QTextLayout layout_;
  mutable qreal laid_width_ = -2;  // -2: nothing laid out
  mutable qreal laid_height_ = 0;
  mutable QSizeF natural_;  // unwrapped size, logical px
  mutable bool natural_valid_ = false;
  // Heights for the last few text widths: a layout pass asks at alternating
  // widths, and shaping the text anew for each question is a page's main cost.
  struct Height {
    qreal width;
    qreal height;
  };
  mutable std::array<Height, 4> heights_{};
  mutable size_t heights_used_ = 0;
  mutable size_t heights_next_ = 0;
};

}  // namespace nw::ui
