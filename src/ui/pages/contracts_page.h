// The contracts page: the open offers and the contracts in progress; from it
// the player accepts or declines offers, previews how an offer would sit on
// each bus, picks the bus of each contract and cancels contracts.
//
// Chips above the list choose what it shows: everything in the game's own
// order (the first view), what needs the player (a contract without a bus,
// with a clash, with strikes or on its last day, an offer due today) most
// pressing first, the contracts in progress, or the offers. A long list
// shows each record as a compact row that opens to its card on a tap.
#pragma once

#include <QStringList>
#include <functional>
#include <unordered_set>

#include "common/schedule_texts.h"
#include "common/teller.h"
#include "common/work_print.h"
#include "game.h"
#include "pages/list_page.h"

namespace nw::ui {

class ChipBar;
class Label;

class ContractsPage : public ListPage {
  Q_OBJECT
 public:
  // What the chips choose.
  enum Filter { everything, needs_player, running, offered };

  // `toast` shows a short answer to the player (the screen's toast).
  ContractsPage(Game& game, const Makers& make,
                std::function<void(const QString&)> toast, QWidget* parent = nullptr);
  ~ContractsPage() override;

  // The page's rows.
  VirtualColumn* const contracts_box;

  // Period, passengers and leg lines of an offer or a contract.
  QString _schedule_text(const Contract& c) const;
  // Runs over the period of a contract, or of an offer as if accepted now.
  int _total_runs(const Contract& c) const;
  // The preview of how the offer would sit on each bus; nothing for an offer
  // that is gone.
  void _show_offer_schedule(int oid);
  // The clock time of each leg.
  QStringList _preview_times(const Contract& c) const;
  // The cancel confirmation; nothing for a contract that is gone.
  void _ask_cancel(int cid);

  // The player's answers, each told once done. Accepting an offer that no
  // bus can seat asks first.
  void accept(int oid);
  void decline(int oid);
  void assign(int cid, int bus_id);

  Filter filter() const { return filter_; }
  void set_filter(Filter f);
  // A compact row opens to its card, an opened card closes again.
  void toggle(int kind, int id);

  // What needs the player on a contract of the game's list, as the last
  // build found it (nothing for one it did not see), and on an offer.
  Game::Attention contract_need(const Contract& c) const;
  Game::Attention offer_need(const Contract& offer) const;

 protected:
  void build(std::vector<Row>& rows) override;
  QWidget* make_card(const Row& row) override;
  void show_card(QWidget* card, const Row& row) override;

 private:
  const Contract* record_of(const Row& row) const;
  void add_records(std::vector<Row>& rows, bool offers, const std::vector<int>& order);

  Game& game_;
  Teller tell_;
  ChipBar* chips_;
  Label* offers_header_;
  Label* no_offers_;
  Label* contracts_header_;
  Label* no_contracts_;
  Label* nothing_needed_;
  Filter filter_ = everything;
  std::unordered_set<int> open_;  // records shown as cards in a compact list
  std::vector<Game::Attention> needs_;  // the contracts', as the last build found them
  WorkPrint work_;                      // what they were found from
  int most_seats_ = 0;
};

}  // namespace nw::ui
