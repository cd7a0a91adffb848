// The contracts page: the open offers and the contracts in progress as cards;
// from it the player accepts or declines offers, previews how an offer would
// sit on each bus, picks the bus of each contract and cancels contracts.
#pragma once

#include <QStringList>

#include "basic/keyed_cards.h"
#include "basic/label.h"
#include "pages/list_page.h"
#include "records.h"

namespace nw {
class Game;
}

namespace nw::ui {

class Label;
class OfferCard;
class ContractCard;

class ContractsPage : public ListPage {
  Q_OBJECT
 public:
  ContractsPage(Game& game, const Makers& make, QWidget* parent = nullptr);
  ~ContractsPage() override;

  // The page's list.
  QVBoxLayout* const contracts_box;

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

 protected:
  void build(std::vector<QWidget*>& items) override;

 private:
  Game& game_;
  Label* offers_header_;
  Label* no_offers_;
  Label* contracts_header_;
  Label* no_contracts_;
  KeyedCards<OfferCard> offers_;
  KeyedCards<ContractCard> contracts_;
};

// Where a bus cannot make it: "day time→time" of the two trips.
QString clash_text(const Clash& clash);

}  // namespace nw::ui
