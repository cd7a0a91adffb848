// The ledger's figures in words: the picked day's line and the cards of the
// rows (a settled day, today so far, the total of the last days). A figure
// never breaks: a line breaks only between its figures, each of which stays
// whole with its name ("수입 556,000원").
#pragma once

#include <QString>
#include <cstdint>

namespace nw {
struct DayFigures;
struct ClosedDay;
}  // namespace nw

namespace nw::ui {

class CardPanel;
class Makers;

// "+382,233원", "-10,000원"
QString net_text(int64_t net);
// "수입 556,000원 · 비용 173,767원"
QString gains_and_costs_text(const DayFigures& f);
// "운행 수입 556,000원 · 인건비 119,000원 · …": every heading the figures
// posted to, in the order of Posting; empty when they posted nothing.
QString postings_text(const DayFigures& f);
// "12일차 (월) · 수입 556,000원 · 비용 173,767원 · 잔액 …" and under it every
// heading that day posted to.
QString day_figures_text(const ClosedDay& d);

// A settled day's card: "12일차 (월)", its net, its gains, costs and closing.
CardPanel* day_card(const Makers& make, const ClosedDay& d);
// Today's card, as the running day stands: its gains, costs, the money now
// and every heading posted to so far.
CardPanel* today_card(const Makers& make, const DayFigures& today, int64_t money);
// The card of the last `days` settled days' sums.
CardPanel* total_card(const Makers& make, int days, const DayFigures& total);

}  // namespace nw::ui
