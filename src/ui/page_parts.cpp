/*
 * Rebuilds a page over and over while keeping its widgets. PageItems holds one entry per key, and
 * Slots hands out the widgets inside an entry by position: the first build makes them, later
 * builds update them. A page calls begin, then asks for its items in display order, then calls
 * end, which drops what was not asked for and brings the list into that order. Callbacks sit
 * behind shared pointers, so a kept button or option list runs the function its latest build
 * supplied.
 */
#include "page_parts.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <array>

#include "main_screen.h"
#include "portrait.h"
#include "widgets.h"

namespace nw::ui::parts {

namespace {

// Returned by reference for a key that is not found, so callers need no null check and still get a
// usable colour.
const ContractType UNKNOWN_TYPE{"", "", "#90a4ae", 1.0, 0};
const BusModel UNKNOWN_MODEL{"", "", 0, 0, 0, "#90a4ae"};

// isVisibleTo leaves out whether the card itself is on screen, so a page built while hidden still
// compares the widget's own state. setVisible runs only on a real change.
void show_if(QWidget* w, const QWidget* card, bool shown) {
  if (w->isVisibleTo(card) != shown) w->setVisible(shown);
}

// Holds a list's kept items as a child of the list's widget, so they live and
// die with the screen.
class Keeper : public QObject {
 public:
  explicit Keeper(QObject* parent) : QObject(parent) {}
  std::unique_ptr<PageItems> items;
};

void add(QBoxLayout* into, QWidget* w, int stretch = 0, Qt::Alignment align = {}) {
  if (into) into->addWidget(w, stretch, align);
}

// Text beside buttons or a bar sits on their middle line.
Qt::Alignment text_in(const QBoxLayout* into) {
  // A null layout fails the cast as a column does, and both give no alignment.
  return dynamic_cast<const QHBoxLayout*>(into) ? Qt::AlignVCenter : Qt::Alignment{};
}

}  // namespace

QString qs(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Text that QColor cannot parse gives an invalid colour, not an error.
QColor color(std::string_view hex) {
  return QColor(qs(hex));
}

const ContractType& contract_type(std::string_view key) {
  const ContractType* t = find_type(key);
  return t ? *t : UNKNOWN_TYPE;
}

const BusModel& bus_model(std::string_view key) {
  const BusModel* m = find_model(key);
  return m ? *m : UNKNOWN_MODEL;
}

// ---- Slots ----

Slots::Slots(const MainScreen& screen, std::vector<Slot>& kept, bool fresh)
    : s_(screen), slots_(kept), fresh_(fresh) {
  if (fresh_) slots_.clear();
}

// The pointer holds only until the following call, since emplace_back may move the slots. Each
// method is done with its slot before another is taken.
Slots::Slot* Slots::next() {
  if (at_ >= slots_.size()) slots_.emplace_back();
  return &slots_[at_++];
}

template <class W>
W* Slots::reuse() {
  // Call next() first: it has already stepped past the slot, so after the first call at_ is 1 and
  // slots_[0] is meant. A null result tells the caller to make the object and store it in the
  // slot.
  Slot* slot = &slots_[at_ - 1];
  if (fresh_ || !slot->object) return nullptr;
  // A build that asks for other widgets than last time is a fault of that
  // build; the new widget then goes where the old one was asked for.
  auto* w = dynamic_cast<W*>(slot->object.data());
  Q_ASSERT(w);
  return w;
}

QHBoxLayout* Slots::row(QBoxLayout* into, double sep, int stretch) {
  Slot* slot = next();
  // A kept row comes back as it is: the separation and stretch given by later builds have no
  // effect.
  if (auto* r = reuse<QHBoxLayout>()) return r;
  QHBoxLayout* r = s_._row(sep);
  if (into) into->addLayout(r, stretch);
  slot->object = r;
  return r;
}

QVBoxLayout* Slots::column(QBoxLayout* into, double sep, int stretch) {
  Slot* slot = next();
  if (auto* c = reuse<QVBoxLayout>()) return c;
  QVBoxLayout* c = s_._column(sep);
  if (into) into->addLayout(c, stretch);
  slot->object = c;
  return c;
}

void Slots::spacer(QBoxLayout* into) {
  Slot* slot = next();
  // Nothing about a spacer changes between builds, so a kept one needs no update.
  if (reuse<QWidget>()) return;
  QWidget* w = s_._spacer();
  add(into, w);
  slot->object = w;
}

// Text, colour and visibility are refreshed on every build, but font size, bold and stretch count
// only when the label is made.
Label* Slots::label(QBoxLayout* into, const QString& text, double fs, const QColor& color,
                    bool bold, int stretch, bool shown) {
  Slot* slot = next();
  Label* l = reuse<Label>();
  if (!l) {
    l = s_._label(text, fs, color, bold);
    add(into, l, stretch, text_in(into));
    slot->object = l;
  }
  l->setText(text);
  l->set_color(color);
  show_if(l, l->parentWidget(), shown);
  return l;
}

Label* Slots::wrap(QBoxLayout* into, const QString& text, double fs, const QColor& color,
                   int stretch, bool shown) {
  Slot* slot = next();
  Label* l = reuse<Label>();
  if (!l) {
    l = s_._wrap(text, fs, color);
    add(into, l, stretch, text_in(into));
    slot->object = l;
  }
  l->setText(text);
  l->set_color(color);
  show_if(l, l->parentWidget(), shown);
  return l;
}

Label* Slots::tag(QBoxLayout* into, const QString& text, const QColor& color, bool shown) {
  Slot* slot = next();
  Label* l = reuse<Label>();
  if (!l) {
    l = s_._tag(text, color);
    add(into, l, 0, Qt::AlignTop);
    slot->object = l;
  }
  l->setText(text);
  if (!l->background() || l->background()->fill != color) l->set_background(s_._box(color, 8, 6));
  show_if(l, l->parentWidget(), shown);
  return l;
}

// Font size and `across` count only at creation; the rest is applied on every build. An empty
// on_press is replaced by a function that does nothing, because calling an empty std::function
// throws.
Button* Slots::button(QBoxLayout* into, const QString& text, std::function<void()> on_press,
                      double fs, const QColor& color, bool enabled, bool across, bool shown) {
  Slot* slot = next();
  Button* b = reuse<Button>();
  if (!b) {
    // The button calls whatever its latest build gave it.
    slot->on_press = std::make_shared<std::function<void()>>();
    // The lambda shares ownership of the function and does not point at the slot, so it stays
    // valid when the slot vector grows and moves its elements.
    b = s_._button(
        text, [press = slot->on_press] { (*press)(); }, fs, color);
    if (across) b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    add(into, b, 0, Qt::AlignVCenter);
    slot->object = b;
  }
  *slot->on_press = on_press ? std::move(on_press) : [] {};
  b->setText(text);
  if (color == C_ACCENT) {
    // The theme's own looks, as a new button has them.
    static const std::array<Look, 3> standard = [this] {
      const Button plain(s_.theme);
      return std::array<Look, 3>{plain.look(Button::normal), plain.look(Button::hover),
                                 plain.look(Button::pressed)};
    }();
    // All three looks are put back, since a kept button may have worn another colour in the last
    // build.
    b->set_look(Button::normal, standard[0]);
    b->set_look(Button::hover, standard[1]);
    b->set_look(Button::pressed, standard[2]);
  } else {
    set_button_color(b, color);
  }
  b->setEnabled(enabled);
  show_if(b, b->parentWidget(), shown);
  return b;
}

Portrait* Slots::portrait(QBoxLayout* into, const Person& who, double px, const QString& expr) {
  Slot* slot = next();
  Portrait* p = reuse<Portrait>();
  if (!p) {
    p = s_._portrait(who, px, expr);
    add(into, p, 0, Qt::AlignTop);
    slot->object = p;
  }
  // A person without art is compared as an empty id, so losing the art also triggers a new setup.
  const QString art = who.art ? qs(*who.art) : QString();
  if (!(p->face == who.face) || p->expr != expr || p->art_id != art) p->setup(who.face, expr, art);
  return p;
}

Button* Slots::face_button(QBoxLayout* into, const Person& who, double px, const QString& expr,
                           std::function<void()> on_press) {
  Slot* slot = next();
  Button* b = reuse<Button>();
  Portrait* face = nullptr;
  if (!b) {
    slot->on_press = std::make_shared<std::function<void()>>();
    face = s_._portrait(who, px, expr);
    b = s_._flat_button(face, [press = slot->on_press] { (*press)(); });
    s_.theme.set_fixed_size(b, {px, px});
    add(into, b, 0, Qt::AlignTop);
    slot->object = b;
  } else {
    // The slot remembers only the button, so its portrait is looked up among the button's direct
    // children.
    for (QObject* child : b->children())
      if (auto* p = dynamic_cast<Portrait*>(child)) face = p;
  }
  *slot->on_press = std::move(on_press);
  if (face) {
    const QString art = who.art ? qs(*who.art) : QString();
    if (!(face->face == who.face) || face->expr != expr || face->art_id != art)
      face->setup(who.face, expr, art);
  }
  return b;
}

ProgressBar* Slots::progress(QBoxLayout* into, double value, const QColor& fill,
                             const QColor& background) {
  Slot* slot = next();
  ProgressBar* bar = reuse<ProgressBar>();
  // Both looks are built even for a kept bar, which is compared with them and changed only where
  // it differs.
  const Look fill_look = s_._box(fill, 7, 0);
  const Look back_look = s_._box(background, 7, 0);
  if (!bar) {
    bar = s_._progress(value, fill_look, back_look);
    add(into, bar, 1, Qt::AlignVCenter);
    slot->object = bar;
  }
  if (bar->value() != value) bar->set_value(value);
  if (!(bar->fill() == fill_look)) bar->set_fill(fill_look);
  if (!(bar->background() == back_look)) bar->set_background(back_look);
  return bar;
}

OptionList* Slots::options(QBoxLayout* into, const std::vector<Option>& items, int selected,
                           std::function<void(int)> on_pick, double fs) {
  Slot* slot = next();
  OptionList* o = reuse<OptionList>();
  if (!o) {
    slot->on_pick = std::make_shared<std::function<void(int)>>();
    o = s_._options(fs);
    // Connected once, when the list is made. Later builds swap the shared function instead of
    // connecting again, which would report each pick several times.
    QObject::connect(o, &OptionList::picked, o, [pick = slot->on_pick](int id) { (*pick)(id); });
    add(into, o, 1);
    slot->object = o;
    // Forgetting the old items makes the comparison below fail for any non-empty choice, so the
    // new, empty list gets filled.
    slot->items.clear();
  }
  *slot->on_pick = std::move(on_pick);
  // Entries are refilled only when they differ. Refilling discards the selection, so it is set
  // again after the last entry is in.
  if (slot->items != items) {
    o->clear();
    for (const Option& item : items) o->add(item.text, item.id, item.enabled);
    slot->items = items;
    o->select_id(selected);
  } else if (o->current_id() != selected || o->findData(selected) < 0) {
    // Also reached when the list has no entry for `selected`, even if current_id already equals
    // it.
    o->select_id(selected);
  }
  return o;
}

// ---- PageItems ----

PageItems& PageItems::of(const MainScreen& screen, QVBoxLayout* list) {
  // The list must already be installed on a widget, as that widget's children are searched and a
  // new Keeper is parented to it.
  QWidget* owner = list->parentWidget();
  const QString name = QStringLiteral("nw_page_items");
  for (QObject* child : owner->children()) {
    auto* keeper = dynamic_cast<Keeper*>(child);
    // Several lists may sit in one widget, so the name alone is not enough: the list must match
    // too.
    if (keeper && keeper->objectName() == name && keeper->items && keeper->items->list_ == list)
      return *keeper->items;
  }
  auto* keeper = new Keeper(owner);
  keeper->setObjectName(name);
  keeper->items.reset(new PageItems(screen, list));
  return *keeper->items;
}

// Only marks the entries; nothing is removed before end(), so items asked for again keep their
// widgets.
void PageItems::begin() {
  order_.clear();
  for (auto& [key, e] : entries_) e.used = false;
}

PageItems::Entry* PageItems::find(const QString& key) {
  const auto it = entries_.find(key.toStdString());
  if (it == entries_.end()) return nullptr;
  // Someone else may have cleared the list (its widgets then are gone or on
  // their way out): such an entry is made again.
  if (!it->second.widget || list_->indexOf(it->second.widget) < 0) {
    // Erasing the entry drops its slots as well, so the item starts over with nothing kept.
    entries_.erase(it);
    return nullptr;
  }
  return &it->second;
}

// `make` runs only when the key has no widget in the list, while `build` runs each time and finds
// its earlier widgets through the kept slots. The order of these calls becomes the order on the
// page.
QWidget* PageItems::item(const QString& key, const std::function<QWidget*(Entry&)>& make,
                         const std::function<void(Slots&, QVBoxLayout*)>& build) {
  Entry* e = find(key);
  Q_ASSERT(!e || !e->used);  // every key once per build
  bool fresh = false;
  if (!e) {
    e = &entries_[key.toStdString()];
    *e = Entry{};
    // The entry is passed along so that `make` can set `inner`, the layout `build` fills.
    e->widget = make(*e);
    fresh = true;
  }
  e->used = true;
  if (build) {
    Slots kept(s_, e->kept, fresh);
    build(kept, e->inner);
  }
  order_.push_back(e->widget);
  return e->widget;
}

Label* PageItems::header(const QString& key, const QString& text) {
  // The static_cast checks nothing, so a key must stay with one kind of item while its entry
  // lives.
  auto* l = static_cast<Label*>(item(
      key, [&](Entry&) -> QWidget* { return s_._header(text); }, nullptr));
  l->setText(text);
  return l;
}

Label* PageItems::note(const QString& key, const QString& text) {
  auto* l = static_cast<Label*>(item(
      key, [&](Entry&) -> QWidget* { return s_._wrap(text); }, nullptr));
  l->setText(text);
  return l;
}

Panel* PageItems::card(const QString& key, const QColor& accent,
                       const std::function<void(Slots&, QVBoxLayout*)>& build) {
  auto* panel = static_cast<Panel*>(item(
      key,
      [&](Entry& e) -> QWidget* {
        Card c = s_._card(accent);
        e.inner = c.list;
        return c.panel;
      },
      build));
  // A kept card may get a new accent. A fully transparent one passes 0 instead of 10.
  if (panel->accent() != accent) panel->set_accent(accent, accent.alpha() > 0 ? 10 : 0);
  return panel;
}

QWidget* PageItems::strip(const QString& key,
                          const std::function<void(Slots&, QVBoxLayout*)>& build) {
  return item(
      key,
      [&](Entry& e) -> QWidget* {
        // Made without a parent: it gets one when end() inserts it into the list.
        auto* w = new QWidget();
        e.inner = s_._column(0);
        w->setLayout(e.inner);
        return w;
      },
      build);
}

// Must close each build. New widgets enter the list only here, and find() would discard and remake
// any that are not in it.
void PageItems::end() {
  // Items this build did not ask for go.
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.used) {
      ++it;
      continue;
    }
    if (QWidget* w = it->second.widget) {
      // The widget lives on until its deferred deletion, so it has to leave the list now or it
      // would still take up a position below.
      list_->removeWidget(w);
      // Later, not now: the press that led here may still be on its way
      // through one of its buttons.
      w->hide();
      w->deleteLater();
    }
    it = entries_.erase(it);
  }
  // The rest in the build's order, touching the list only where it differs:
  // every move makes the whole page lay itself out again.
  for (int i = 0; i < static_cast<int>(order_.size()); ++i) {
    // With A, B, C in the list and C, A, B wanted, the first step moves C to the front, and the
    // next two find A and B in place: one move in all.
    QWidget* w = order_[static_cast<size_t>(i)];
    QLayoutItem* at = list_->itemAt(i);
    if (at && at->widget() == w) continue;
    // Deleting the taken item frees only the layout's wrapper; the widget survives and is inserted
    // again at i.
    if (const int was = list_->indexOf(w); was >= 0) delete list_->takeAt(was);
    list_->insertWidget(i, w);
  }
  // Whatever else the list holds is not the page's.
  while (list_->count() > static_cast<int>(order_.size())) {
    // The wanted items now fill the front, so any surplus lies behind them, and the same index is
    // taken until none is left.
    QLayoutItem* extra = list_->takeAt(static_cast<int>(order_.size()));
    if (QWidget* w = extra->widget()) {
      w->hide();
      w->deleteLater();
    } else if (QLayout* sub = extra->layout()) {
      // A nested layout is its own layout item, so its contents are cleared before the delete
      // below frees it.
      s_._clear(sub);
    }
    delete extra;
  }
}

}  // namespace nw::ui::parts
