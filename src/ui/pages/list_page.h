// A list page of the screen (contracts, fleet, staff): a vertical scroll view
// (no sideways scrolling) holding a margin holder (14 on all four sides; the
// screen sets the left and right ones by its orientation rule) holding the
// page's full-width list, with a gap of 12 between its items. The scroll view
// and the list live as long as the page; a rebuild brings the list's items up
// to date with the game.
#pragma once

#include <QWidget>
#include <vector>

class QScrollArea;
class QVBoxLayout;

namespace nw::ui {

class Makers;

class ListPage : public QWidget {
  Q_OBJECT
 public:
  explicit ListPage(const Makers& make, QWidget* parent = nullptr);

  QScrollArea* scroll() const { return scroll_; }
  QWidget* margin_holder() const { return holder_; }
  QVBoxLayout* list() const { return list_; }

  // Shows the game as it is now. The view keeps its place, as far as the new
  // content reaches.
  void rebuild();

 protected:
  // Brings the page's own widgets and its cards up to date and appends the
  // items the list shows now to `items`, top to bottom.
  virtual void build(std::vector<QWidget*>& items) = 0;

  // Makes `w` a widget of the page that its list shows when a build asks
  // for it: owned by the page throughout, hidden until then. Returns it.
  template <class W>
  W* keep(W* w) {
    adopt(w);
    return w;
  }

  const Makers& make_;

 private:
  void adopt(QWidget* w);
  // Puts exactly `items` in the list, in that order, moving only what is out
  // of place: every move makes the whole page lay itself out again. A widget
  // the list held and `items` leave out is hidden and kept by whoever made it.
  void place(const std::vector<QWidget*>& items);

  QScrollArea* scroll_;
  QWidget* holder_;
  QVBoxLayout* list_;
};

}  // namespace nw::ui
