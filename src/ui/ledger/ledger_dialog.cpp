#include "ledger/ledger_dialog.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>
#include <array>

#include "basic/card_panel.h"
#include "basic/label.h"
#include "basic/overlay_dialog.h"
#include "basic/theme.h"
#include "common/makers.h"
#include "common/ui_text.h"
#include "data.h"
#include "game.h"
#include "ledger/ledger_chart.h"

namespace nw::ui {

namespace {

// Each heading as the player reads it, in the order of Posting.
constexpr std::array<const char*, POSTINGS.size()> HEADING_NAMES{
    "운행 수입",   "차량 매각", "인건비", "연료",   "보험",        "결행 위약금",
    "해지 위약금", "차량 구매", "정비",   "채용비", "영업소 개설",
};

QString heading_name(Posting p) {
  return QString::fromUtf8(HEADING_NAMES[static_cast<size_t>(p)]);
}

QString day_name(int day) {
  return text("%d일차 (%s)", day, weekday_name(day));
}

QColor net_color(int64_t net) {
  return net >= 0 ? C_GOOD : C_WARN;
}

// A card of one line of figures: a title and the net at its right, the
// income and costs under them.
CardPanel* figures_card(const Makers& make, const QString& title, const DayFigures& f,
                        const QString& more = {}) {
  Card card = make.card();
  QHBoxLayout* top = make.row(10);
  card.list->addLayout(top);
  top->addWidget(make.label(title, 22, C_TEXT, true), 0, Qt::AlignVCenter);
  top->addWidget(make.spacer());
  top->addWidget(make.label(net_text(f.net()), 22, net_color(f.net()), true), 0, Qt::AlignVCenter);
  QString line = gains_and_costs_text(f);
  if (!more.isEmpty()) line += QStringLiteral(" · ") + more;
  card.list->addWidget(make.wrap(line, 20));
  return card.panel;
}

}  // namespace

QString net_text(int64_t net) {
  return (net >= 0 ? QStringLiteral("+") : QString()) + qs(fmt_money(net));
}

QString gains_and_costs_text(const DayFigures& f) {
  return text("수입 %s · 비용 %s", fmt_money(f.gains()), fmt_money(f.costs()));
}

QString day_figures_text(const ClosedDay& d) {
  QStringList parts;
  for (Posting p : POSTINGS) {
    if (d.at(p) != 0)
      parts.push_back(text("%s %s", heading_name(p).toStdString(), fmt_money(d.at(p))));
  }
  QString out = day_name(d.day) + QStringLiteral(" · ") + gains_and_costs_text(d) +
                text(" · 잔액 %s", fmt_money(d.closing));
  if (!parts.isEmpty()) out += QStringLiteral("\n") + parts.join(QStringLiteral(" · "));
  return out;
}

OverlayDialog* show_ledger(QWidget* host, const Game& game, const Makers& make) {
  ScrollList view = make.scroll_list(12);
  QVBoxLayout* list = view.list;
  const std::vector<ClosedDay>& days = game.ledger.days;
  if (days.empty()) {
    list->addWidget(
        make.wrap(QStringLiteral("아직 정산한 날이 없어요. 자정에 첫 정산을 해요."), 22, C_TEXT));
  } else {
    auto* chart = new LedgerChart(make.theme, days);
    list->addWidget(chart);
    Label* picked = make.wrap(QString(), 20, C_TEXT);
    list->addWidget(picked);
    auto show_picked = [chart, picked](int i) {
      picked->setText(day_figures_text(chart->days()[static_cast<size_t>(i)]));
    };
    show_picked(chart->picked());
    QObject::connect(chart, &LedgerChart::picked_changed, picked, show_picked);

    list->addWidget(make.header(text("최근 %d일", LEDGER_ROWS)));
    DayFigures total;
    const std::vector<const ClosedDay*> rows = game.ledger.newest(LEDGER_ROWS);
    for (const ClosedDay* d : rows) {
      list->addWidget(
          figures_card(make, day_name(d->day), *d, text("잔액 %s", fmt_money(d->closing))));
      for (Posting p : POSTINGS) total.at(p) += d->at(p);
    }
    list->addWidget(figures_card(make, text("%d일 합계", static_cast<int>(rows.size())), total));
  }
  return OverlayDialog::show_content(host, QStringLiteral("장부"), view.scroll,
                                     QStringLiteral("닫기"),
                                     days.empty() ? QSizeF(640, 300) : QSizeF(900, 1200));
}

}  // namespace nw::ui
