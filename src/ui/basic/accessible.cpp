/*
 * Answers Qt's accessibility queries for the toolkit's widgets. A factory installed once wraps a
 * widget in a Control, chosen by class name or by a role stored on the widget. Control keeps no
 * copy of what it reports: name, state and actions are worked out from the widget at each query,
 * with names put together from labels, card titles and captions. The two setters at the end reach
 * Control only through dynamic properties on the widget.
 */
#include "basic/accessible.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLayout>
#include <QWidget>

#include "basic/card_panel.h"
#include "basic/chip.h"
#include "basic/label.h"
#include "basic/option_list.h"
#include "basic/tap.h"

namespace nw::ui {

namespace {

// A property that was never set reads as an invalid QVariant, which tells "no role given" and "not
// selectable" apart from the values 0 and false.
constexpr const char* P_ROLE = "_nw_role";
constexpr const char* P_SELECTED = "_nw_selected";

// A text as it is read: its lines run on as one.
QString spoken(QString text) {
  text.replace(QLatin1Char('\n'), QLatin1Char(' '));
  return text.simplified();
}

// The first line of the first text under `layout` (depth first) that is no
// tag: a card's title.
QString title_in(const QLayout* layout) {
  // Only nested layouts are entered. A widget that has a layout of its own is not searched, so a
  // title inside one is not found.
  for (int i = 0; i < layout->count(); ++i) {
    QLayoutItem* item = layout->itemAt(i);
    if (auto* label = qobject_cast<const Label*>(item->widget())) {
      // A label with a background counts as a tag and is passed over, as are hidden and blank
      // ones.
      if (!label->isHidden() && !label->background() && !label->text().trimmed().isEmpty())
        return label->text().section(QLatin1Char('\n'), 0, 0).simplified();
    } else if (const QLayout* sub = item->layout()) {
      if (QString title = title_in(sub); !title.isEmpty()) return title;
    }
  }
  return {};
}

QString card_name(const CardPanel* card) {
  if (!card->accessibleName().isEmpty()) return card->accessibleName();
  return card->layout() ? title_in(card->layout()) : QString();
}

// "매각" in the card "1호차 중형버스" is read "매각, 1호차 중형버스".
QString in_card(const QWidget* w, const QString& name) {
  // The nearest card decides. If it has no name the control's own name stands alone, and cards
  // further out are not asked.
  for (const QWidget* at = w->parentWidget(); at; at = at->parentWidget()) {
    if (auto* card = qobject_cast<const CardPanel*>(at)) {
      const QString context = card_name(card);
      if (context.isEmpty()) return name;
      return name.isEmpty() ? context : name + QStringLiteral(", ") + context;
    }
  }
  return name;
}

// The text just before `w` in the row that holds it: a choice's caption.
QString caption_in(const QLayout* layout, const QWidget* w) {
  // Starts afresh in each nested layout, so a caption is taken only from the row that holds the
  // widget itself, not from a label in a row above.
  const Label* before = nullptr;
  for (int i = 0; i < layout->count(); ++i) {
    QLayoutItem* item = layout->itemAt(i);
    if (item->widget() == w) return before ? spoken(before->text()) : QString();
    if (auto* label = qobject_cast<const Label*>(item->widget())) before = label;
    if (const QLayout* sub = item->layout()) {
      if (QString caption = caption_in(sub, w); !caption.isEmpty()) return caption;
    }
  }
  return {};
}

// The search starts at the parent's layout and works down to the row with the widget in it.
QString caption_of(const QWidget* w) {
  const QWidget* parent = w->parentWidget();
  return parent && parent->layout() ? caption_in(parent->layout(), w) : QString();
}

QString texts_under(const QWidget* w) {
  QStringList parts;
  for (const Label* label : w->findChildren<const Label*>())
    if (!label->isHidden()) parts.push_back(spoken(label->text()));
  return parts.join(QLatin1Char(' '));
}

QString name_of(const QWidget* w) {
  const QString own = w->accessibleName();
  if (auto* label = qobject_cast<const Label*>(w))
    return own.isEmpty() ? spoken(label->text()) : own;
  if (auto* card = qobject_cast<const CardPanel*>(w)) return card_name(card);
  // A chip's own name and its visible labels are both read; spoken() removes the stray blank when
  // either is empty.
  if (qobject_cast<const Chip*>(w))
    return in_card(w, spoken(own + QLatin1Char(' ') + texts_under(w)));
  if (auto* button = qobject_cast<const QAbstractButton*>(w))
    return in_card(w, own.isEmpty() ? spoken(button->text()) : own);
  if (qobject_cast<const QComboBox*>(w)) return in_card(w, own.isEmpty() ? caption_of(w) : own);
  return own;
}

class Control : public QAccessibleWidget {
 public:
  Control(QWidget* w, QAccessible::Role role) : QAccessibleWidget(w, role) {}

  // Asked each time: Qt may make the interface while the widget is still
  // being made, before it has been given a role of its own.
  QAccessible::Role role() const override {
    const QVariant own = widget()->property(P_ROLE);
    if (own.isValid()) return static_cast<QAccessible::Role>(own.toInt());
    // A tap target reads as a button whatever its class is, unless it was given a role.
    return is_tap_target(widget()) ? QAccessible::Button : QAccessibleWidget::role();
  }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) return name_of(widget());
    if (t == QAccessible::Value) {
      if (auto* choice = qobject_cast<const QComboBox*>(widget())) return choice->currentText();
    }
    return QAccessibleWidget::text(t);
  }

  QAccessible::State state() const override {
    QAccessible::State st = QAccessibleWidget::state();
    if (auto* button = qobject_cast<const QAbstractButton*>(widget()))
      st.pressed = button->isDown();
    // Only a widget that has been through set_accessible_selected is selectable; others are not
    // announced as unselected.
    if (widget()->property(P_SELECTED).isValid()) {
      st.selectable = true;
      st.selected = widget()->property(P_SELECTED).toBool();
    }
    return st;
  }

  // The toolkit's action goes in front of those Qt lists, so a client that takes the first one
  // gets the press or the menu.
  QStringList actionNames() const override {
    QStringList names = QAccessibleWidget::actionNames();
    if (qobject_cast<const QAbstractButton*>(widget()) || taps() || is_tap_target(widget()))
      names.prepend(pressAction());
    else if (qobject_cast<const QComboBox*>(widget()))
      names.prepend(showMenuAction());
    return names;
  }

  // As a tap does.
  void doAction(const QString& action) override {
    // Calling tap() directly would work on a disabled widget too, so this is checked before any
    // action.
    if (!widget()->isEnabled()) return;
    // Just one way of pressing is used: a button's click, else the on_tap handler, and tap() only
    // when press_tap reports false. Otherwise one press could act twice.
    if (action == pressAction()) {
      if (auto* button = qobject_cast<QAbstractButton*>(widget()))
        button->click();
      else if (!press_tap(widget()) && taps())
        QMetaObject::invokeMethod(widget(), "tap");
      return;
    }
    if (auto* choice = qobject_cast<QComboBox*>(widget()); choice && action == showMenuAction()) {
      choice->showPopup();
      return;
    }
    QAccessibleWidget::doAction(action);
  }

 private:
  // Looks for the signature without arguments; a tap that takes parameters is not found.
  bool taps() const { return widget()->metaObject()->indexOfMethod("tap()") >= 0; }
};

// Qt calls this with the object's class name and then those of its base classes, so a subclass of
// Button is matched through its base. Null leaves the widget to Qt's other factories. The names
// are compared as text, so renaming a class or its namespace means changing them here.
QAccessibleInterface* toolkit_interface(const QString& class_name, QObject* object) {
  if (!object || !object->isWidgetType()) return nullptr;
  auto* w = static_cast<QWidget*>(object);
  // Checked before the class names so that a role given by hand wins. Client is just a
  // placeholder, since Control::role reads the property.
  if (w->property(P_ROLE).isValid()) return new Control(w, QAccessible::Client);
  if (class_name == QLatin1String("nw::ui::Button") || class_name == QLatin1String("nw::ui::Chip"))
    return new Control(w, QAccessible::Button);
  if (class_name == QLatin1String("nw::ui::OptionList"))
    return new Control(w, QAccessible::ComboBox);
  if (class_name == QLatin1String("nw::ui::Label")) return new Control(w, QAccessible::StaticText);
  if (class_name == QLatin1String("nw::ui::CardPanel"))
    return new Control(w, QAccessible::Grouping);
  return nullptr;
}

}  // namespace

void make_accessible() {
  // A second installation would put the same factory in Qt's list twice.
  static bool installed = false;
  if (installed) return;
  installed = true;
  QAccessible::installFactory(toolkit_interface);
}

void set_accessible_role(QWidget* w, QAccessible::Role role) {
  // The widget may not be a toolkit control, in which case nothing else has made sure the factory
  // is there.
  make_accessible();
  w->setProperty(P_ROLE, static_cast<int>(role));
}

void set_accessible_selected(QWidget* w, bool selected) {
  const QVariant now = w->property(P_SELECTED);
  // The first call goes through even for false, because it also makes the widget selectable.
  // Repeating the same value raises no event.
  if (now.isValid() && now.toBool() == selected) return;
  w->setProperty(P_SELECTED, selected);
  QAccessible::State changed;
  // The event says which flags changed, not their new values, so this is true when the selection
  // is taken away as well.
  changed.selected = true;
  QAccessibleStateChangeEvent event(w, changed);
  QAccessible::updateAccessibility(&event);
}

}  // namespace nw::ui
