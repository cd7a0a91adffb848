// The cards and compact rows of the staff page: the manager, a district, a
// driver (as a card, or as the row a large staff shows instead) and a
// candidate for hire.
#pragma once

#include <QString>
#include <string_view>

#include "basic/card_panel.h"
#include "common/compact_row.h"
#include "records.h"

namespace nw {
class Game;
struct District;
}

namespace nw::ui {

class Button;
class Label;
class Makers;
class Portrait;
class StaffPage;

enum StaffRowKind { DISTRICT_CARD = 1, DRIVER_CARD, DRIVER_ROW, CANDIDATE_CARD };

// The manager, who looks over the company when asked.
class ManagerCard : public CardPanel {
 public:
  ManagerCard(const Makers& make, Game& game);
  void show_manager(const Person& manager);

 private:
  Portrait* face_;
  Label* name_;
};

// A district: open, or what opening a branch office there asks for.
class DistrictCard : public CardPanel {
 public:
  DistrictCard(const Makers& make, StaffPage& page, Game& game, const District& d);
  void show_district(const District& d);

 private:
  Game& game_;
  Label* text_;
  Button* open_;
};

// A driver or a candidate: the face at the left and, in a column beside it,
// the name with the skill's stars and the pay line, then what the card adds.
class PersonCard : public CardPanel {
 protected:
  // `holder` shows `face` in the card: the portrait itself, or a button
  // holding it.
  PersonCard(const Makers& make, StaffPage& page, Game& game, int id, Portrait* face,
             QWidget* holder);
  void show_person_and_pay(const Driver& d, const QString& expr, const QString& pay);

  StaffPage& page_;
  Game& game_;
  const int id_;
  QVBoxLayout* column_;

 private:
  Portrait* face_;
  Label* name_;
  Label* pay_;
};

// A driver: a face to tap for a talk, pay and bus, fatigue, talk and dismissal.
class DriverCard : public PersonCard {
 public:
  DriverCard(const Makers& make, StaffPage& page, Game& game, const Driver& d);
  void show_driver(const Driver& d);

 private:
  DriverCard(const Makers& make, StaffPage& page, Game& game, const Driver& d, Portrait* face);
  Label* fatigue_;
};

// A driver in a large staff: name and stars, a chip of the bus or the
// weariness, the fatigue, and a talk.
class DriverRow : public CompactRow {
 public:
  DriverRow(const Makers& make, StaffPage& page, Game& game, const Driver& d);
  void show_driver(const Driver& d);

 private:
  Game& game_;
};

// A candidate for hire: face, pay and fee, and the hiring at its fee.
class CandidateCard : public PersonCard {
 public:
  CandidateCard(const Makers& make, StaffPage& page, Game& game, const Driver& d);
  void show_candidate(const Driver& d);

 private:
  CandidateCard(const Makers& make, StaffPage& page, Game& game, const Driver& d, Portrait* face);
  Button* hire_;
};

}  // namespace nw::ui
