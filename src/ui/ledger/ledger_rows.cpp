#include "ledger/ledger_rows.h"

#include <QStringList>
#include <QVBoxLayout>

#include "basic/card_panel.h"
#include "basic/fit_row.h"
#include "basic/label.h"
#include "basic/theme.h"
#include "common/makers.h"
#include "common/ui_text.h"
#include "data.h"
#include "ledger.h"

namespace nw::ui {

namespace {

// A space where no line may break.
const QChar NO_BREAK = QChar(0x00a0);

// A piece of a line that stays whole: its spaces do not break.
QString piece(QString t) {
  t.replace(QLatin1Char(' '), NO_BREAK);
  return t;
}

// "수입 556,000원", whole.
QString figure(const QString& name, int64_t won) {
  return piece(name + QLatin1Char(' ') + qs(fmt_money(won)));
}

// Pieces in a line that breaks only after a "·", so no line begins with one.
QString pieces(const QStringList& parts) {
  return parts.join(QString(NO_BREAK) + QStringLiteral("· "));
}

QString day_name(int day) {
  return piece(text("%d일차 (%s)", day, weekday_name(day)));
}

QString balance(int64_t money) {
  return figure(QStringLiteral("잔액"), money);
}

QColor net_color(int64_t net) {
  return net >= 0 ? C_GOOD : C_WARN;
}

// A card of figures: the title and the net at its right, or under it where
// both do not fit on one line, and the figures under them.
CardPanel* figures_card(const Makers& make, const QString& title, int64_t net,
                        const QString& figures) {
  Card card = make.card();
  auto* top = new FitRow(FitRow::spread);
  make.theme.set_margins(top, QMarginsF());
  make.theme.set_spacing(top, 10);
  Label* name = make.label(title, 22, C_TEXT, true);
  Label* sum = make.label(net_text(net), 22, net_color(net), true);
  // Neither breaks: the row puts the net under the title instead.
  name->set_wrap_when_narrow(false);
  sum->set_wrap_when_narrow(false);
  top->addWidget(name);
  top->addWidget(sum);
  card.list->addLayout(top);
  card.list->addWidget(make.wrap(figures, 20));
  return card.panel;
}

// `line`, and under it every heading `f` posted to.
QString with_postings(const QString& line, const DayFigures& f) {
  const QString postings = postings_text(f);
  return postings.isEmpty() ? line : line + QLatin1Char('\n') + postings;
}

}  // namespace

QString net_text(int64_t net) {
  return (net >= 0 ? QStringLiteral("+") : QString()) + qs(fmt_money(net));
}

QString gains_and_costs_text(const DayFigures& f) {
  return pieces(
      {figure(QStringLiteral("수입"), f.gains()), figure(QStringLiteral("비용"), f.costs())});
}

QString postings_text(const DayFigures& f) {
  QStringList parts;
  for (Posting p : POSTINGS) {
    if (f.at(p) != 0)
      parts.push_back(figure(qs(posting_name(p)), f.at(p)));
  }
  return pieces(parts);
}

QString day_figures_text(const ClosedDay& d) {
  return with_postings(pieces({day_name(d.day), gains_and_costs_text(d), balance(d.closing)}), d);
}

CardPanel* day_card(const Makers& make, const ClosedDay& d) {
  return figures_card(make, day_name(d.day), d.net(),
                      pieces({gains_and_costs_text(d), balance(d.closing)}));
}

CardPanel* today_card(const Makers& make, const DayFigures& today, int64_t money) {
  return figures_card(make, piece(QStringLiteral("오늘 (진행 중)")), today.net(),
                      with_postings(pieces({gains_and_costs_text(today), balance(money)}), today));
}

CardPanel* total_card(const Makers& make, int days, const DayFigures& total) {
  return figures_card(make, piece(text("%d일 합계", days)), total.net(),
                      gains_and_costs_text(total));
}

}  // namespace nw::ui
