// The ledger (장부): the chart of the last days, the picked day's figures,
// and the last week as rows with their totals, as the books stand when it
// opens (the screen opens it anew when a day settles under it).
#pragma once

#include <QString>
#include <cstdint>

class QWidget;

namespace nw {
class Game;
struct DayFigures;
struct ClosedDay;
}  // namespace nw

namespace nw::ui {

class Makers;
class OverlayDialog;

// How many closed days the ledger lists under its chart.
inline constexpr int LEDGER_ROWS = 7;

// Opens the ledger over the window of `host`.
OverlayDialog* show_ledger(QWidget* host, const Game& game, const Makers& make);

// A day's figures in a line: "12일차 (월) · 수입 556,000원 · 비용 173,767원 · 잔액 …"
// and under it every cost that day had.
QString day_figures_text(const ClosedDay& d);
// "수입 556,000원 · 비용 173,767원"
QString gains_and_costs_text(const DayFigures& f);
// "+382,233원", "-10,000원"
QString net_text(int64_t net);

}  // namespace nw::ui
