#include "basic/option_list.h"

#include <QAbstractItemView>
#include <QListView>
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QProxyStyle>
#include <QScroller>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <algorithm>
#include <cmath>

#include "basic/accessible.h"
#include "basic/mouse_drag.h"
#include "basic/scroll_indicator.h"
#include "basic/tap.h"

namespace nw::ui {

namespace {

// Layout px of the closed box: the text's margins and the chevron.
constexpr double BOX_PAD_H = 14;
constexpr double BOX_PAD_V = 8;
constexpr double CHEVRON_W = 14;
constexpr double CHEVRON_GAP = 10;
constexpr double ROW_PAD = 18;  // at the sides of an opened list's rows
// A list longer than this opens across the window rather than as wide as its
// widest item: measuring every item of a long list costs a tap its frame.
constexpr int MEASURED_MOST = 200;
// An item's note, under its text: this share of the item's text size.
constexpr double NOTE_SHARE = 0.75;
constexpr int NOTE_ROLE = Qt::UserRole + 1;
constexpr int NOTE_COLOR_ROLE = Qt::UserRole + 2;

QFont note_font(const QFont& item) {
  QFont f = item;
  f.setPixelSize(std::max(1, static_cast<int>(std::lround(item.pixelSize() * NOTE_SHARE))));
  return f;
}

// Rows of the opened list: the list's font, 18 layout px between items and
// never lower than a finger needs; painted in the game's colours.
class ItemDelegate : public QStyledItemDelegate {
 public:
  ItemDelegate(const Theme& theme, const OptionList* box, QObject* parent)
      : QStyledItemDelegate(parent), theme_(theme), box_(box) {}

  // Rows are all as high: where any item has a note, every row has room for
  // one (the view then lays out a long list from one row's size).
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const QFontMetrics fm(option.font);
    int w = fm.horizontalAdvance(index.data(Qt::DisplayRole).toString());
    int h = fm.height();
    if (box_->has_notes()) {
      const QFontMetrics nm(note_font(option.font));
      w = std::max(w, nm.horizontalAdvance(index.data(NOTE_ROLE).toString()));
      h += nm.height();
    }
    return QSize(w + 2 * theme_.ipx(ROW_PAD), std::max(h + theme_.ipx(18), LIST_ROW_PX));
  }

  void paint(QPainter* p, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const bool enabled = index.flags().testFlag(Qt::ItemIsEnabled);
    const bool chosen = index.row() == box_->currentIndex();
    const bool under =
        enabled && (option.state & (QStyle::State_Selected | QStyle::State_MouseOver));
    const QRectF r = option.rect;
    p->save();
    p->fillRect(r, under ? mix(C_ACCENT, Qt::white, 0.8) : C_PAPER);
    if (chosen) p->fillRect(QRectF(r.left(), r.top(), theme_.px(6), r.height()), C_ACCENT);
    p->fillRect(QRectF(r.left(), r.bottom(), r.width(), 1), C_PALE);
    QFont f = option.font;
    f.setBold(chosen);
    p->setFont(f);
    p->setPen(enabled ? (chosen ? C_TITLE : C_TEXT) : C_DISABLED);
    const double pad = theme_.px(ROW_PAD);
    const QRectF text = r.adjusted(pad, 0, -pad, 0);
    const QString note = index.data(NOTE_ROLE).toString();
    if (note.isEmpty()) {
      p->drawText(text, Qt::AlignVCenter | Qt::AlignLeft, index.data(Qt::DisplayRole).toString());
    } else {
      // The text and its note as one block in the middle of the row.
      const QFont small = note_font(option.font);
      const double top_h = QFontMetricsF(f).height();
      const double block = top_h + QFontMetricsF(small).height();
      const double top = text.top() + (text.height() - block) / 2;
      p->drawText(QRectF(text.left(), top, text.width(), top_h), Qt::AlignVCenter | Qt::AlignLeft,
                  index.data(Qt::DisplayRole).toString());
      p->setFont(small);
      const QColor ink = index.data(NOTE_COLOR_ROLE).value<QColor>();
      p->setPen(enabled ? ink : C_DISABLED);
      // A note longer than the row ends in "…" rather than in half a letter.
      const QString shown =
          QFontMetricsF(small).elidedText(note, Qt::ElideRight, text.width());
      p->drawText(QRectF(text.left(), top + top_h, text.width(), block - top_h),
                  Qt::AlignVCenter | Qt::AlignLeft, shown);
    }
    p->restore();
  }

 private:
  const Theme& theme_;
  const OptionList* box_;
};

// The opened list drops down from the box (or up, where the window ends
// below it), rows scrolled by a finger: not the desktop's list laid over the
// box with arrows at its ends.
class DropDownStyle : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* answer) const override {
    if (hint == SH_ComboBox_Popup) return 0;
    return QProxyStyle::styleHint(hint, option, widget, answer);
  }
};

QStyle* drop_down_style() {
  // Made once; the application keeps it (and destroys it) with the others.
  static QPointer<QStyle> style;
  if (!style) {
    style = new DropDownStyle();
    style->setParent(qApp);
  }
  return style;
}

void paint_chevron(QPainter& p, QPointF centre, double half, double width, const QColor& ink) {
  QPainterPath path;
  path.moveTo(centre + QPointF(-half, -half / 2));
  path.lineTo(centre + QPointF(0, half / 2));
  path.lineTo(centre + QPointF(half, -half / 2));
  p.setPen(QPen(ink, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);
}

}  // namespace

OptionList::OptionList(const Theme& theme, double item_size, QWidget* parent)
    : QComboBox(parent), theme_(theme), item_size_(item_size) {
  make_accessible();
  setFocusPolicy(Qt::NoFocus);
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  connect(this, &QComboBox::activated, this, &OptionList::pick);
  // The shown choice decides the box's height when it wraps.
  connect(this, &QComboBox::currentIndexChanged, this, [this] { updateGeometry(); });
  rescale();
}

int OptionList::text_width(int width) const {
  return std::max(1, width - theme_.ipx(2 * BOX_PAD_H + CHEVRON_W + CHEVRON_GAP));
}

QSize OptionList::sizeHint() const {
  const QFontMetrics fm = fontMetrics();
  const int w =
      fm.horizontalAdvance(currentText()) + theme_.ipx(2 * BOX_PAD_H + CHEVRON_W + CHEVRON_GAP);
  return QSize(w, heightForWidth(w + 1));
}

QSize OptionList::minimumSizeHint() const {
  const QFontMetrics fm = fontMetrics();
  const int w = 3 * fm.height() + theme_.ipx(2 * BOX_PAD_H + CHEVRON_W + CHEVRON_GAP);
  return touch_size(QSize(w, fm.height() + theme_.ipx(2 * BOX_PAD_V)));
}

int OptionList::heightForWidth(int width) const {
  const QRect text = fontMetrics().boundingRect(QRect(0, 0, text_width(width), 1 << 20),
                                                Qt::TextWordWrap, currentText());
  const int lines = std::max(text.height(), fontMetrics().height());
  return std::max(lines + theme_.ipx(2 * BOX_PAD_V), TOUCH_PX);
}

void OptionList::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const double s = theme_.scale();
  const bool on = isEnabled();
  Look look =
      box(pressed_ ? C_PALE : Qt::white, 10, 0).with_border(on ? C_SECONDARY : C_DISABLED, 2);
  paint_look(p, rect(), look, s);
  const QRect text(theme_.ipx(BOX_PAD_H), 0, text_width(width()), height());
  p.setFont(font());
  p.setPen(on ? C_TEXT : C_SECONDARY);
  p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap, currentText());
  const QPointF chevron(width() - theme_.px(BOX_PAD_H + CHEVRON_W / 2), height() / 2.0);
  paint_chevron(p, chevron, theme_.px(CHEVRON_W / 2), std::max(1.5, theme_.px(3)),
                on ? C_SLATE : C_DISABLED);
}

void OptionList::changeEvent(QEvent* event) {
  // A combo box hands a new font to its opened list at once, making that
  // list if it was not yet made: the box's own font is the page's business,
  // and the list takes its own when it first opens.
  if (event->type() == QEvent::FontChange && !popup_made_) {
    updateGeometry();
    QWidget::changeEvent(event);
    return;
  }
  QComboBox::changeEvent(event);
}

void OptionList::add(const QString& text, int id, bool enabled) {
  addItem(text, id);
  if (!enabled) {
    if (auto* m = qobject_cast<QStandardItemModel*>(model())) {
      QStandardItem* item = m->item(count() - 1);
      item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
    }
  }
  if (shown_ < 0) shown_ = currentIndex();
}

QString OptionList::item_note(int index) const {
  return itemData(index, NOTE_ROLE).toString();
}

void OptionList::show_items(const std::vector<Item>& items, int selected) {
  if (items != shown_items_ || count() != static_cast<int>(items.size())) {
    clear();
    notes_ = std::any_of(items.begin(), items.end(), [](const Item& i) { return !i.note.isEmpty(); });
    for (const Item& item : items) {
      add(item.text, item.id, item.enabled);
      if (!item.note.isEmpty()) {
        setItemData(count() - 1, item.note, NOTE_ROLE);
        setItemData(count() - 1, item.note_color, NOTE_COLOR_ROLE);
      }
    }
    shown_items_ = items;
    select_id(selected);
  } else if (current_id() != selected || findData(selected) < 0) {
    select_id(selected);
  }
}

void OptionList::select_id(int id) {
  int index = findData(id);
  if (index < 0) index = count() > 0 ? 0 : -1;
  const QSignalBlocker block(this);
  setCurrentIndex(index);
  shown_ = index;
}

int OptionList::current_id() const {
  const QVariant v = currentData();
  return v.isValid() ? v.toInt() : -1;
}

bool OptionList::item_enabled(int index) const {
  if (index < 0 || index >= count()) return false;
  if (auto* m = qobject_cast<QStandardItemModel*>(model()))
    return m->item(index)->flags().testFlag(Qt::ItemIsEnabled);
  return true;
}

void OptionList::pick(int index) {
  QSignalBlocker block(this);
  if (!item_enabled(index)) {
    setCurrentIndex(shown_);
    return;
  }
  setCurrentIndex(index);
  shown_ = index;
  block.unblock();
  Q_EMIT picked(itemData(index).toInt());
}

void OptionList::rescale() {
  if (popup_made_) view()->setFont(theme_.font(item_size_));
  updateGeometry();
}

void OptionList::make_popup() {
  popup_made_ = true;
  setStyle(drop_down_style());
  setItemDelegate(new ItemDelegate(theme_, this, this));
  QAbstractItemView* list = view();
  list->setFont(theme_.font(item_size_));
  list->setFrameShape(QFrame::NoFrame);
  list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  if (auto* rows = qobject_cast<QListView*>(list)) rows->setUniformItemSizes(true);
  list->setMouseTracking(true);
  new ScrollIndicator(list);
  // A finger or the mouse drags the rows; a tap still picks one.
  QScroller::grabGesture(list->viewport(), QScroller::TouchGesture);
  scroll_with_mouse_drags();
  // The panel around the rows: paper with the ink of the dialogs' frames. Set
  // once, when the list first opens, so no rebuild of a page pays for it.
  if (QWidget* panel = list->parentWidget()) {
    panel->setStyleSheet(QStringLiteral("QFrame { background: %1; border: %2px solid %3; }")
                             .arg(C_PAPER.name())
                             .arg(std::max(1, theme_.ipx(2)))
                             .arg(C_TEXT.name()));
  }
}

void OptionList::showPopup() {
  if (before_open_) before_open_();
  if (!popup_made_) make_popup();
  QComboBox::showPopup();
  fit_popup();
}

void OptionList::fit_popup() {
  QWidget* panel = view()->window();
  if (!panel || panel == window()) return;
  // The game fills a phone's screen: the list opens inside the game's window
  // (on a desktop too), as high as it may be, never past its edges.
  const QRect room(window()->mapToGlobal(QPoint(0, 0)), window()->size());
  QRect g = panel->geometry();
  // As wide as its widest item (notes included), where the window has room.
  const int frame = g.width() - view()->viewport()->width();
  const int widest = count() <= MEASURED_MOST ? view()->sizeHintForColumn(0) + frame : room.width();
  g.setWidth(std::max(g.width(), widest));
  g.setWidth(std::min(g.width(), room.width()));
  g.setHeight(std::min(g.height(), room.height()));
  g.moveLeft(std::clamp(g.left(), room.left(), room.right() + 1 - g.width()));
  g.moveTop(std::clamp(g.top(), room.top(), room.bottom() + 1 - g.height()));
  if (g != panel->geometry()) panel->setGeometry(g);
}

void OptionList::mousePressEvent(QMouseEvent* event) {
  // Opening on the press would open the list under a finger that only means
  // to scroll the page; the release decides.
  if (event->button() == Qt::LeftButton) {
    press_at_ = event->globalPosition().toPoint();
    pressed_ = true;
    update();
  }
  event->accept();
}

void OptionList::mouseMoveEvent(QMouseEvent* event) {
  // A finger that travels scrolls the page: the box is no longer pressed.
  if (pressed_ && (event->globalPosition().toPoint() - press_at_).manhattanLength() > tap_slop()) {
    pressed_ = false;
    update();
  }
  event->accept();
}

void OptionList::mouseReleaseEvent(QMouseEvent* event) {
  const bool tap = pressed_ && event->button() == Qt::LeftButton &&
                   rect().contains(event->position().toPoint()) &&
                   (event->globalPosition().toPoint() - press_at_).manhattanLength() <= tap_slop();
  pressed_ = false;
  update();
  event->accept();
  if (tap && isEnabled()) showPopup();
}

void OptionList::wheelEvent(QWheelEvent* event) {
  event->ignore();
}

}  // namespace nw::ui
