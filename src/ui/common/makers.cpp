/*
 * Builds the widgets and layouts of the screens with their fonts, gaps and looks already set
 * through the shared theme. The small makers feed the larger ones: a header or tag starts as a
 * label, and picker_row combines a row, a label and an option list. Widgets come back without a
 * parent unless a maker has placed them in a layout, so the caller must place them. show_person
 * and show_tag update an existing widget in place, while clear empties a layout for refilling.
 */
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

Look Makers::box(const QColor& color, double radius, double pad) const {
  return ui::box(color, radius, pad);
}

Label* Makers::label(const QString& text, double fs, const QColor& color, bool bold) const {
  auto* l = new Label(theme, text);
  theme.set_font(l, fs, bold);
  l->set_color(color);
  // One line where it fits; on a narrow phone a long figure breaks onto a
  // second line rather than being cut at the card's edge.
  l->set_wrap_when_narrow(true);
  return l;
}

Label* Makers::wrap(const QString& text, double fs, const QColor& color) const {
  Label* l = label(text, fs, color);
  l->set_wrap(true);
  l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return l;
}

Button* Makers::button(const QString& text, std::function<void()> cb, double fs,
                       const QColor& color) const {
  auto* b = new Button(theme, text);
  theme.set_font(b, fs);
  if (color != C_ACCENT) set_button_color(b, color);
  // An empty callback is not connected, since calling an empty std::function throws. The button is
  // also the connection's context, so the connection ends with it.
  if (cb) QObject::connect(b, &QAbstractButton::clicked, b, [cb = std::move(cb)] { cb(); });
  return b;
}

Button* Makers::flat_button(QWidget* content, std::function<void()> cb) const {
  Button* b = button(QString(), std::move(cb));
  b->set_flat();
  auto* fill = new QVBoxLayout(b);
  fill->setContentsMargins(0, 0, 0, 0);
  fill->addWidget(content);
  // The press belongs to the button, whatever it shows.
  content->setAttribute(Qt::WA_TransparentForMouseEvents);
  return b;
}

QWidget* Makers::spacer() const {
  auto* w = new QWidget();
  w->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
  return w;
}

Label* Makers::header(const QString& text) const {
  return label(text, 28, HEADER_TEXT, true);
}

Card Makers::card(const QColor& accent) const {
  auto* panel = new CardPanel(theme, accent);
  return Card{panel, panel->list()};
}

Label* Makers::tag(const QString& text, const QColor& color) const {
  Label* l = label(text, 20, Qt::white, true);
  l->set_background(ui::box(color, 8, 6));
  l->setAlignment(Qt::AlignCenter);
  l->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  return l;
}

QHBoxLayout* Makers::row(double sep) const {
  auto* row = new QHBoxLayout();
  theme.set_margins(row, QMarginsF());
  theme.set_spacing(row, sep);
  return row;
}

QVBoxLayout* Makers::column(double sep) const {
  auto* col = new QVBoxLayout();
  theme.set_margins(col, QMarginsF());
  theme.set_spacing(col, sep);
  return col;
}

Portrait* Makers::portrait(const Person& who, double px, const QString& expr) const {
  auto* p = new Portrait();
  p->setup(who.face, expr, art_of(who));
  theme.set_min_size(p, {px, px});
  p->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  return p;
}

Portrait* Makers::portrait(const std::optional<Person>& who, double px, const QString& expr) const {
  // The temporary Person lives until the inner call returns, long enough for the reference it is
  // passed by.
  return portrait(who ? *who : Person{}, px, expr);
}

void show_person(Portrait* portrait, const Person& who, const QString& expr) {
  portrait->setup(who.face, expr, art_of(who));
}

void show_tag(Label* tag, const QString& text, const QColor& color) {
  tag->setText(text);
  // A tag already filled with this colour keeps its background, so showing the same state again
  // changes only the text. Radius and padding match those in tag, so a recoloured chip keeps its
  // shape.
  if (!tag->background() || tag->background()->fill != color)
    tag->set_background(ui::box(color, 8, 6));
}

QString Makers::stars(int n) {
  // Clamping keeps both repeat counts within 0 to 5: n = 7 gives five filled stars and no empty
  // ones, n = -2 gives five empty ones.
  n = std::clamp(n, 0, 5);
  return QString(n, QChar(0x2605)) + QString(5 - n, QChar(0x2606));
}

void Makers::clear(QLayout* list) {
  // takeAt hands over ownership of the item and returns null once the layout is empty, which ends
  // the loop.
  while (QLayoutItem* item = list->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      // Later, not now: the press that led here may still be on its way
      // through one of these widgets.
      w->hide();
      w->deleteLater();
    } else if (QLayout* sub = item->layout()) {
      clear(sub);
    }
    // For a widget this frees only the layout's wrapper, as the widget goes by deleteLater. A
    // nested layout is its own item, so this destroys the layout itself, which the recursion must
    // have emptied first.
    delete item;
  }
}

void Makers::danger(Button* button) {
  const Look base = ui::box(C_DANGER, 12, 12).with_sides(18);
  button->set_look(Button::normal, base);
  // Hover gets the same look as normal, so only a press changes the red.
  button->set_look(Button::hover, base);
  Look pressed = base;
  pressed.fill = C_DANGER_PRESSED;
  button->set_look(Button::pressed, pressed);
}

OptionList* Makers::options(double fs) const {
  auto* o = new OptionList(theme);
  theme.set_font(o, fs);
  return o;
}

ProgressBar* Makers::progress(double value, const Look& fill, const Look& background) const {
  auto* bar = new ProgressBar(theme);
  bar->set_range(0, 100);
  bar->set_value(value);
  bar->set_fill(fill);
  bar->set_background(background);
  theme.set_min_size(bar, {0, 14});
  return bar;
}

QVBoxLayout* Makers::face_row(QBoxLayout* into, QWidget* face, double sep) const {
  QHBoxLayout* beside = row(sep);
  into->addLayout(beside);
  beside->addWidget(face, 0, Qt::AlignTop);
  QVBoxLayout* col = column(6);
  beside->addLayout(col, 1);
  return col;
}

OptionList* Makers::picker_row(QBoxLayout* into, const QString& caption,
                               std::function<void(int)> on_pick) const {
  QHBoxLayout* beside = row(10);
  into->addLayout(beside);
  beside->addWidget(label(caption, 22), 0, Qt::AlignVCenter);
  OptionList* list = options();
  // Picks are forwarded without the empty check that button makes, so on_pick must hold a
  // callable.
  QObject::connect(list, &OptionList::picked, list, std::move(on_pick));
  beside->addWidget(list, 1);
  return list;
}

ScrollList Makers::scroll_list(double sep) const {
  auto* holder = new QWidget();
  auto* outer = new QVBoxLayout(holder);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* list = new QVBoxLayout();
  theme.set_margins(list, QMarginsF());
  theme.set_spacing(list, sep);
  outer->addLayout(list);
  // The stretch takes the height left over when the rows are shorter than the view, keeping them
  // at the top. It sits in the outer layout, so rows appended to the returned list stay above it
  // and clearing that list leaves it in place.
  outer->addStretch(1);
  return ScrollList{vertical_scroll(holder), list};
}

}  // namespace nw::ui
