#pragma once

#include <QWidget>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "basic/theme.h"

class QAbstractScrollArea;
class QScrollBar;

namespace nw::ui {

// A column of rows inside a scroll view of which only the rows in sight, half
// a view's height above and below them, and the first row of each kind exist
// as widgets: a list of ten thousand records costs what the screen shows,
// not what the list holds.
//
// Its owner describes the rows (a kind and an id each, which together name a
// row for as long as it lasts) and makes and shows their widgets when asked.
// A row keeps its widget while it stays near the view, and is shown again on
// every change of the rows, so a kept widget always shows what a new one
// would. Rows never made stand in with the height last measured for them, or
// for a row of their kind (the first of each kind is always made), so the
// scroll range is right wherever the rows of a kind are alike; where a row
// turns out taller than thought, the rows in sight keep their place.
//
// Rows lie in one or more columns side by side: each row takes the next cell
// of a line, and a wide row takes a line of its own.
class VirtualColumn : public QWidget, public Scaled {
  Q_OBJECT
 public:
  struct Row {
    int kind = 0;       // rows of one kind look alike
    int id = 0;         // with the kind, names the row
    int at = -1;        // where the owner found its record; not part of the name
    bool wide = false;  // a line of its own across every column
  };

  class Source {
   public:
    virtual ~Source() = default;
    // A widget for the row, which the column then holds: a new one, or one
    // the source keeps (see keeps).
    virtual QWidget* make_row(const Row& row) = 0;
    // Shows the row on its widget as it is now.
    virtual void show_row(QWidget* widget, const Row& row) = 0;
    // Whether the source keeps the row's widget: the column then only hides
    // it when the row goes, and never destroys it.
    virtual bool keeps(const Row& row) const = 0;
  };

  VirtualColumn(const Theme& theme, QAbstractScrollArea* view, Source& source,
                QWidget* parent = nullptr);
  ~VirtualColumn() override;

  // Shows exactly these rows in this order: rows in sight get their widget,
  // kept or made, and are shown again; widgets of rows that went are
  // destroyed (later, so a press on its way through one still lands).
  void set_rows(std::vector<Row> rows);
  const std::vector<Row>& rows() const { return rows_; }
  int count() const { return static_cast<int>(rows_.size()); }
  // Shows every row in sight again, the rows unchanged.
  void show_again();

  void set_columns(int n);
  int columns() const { return columns_; }
  // Between lines and between columns, layout px.
  void set_spacing(double gap);

  // The widget of row `index`, or nullptr while the row is out of sight.
  QWidget* row_widget(int index) const;
  // The rows that have a widget now, top to bottom.
  std::vector<int> made_rows() const;
  // Where row `index` lies in the column (as far as measured).
  QRect row_rect(int index) const;
  // Scrolls the view so that row `index` is in sight, its top at the view's
  // top where the column reaches that far.
  void reveal(int index);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return {0, 0}; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  void rescale() override;

 protected:
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Placed {
    int line = 0;
    int cell = 0;
  };
  struct Made {
    QWidget* widget = nullptr;
    int index = -1;  // the row's place in `rows_`
    Row row;         // as it was shown last
  };
  static uint64_t name_of(const Row& r) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(r.kind)) << 32) |
           static_cast<uint32_t>(r.id);
  }
  int gap() const;
  int cell_width(const Row& row, int width) const;
  int measure(QWidget* w, int width) const;
  int known_height(const Row& r) const;
  // Notes the measured height of row `index`; the lines are laid out again
  // when they have it otherwise.
  void note_height(const Row& r, int index, int h);
  void forget_heights();
  // Lines and their tops at `width`, from the heights known; kept when
  // `keep`. Returns the column's height.
  int lay_out(int width, bool keep);
  // The rows' widgets brought to what is in sight now: `show_all` shows every
  // kept widget again, `remeasure` measures them again.
  void sync(bool show_all, bool remeasure = false);
  void one_pass(bool show_all, bool remeasure);
  void follow_rows();
  void take_height();
  void keep_anchor();
  void find_firsts();
  void make(int index, int width);
  void drop(const Made& m);
  QRect window() const;
  int line_at(int y) const;
  int first_row_of_line(int line) const;
  int find_near(uint64_t name, int hint) const;

  const Theme& theme_;
  QAbstractScrollArea* view_;
  // The view's viewport and bar, kept from the start: events still come
  // through them while the view is being destroyed, when it can no longer
  // be asked for them.
  QWidget* port_;
  QScrollBar* bar_;
  Source& source_;
  std::vector<Row> rows_;
  std::unordered_map<uint64_t, Made> made_;
  std::unordered_map<uint64_t, int> heights_;  // measured at laid_width_
  std::unordered_map<int, int> kind_heights_;  // the last of each kind, at laid_width_
  std::vector<Placed> placed_;
  std::vector<int> firsts_;  // the first row of each kind
  std::vector<int> row_height_;
  std::vector<int> line_top_;
  std::vector<int> line_height_;
  int laid_width_ = -1;
  bool laid_ = false;
  bool rows_moved_ = false;
  int total_ = 0;
  int told_height_ = -1;
  int first_made_ = -1;
  int last_made_ = -1;
  int columns_ = 1;
  double gap_ = 12;
  // The row the view keeps in its place while the rows change: its name and
  // its top's distance from the view's top.
  struct Anchor {
    bool set = false;
    uint64_t name = 0;
    int offset = 0;
  };
  Anchor anchor_;
  bool syncing_ = false;
  bool again_ = false;
  bool show_all_ = false;
  bool remeasure_ = false;
};

}  // namespace nw::ui
