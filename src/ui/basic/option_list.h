#pragma once

#include <QComboBox>
#include <QPoint>
#include <QString>
#include <functional>
#include <vector>

#include "basic/theme.h"

namespace nw::ui {

// A drop-down option list whose items carry ids and may be disabled. It opens
// when a press is released inside it (so a finger that scrolls the page does
// not open it), ignores the wheel (which scrolls the page instead of changing
// the choice), and never lets the player pick a disabled item.
//
// It looks like the game and not like a desktop form: a white box with a thin
// frame and a painted chevron, darker while pressed, its choice wrapped onto a
// second line rather than cut when the box is narrow. The opened list is a
// paper-coloured panel inside the window with rows a finger can hit (at least
// LIST_ROW_PX), disabled rows greyed, the chosen row marked, scrolled by
// dragging, with no scroll bar. An item may carry a note, a second line in
// its own colour under its text, which only the opened list shows.
class OptionList : public QComboBox, public Scaled {
  Q_OBJECT
 public:
  // `item_size`: text size of the opened list's items, in layout px; the
  // items are 18 layout px apart.
  explicit OptionList(const Theme& theme, double item_size = 28, QWidget* parent = nullptr);

  void add(const QString& text, int id, bool enabled = true);

  // One item as a page describes it.
  struct Item {
    Item() = default;
    Item(QString label, int item_id, bool on = true, QString line = {}, QColor ink = C_SLATE)
        : text(std::move(label)),
          id(item_id),
          enabled(on),
          note(std::move(line)),
          note_color(std::move(ink)) {}
    QString text;
    int id = -1;
    bool enabled = true;
    QString note;
    QColor note_color = C_SLATE;
    friend bool operator==(const Item&, const Item&) = default;
  };
  // Shows exactly these items with the one of id `selected` chosen (the first
  // when none has it), as a pick would not: nothing is raised. The items are
  // made again only when they differ from the last ones shown this way.
  void show_items(const std::vector<Item>& items, int selected);
  // Runs just before the list opens, so that a long list can be made only
  // then (by show_items) while the closed box holds its choice alone.
  void set_before_open(std::function<void()> fill) { before_open_ = std::move(fill); }
  // The note of item `index`, empty when it has none.
  QString item_note(int index) const;
  // Whether any item shown has a note.
  bool has_notes() const { return notes_; }
  // Shows the item with this id, or the first item when none has it. Raises
  // nothing: it shows the state, it is not a pick.
  void select_id(int id);
  int current_id() const;
  bool item_enabled(int index) const;
  // What the player's pick of item `index` does (the opened list and the
  // keyboard both come here); public so tests can pick as a player does.
  void pick(int index);

  // Whether the box shows itself pressed now.
  bool shows_pressed() const { return pressed_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  void rescale() override;
  void showPopup() override;

 signals:
  // The player picked an enabled item (also the one already shown).
  void picked(int id);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  // The part of a box `width` wide that its text may take, logical px.
  int text_width(int width) const;
  // Places the opened list inside the window.
  void fit_popup();
  void make_popup();

  const Theme& theme_;
  double item_size_;
  int shown_ = -1;  // index shown before the pick
  // The opened list is made only when first opened: making it for every list
  // on a page costs more than the rest of the page, and most are never opened.
  bool popup_made_ = false;
  std::vector<Item> shown_items_;
  std::function<void()> before_open_;
  bool notes_ = false;
  QPoint press_at_;
  bool pressed_ = false;
};

}  // namespace nw::ui
