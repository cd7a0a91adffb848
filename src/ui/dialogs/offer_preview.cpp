/*
 * Shows how an open offer would sit on each bus, in a scrolling column whose rows are made on
 * demand. The accepted form of the offer, the fleet and the fit of each bus are worked out once at
 * opening, and the rows are built from them by index. A small fleet gets a full card per bus; a
 * larger one gets a single card and a line for each other bus, and tapping a line rebuilds the row
 * list around that bus. The source object is handed to the dialog, so it lasts as long as its rows
 * are needed.
 */
#include "dialogs/offer_preview.h"

#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "basic/column_holder.h"
#include "basic/label.h"
#include "basic/overlay_dialog.h"
#include "basic/theme.h"
#include "common/catalogue_rows.h"
#include "common/makers.h"
#include "common/schedule_texts.h"
#include "common/ui_text.h"
#include "game.h"

namespace nw::ui {

namespace {

// The kind tells what a row's id means: an index into texts_ for TEXT, an index into buses_ for
// the other two.
enum Kind { TEXT = 0, BUS_CARD, BUS_LINE };

struct Status {
  QString text;
  QColor color;
};

// The rows of the dialog, made as they come into sight: a fleet of thousands
// costs no more to open than a fleet of five.
class Preview : public QObject, public VirtualColumn::Source {
 public:
  Preview(const Makers& make, const Game& game, const Contract& offer, QObject* owner)
      : QObject(owner),
        make_(make),
        game_(game),
        preview_(game.as_accepted(offer)),
        buses_(game.buses),
        fits_(game.fleet_fit(preview_)),
        new_times_(leg_times(preview_).join(QStringLiteral(", "))) {
    const VirtualScroll view = virtual_scroll(make.theme, *this);
    scroll_ = view.scroll;
    column_ = view.column;
    // The five texts are made up front and known by position: 0 to 2 open the dialog, 3 is for an
    // empty fleet and 4 heads the folded buses. show_rows() refers to them by these numbers, so
    // their order must not change.
    texts_.push_back(
        make.wrap(text("신규 계약 · %d명 · %d일차부터", preview_.pax, preview_.start), 22, C_TEXT));
    texts_.push_back(make.wrap(QStringLiteral("운행 시간: ") + new_times_, 20));
    texts_.push_back(make.wrap(QStringLiteral("아래는 첫 운행일부터 7일간의 일정입니다. "
                                               "겹침 판정은 계약 기간 전체를 확인합니다."),
                               18));
    texts_.push_back(make.wrap(QStringLiteral("보유 버스가 없어요."), 22));
    texts_.push_back(make.wrap(text("다른 버스 %d대 · 누르면 그 버스의 일정이 보여요",
                                    static_cast<int>(buses_.size()) - 1),
                               18));
    const auto can_take = std::find_if(fits_.begin(), fits_.end(),
                                       [](const Game::FleetFit& f) { return f.fit.kind == BusFit::fits; });
    // Opens on the first bus that could take the offer: with the fits clash, no driver, fits, that
    // is index 2. When none can, the first bus is chosen, so the player still sees a reason.
    chosen_ = can_take == fits_.end() ? 0 : static_cast<int>(can_take - fits_.begin());
    // Not every text becomes a row, so all are given the column as parent at once; that way it
    // also deletes those never shown.
    for (QWidget* t : texts_) {
      t->setParent(column_);
      t->hide();
    }
    show_rows();
  }

  QScrollArea* scroll() const { return scroll_; }

  QWidget* make_row(const VirtualColumn::Row& row) override {
    if (row.kind == TEXT) return texts_[static_cast<size_t>(row.id)];
    if (row.kind == BUS_CARD) return bus_card(row.id);
    return bus_line(row.id);
  }
  void show_row(QWidget*, const VirtualColumn::Row&) override {}  // shown as made: the moment it opened
  // Texts are handed out again from texts_ and must survive leaving the view. Bus rows hold
  // nothing of their own and can be made anew from their index.
  bool keeps(const VirtualColumn::Row& row) const override { return row.kind == TEXT; }

 private:
  void show_rows() {
    std::vector<VirtualColumn::Row> rows;
    for (int i = 0; i < 3; ++i) rows.push_back({TEXT, i, -1, true});
    const int n = static_cast<int>(buses_.size());
    if (n == 0) rows.push_back({TEXT, 3, -1, true});
    // From FOLD_FROM buses on, only the chosen one gets a full card, and its line is left out
    // below: n buses give one card and n - 1 lines.
    if (n < FOLD_FROM) {
      for (int i = 0; i < n; ++i) rows.push_back({BUS_CARD, i, -1, true});
    } else {
      rows.push_back({BUS_CARD, chosen_, -1, true});
      rows.push_back({TEXT, 4, -1, true});
      for (int i = 0; i < n; ++i)
        if (i != chosen_) rows.push_back({BUS_LINE, i, -1, true});
    }
    column_->set_rows(std::move(rows));
  }

  Status status(int i) const {
    const Game::FleetFit& f = fits_[static_cast<size_t>(i)];
    switch (f.fit.kind) {
      case BusFit::too_small:
        return {text("좌석 부족 (%d석)", game_.seats(buses_[static_cast<size_t>(i)])), C_WARN};
      case BusFit::no_driver: return {QStringLiteral("기사 없음"), C_WARN};
      case BusFit::clash:
        // first_clash is read in this case only; the other kinds do not rely on it being set.
        return {QStringLiteral("시간 겹침 · ") + clash_text(*f.fit.first_clash), C_WARN};
      case BusFit::fits: break;
    }
    return {QStringLiteral("배차 가능"), C_GOOD};
  }

  QString name(int i) const {
    const Bus& b = buses_[static_cast<size_t>(i)];
    return text("%s · %s", game_.bus_label(b), bus_model(b.model).name);
  }

  // The whole card of a bus: its name, what it would make of the offer, and
  // its days beside the offer's, from the first run day on for a week.
  QWidget* bus_card(int i) {
    const Bus& b = buses_[static_cast<size_t>(i)];
    Card card = make_.card(catalogue_color(bus_model(b.model).color));
    card.list->addWidget(make_.wrap(name(i), 22, C_TEXT));
    const Status st = status(i);
    card.list->addWidget(make_.wrap(st.text, 20, st.color));
    // At most seven days, fewer when the term ends sooner: start 12 with end 14 lists up to day
    // 14.
    const int last_shown = std::min(preview_.end, preview_.start + 6);
    for (int d = preview_.start; d <= last_shown; ++d) {
      if (!game_.runs_on(preview_, d)) continue;
      QStringList existing;
      for (const TimetableEntry& e : game_.legs_for(b, d)) existing.push_back(qs(fmt_time(e.time)));
      const QString had =
          existing.isEmpty() ? QStringLiteral("없음") : existing.join(QStringLiteral(", "));
      card.list->addWidget(make_.wrap(text("%d일(%s)  기존 %s  |  신규 %s", d, weekday_name(d),
                                           had.toStdString(), new_times_.toStdString()),
                                      18));
    }
    return card.panel;
  }

  // A folded bus: its name and what it would make of the offer; a tap
  // shows its card in the chosen one's place.
  QWidget* bus_line(int i) {
    const Bus& b = buses_[static_cast<size_t>(i)];
    Card card = make_.card(catalogue_color(bus_model(b.model).color));
    QHBoxLayout* line = make_.row(10);
    card.list->addLayout(line);
    line->addWidget(make_.wrap(name(i), 20, C_TEXT), 1, Qt::AlignVCenter);
    const Status st = status(i);
    Label* state = make_.label(st.text, 18, st.color);
    line->addWidget(state, 0, Qt::AlignVCenter);
    // The index is captured by value and stays right because buses_ never changes while the dialog
    // is open.
    connect(card.panel, &CardPanel::tapped, this, [this, i] {
      chosen_ = i;
      show_rows();
      // The card sits near the top, after the opening texts, while the tapped line may be far
      // down, so the view is brought back to row 0 once the new rows are set.
      column_->reveal(0);
    });
    return card.panel;
  }

  // Both are held by reference and used whenever a row is made, so they have to outlive the
  // dialog.
  const Makers& make_;
  const Game& game_;
  // Must stay declared before fits_ and new_times_: members are initialised in this order, and
  // those two are worked out from it.
  const Contract preview_;
  // A copy, so that an index means the same bus here and in fits_ even if the game's fleet changes
  // while the dialog is open.
  const std::vector<Bus> buses_;
  const std::vector<Game::FleetFit> fits_;
  const QString new_times_;
  std::vector<QWidget*> texts_;
  int chosen_ = 0;
  QScrollArea* scroll_ = nullptr;
  VirtualColumn* column_ = nullptr;
};

}  // namespace

OverlayDialog* show_offer_preview(QWidget* host, const Makers& make, const Game& game, int oid) {
  const Contract* offer = game.offer_by_id(oid);
  if (!offer) return nullptr;
  // Made without an owner because the dialog needs its scroll area first; ownership passes to the
  // dialog right after that is created, and the preview is then deleted with it.
  auto* preview = new Preview(make, game, *offer, nullptr);
  // The dialog's own size leaves this view at least 600 × 540 wherever the
  // window has room for it; in a smaller window the schedule scrolls inside
  // the dialog, above its button.
  OverlayDialog* d = OverlayDialog::show_content(host, QStringLiteral("계약 전 버스 일정"),
                                                 preview->scroll(), QStringLiteral("닫기"),
                                                 QSizeF(680, 700));
  preview->setParent(d);
  return d;
}

}  // namespace nw::ui
