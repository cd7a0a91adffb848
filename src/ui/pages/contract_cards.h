// The cards and compact rows of the contracts page: an offer's and a
// contract's full card, and the one-line rows a long list shows instead.
#pragma once

#include <QString>

#include "basic/card_panel.h"
#include "common/compact_row.h"
#include "game.h"

namespace nw::ui {

class Button;
class ContractsPage;
class Label;
class Makers;
class OptionList;
class Portrait;

// The kinds of the page's rows.
enum ContractRowKind { OFFER_CARD = 1, OFFER_ROW, CONTRACT_CARD, CONTRACT_ROW };

// Why a record needs the player, in one line, or "" when it does not.
QString need_text(const Game& game, const Contract& c, const Game::Attention& need);

// A card of one offer or contract, in its type's colour and with a tag of
// its type, which the card places; a line at its top says why it needs the
// player when it does.
class RecordCard : public CardPanel {
 protected:
  RecordCard(const Makers& make, ContractsPage& page, Game& game, const Contract& c);
  void show_type(const Contract& c);

  ContractsPage& page_;
  Game& game_;
  const int id_;
  Label* const type_;
};

// An offer: its client and type, its schedule, a seat warning when no bus is
// big enough, the pay of the whole term, the preview, and the answers.
class OfferCard : public RecordCard {
 public:
  OfferCard(const Makers& make, ContractsPage& page, Game& game, const Contract& offer);
  void show_offer(const Contract& o, int most_seats);

 private:
  Label* need_;
  Portrait* face_;
  Label* renewal_;
  Label* client_;
  Label* schedule_;
  Label* seats_;
  Label* pay_;
  Label* expires_;
  Button* accept_;
};

// A contract in progress: its type and client, its schedule, its pay and
// warnings, its bus, and the way to cancel it.
class ContractCard : public RecordCard {
 public:
  ContractCard(const Makers& make, ContractsPage& page, Game& game, const Contract& c);
  void show_contract(const Contract& c);

 private:
  Label* need_;
  Label* client_;
  Label* schedule_;
  Label* status_;
  OptionList* buses_;
  Label* no_bus_;
};

// A record in a long list: its type and client, a chip of its state, the
// pay of a run, and its main action.
class RecordRow : public CompactRow {
 protected:
  RecordRow(const Makers& make, ContractsPage& page, Game& game, const Contract& c);
  void show_record(const Contract& c, const QString& state, const QColor& color,
                   const QString& pay);

  ContractsPage& page_;
  Game& game_;
  const int id_;

 private:
  Label* type_;
};

// An offer in a long list; its action is "계약하기".
class OfferRow : public RecordRow {
 public:
  OfferRow(const Makers& make, ContractsPage& page, Game& game, const Contract& offer);
  void show_offer(const Contract& o);

 private:
  Button* accept_;
};

// A contract in a long list; its action is its bus.
class ContractRow : public RecordRow {
 public:
  ContractRow(const Makers& make, ContractsPage& page, Game& game, const Contract& c);
  void show_contract(const Contract& c);

 private:
  OptionList* buses_;
};

}  // namespace nw::ui
