// What a screen reader says of the toolkit's controls, in the words the screen
// shows, so a player who cannot see it hears the same game:
//
//  - a Button is a push button named by its text (or its accessible name),
//    and, inside a card, by the card it acts on: "매각, 1호차 중형버스";
//  - a Chip is a button named by its accessible name and the figure it shows;
//  - an OptionList is a combo box named by the caption beside it (and the
//    card), its choice its value;
//  - a Label is static text, its text;
//  - a CardPanel is a group named by its title: its accessible name, or else
//    the first line of its first text that is no tag.
//
// Buttons, chips, option lists and what on_tap makes a tap target (read as a
// button) can be pressed through the screen reader as by a tap. Any other
// widget can be given a role of its own (a tab, a dialog, the map) and is
// then named by its accessible name; one that has an invokable tap() is
// pressed by calling it.
#pragma once

#include <QAccessible>

class QWidget;

namespace nw::ui {

// Lets the screen reader ask the toolkit's controls; the controls call it
// when they are made, and calling it again does nothing.
void make_accessible();

// A role for a widget whose class says nothing of what it is.
void set_accessible_role(QWidget* w, QAccessible::Role role);
// Whether it is the one chosen of its kind (the tab shown, the speed set).
void set_accessible_selected(QWidget* w, bool selected);

}  // namespace nw::ui
