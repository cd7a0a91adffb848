#include "common/makers.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "basic/scroll_view.h"
#include "common/ui_text.h"
#include "portrait/portrait.h"

namespace nw::ui {

namespace {

const QColor HEADER_TEXT{0x37, 0x47, 0x4f};

QString art_of(const Person& who) {
  return who.art ? qs(*who.art) : QString();
}

}  // namespace

Look Makers::_box(const QColor& color, double radius, double pad) const {
  return box(color, radius, pad);
}

Label* Makers::_label(const QString& text, double fs, const QColor& color, bool bold) const {
  auto* l = new Label(theme, text);
  theme.set_font(l, fs, bold);
  l->set_color(color);
  // One line where it fits; on a narrow phone a long figure breaks onto a
  // second line rather than being cut at the card's edge.
  l->set_wrap_when_narrow(true);
  return l;
}

Label* Makers::_wrap(const QString& text, double fs, const QColor& color) const {
  Label* l = _label(text, fs, color);
  l->set_wrap(true);
  l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return l;
}

Button* Makers::_button(const QString& text, std::function<void()> cb, double fs,
                        const QColor& color) const {
  auto* b = new Button(theme, text);
  theme.set_font(b, fs);
  if (color != C_ACCENT) set_button_color(b, color);
  if (cb) QObject::connect(b, &QAbstractButton::clicked, b, [cb = std::move(cb)] { cb(); });
  return b;
}

Button* Makers::_flat_button(QWidget* content, std::function<void()> cb) const {
  Button* b = _button(QString(), std::move(cb));
  b->set_flat();
  auto* fill = new QVBoxLayout(b);
  fill->setContentsMargins(0, 0, 0, 0);
  fill->addWidget(content);
  // The press belongs to the button, whatever it shows.
  content->setAttribute(Qt::WA_TransparentForMouseEvents);
  return b;
}

QWidget* Makers::_spacer() const {
  auto* w = new QWidget();
  w->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
  return w;
}

Label* Makers::_header(const QString& text) const {
  return _label(text, 28, HEADER_TEXT, true);
}

Card Makers::_card(const QColor& accent) const {
  auto* panel = new CardPanel(theme, accent);
  return Card{panel, panel->list()};
}

Label* Makers::_tag(const QString& text, const QColor& color) const {
  Label* l = _label(text, 20, Qt::white, true);
  l->set_background(box(color, 8, 6));
  l->setAlignment(Qt::AlignCenter);
  l->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  return l;
}

QHBoxLayout* Makers::_row(double sep) const {
  auto* row = new QHBoxLayout();
  theme.set_margins(row, QMarginsF());
  theme.set_spacing(row, sep);
  return row;
}

QVBoxLayout* Makers::_column(double sep) const {
  auto* col = new QVBoxLayout();
  theme.set_margins(col, QMarginsF());
  theme.set_spacing(col, sep);
  return col;
}

Portrait* Makers::_portrait(const Person& who, double px, const QString& expr) const {
  auto* p = new Portrait();
  p->setup(who.face, expr, art_of(who));
  theme.set_min_size(p, {px, px});
  p->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  return p;
}

Portrait* Makers::_portrait(const std::optional<Person>& who, double px,
                            const QString& expr) const {
  return _portrait(who ? *who : Person{}, px, expr);
}

void show_person(Portrait* portrait, const Person& who, const QString& expr) {
  portrait->setup(who.face, expr, art_of(who));
}

void show_tag(Label* tag, const QString& text, const QColor& color) {
  tag->setText(text);
  if (!tag->background() || tag->background()->fill != color) tag->set_background(box(color, 8, 6));
}

QString Makers::_stars(int n) {
  n = std::clamp(n, 0, 5);
  return QString(n, QChar(0x2605)) + QString(5 - n, QChar(0x2606));
}

void Makers::_clear(QLayout* list) {
  while (QLayoutItem* item = list->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      // Later, not now: the press that led here may still be on its way
      // through one of these widgets.
      w->hide();
      w->deleteLater();
    } else if (QLayout* sub = item->layout()) {
      _clear(sub);
    }
    delete item;
  }
}

void Makers::_danger(Button* button) {
  const Look base = box(C_DANGER, 12, 12).with_sides(18);
  button->set_look(Button::normal, base);
  button->set_look(Button::hover, base);
  Look pressed = base;
  pressed.fill = C_DANGER_PRESSED;
  button->set_look(Button::pressed, pressed);
}

OptionList* Makers::_options(double fs) const {
  auto* o = new OptionList(theme);
  theme.set_font(o, fs);
  return o;
}

ProgressBar* Makers::_progress(double value, const Look& fill, const Look& background) const {
  auto* bar = new ProgressBar(theme);
  bar->set_range(0, 100);
  bar->set_value(value);
  bar->set_fill(fill);
  bar->set_background(background);
  theme.set_min_size(bar, {0, 14});
  return bar;
}

QVBoxLayout* Makers::_face_row(QBoxLayout* into, QWidget* face, double sep) const {
  QHBoxLayout* row = _row(sep);
  into->addLayout(row);
  row->addWidget(face, 0, Qt::AlignTop);
  QVBoxLayout* col = _column(6);
  row->addLayout(col, 1);
  return col;
}

OptionList* Makers::_picker_row(QBoxLayout* into, const QString& caption,
                                std::function<void(int)> on_pick) const {
  QHBoxLayout* row = _row(10);
  into->addLayout(row);
  row->addWidget(_label(caption, 22), 0, Qt::AlignVCenter);
  OptionList* options = _options();
  QObject::connect(options, &OptionList::picked, options, std::move(on_pick));
  row->addWidget(options, 1);
  return options;
}

ScrollList Makers::_scroll_list(double sep) const {
  auto* holder = new QWidget();
  auto* outer = new QVBoxLayout(holder);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* list = new QVBoxLayout();
  theme.set_margins(list, QMarginsF());
  theme.set_spacing(list, sep);
  outer->addLayout(list);
  outer->addStretch(1);
  return ScrollList{vertical_scroll(holder), list};
}

}  // namespace nw::ui
