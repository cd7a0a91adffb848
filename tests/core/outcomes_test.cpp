// Every player operation says what it did, and its `can_…` twin says the same
// beforehand without touching the company.
#include <gtest/gtest.h>

#include <functional>

#include "company.h"
#include "data.h"

namespace nw {
namespace {

using test::Books;
using test::books;
using test::Company;

// A company at 06:50 on day 1 with a bus at the depot and one on its way to a
// pickup (both with drivers), a worn spare bus, an unassigned contract, three
// offers (plain, one asking reputation 45, one whose day has slipped away) and
// a candidate.
struct World {
  Company co;
  // Kept as ids rather than references, because the constructor and the operations under test add
  // to and take from the lists the records live in.
  int idle_bus, idle_driver, road_bus, road_driver, spare_bus;
  int contract, offer, event_offer, lapsed_offer, candidate;

  // The order matters: buses, contracts and offers must be in place before the clock runs to 410,
  // since that run is what sends road_bus towards its 07:30 pickup. The events of the whole
  // build-up are cleared last.
  World() {
    idle_bus = co.bus_with_driver().id;
    idle_driver = co.g.bus_by_id(idle_bus)->driver_id;
    road_bus = co.bus_with_driver().id;
    road_driver = co.g.bus_by_id(road_bus)->driver_id;
    co.contract({{"apt1", "co2", 450}}, road_bus);
    spare_bus = co.bus("large").id;
    // Half worn, which sets the price of a service at 750,000, the sum that the money cases
    // further down stand on either side of.
    co.g.bus_by_id(spare_bus)->condition = 50;
    contract = co.contract({{"apt2", "co1", 900}}, -1).id;
    offer = co.g.offers.emplace_back(co.offer({{"apt2", "co1", 600}, {"co1", "apt2", 1200}})).id;
    event_offer =
        co.g.offers.emplace_back(co.offer({{"station", "venue", 540}}, "event", 30, 100000, 3)).id;
    // Dated day 1, the current day. Its leg at 420 is still ten minutes away at 06:50, yet a
    // one-day trip can no longer be accepted once its own day has begun.
    lapsed_offer =
        co.g.offers.emplace_back(co.offer({{"station", "venue", 420}}, "event", 30, 100000, 1)).id;
    co.g.candidates.push_back(co.g._make_driver(4));
    candidate = co.g.candidates.back().id;
    co.run_until(410);
    // The on-the-road cases rest on this state; if the bus were still idle, those refusals
    // wouldn't come.
    EXPECT_EQ(co.g.bus_by_id(road_bus)->state, BusState::move);
    forget_events();
  }

  // Clears the same five records that heard_nothing looks at. A new kind of event has to be added
  // to both, or the check after a question misses it.
  void forget_events() {
    co.said.clear();
    co.toasts.clear();
    co.notices.clear();
    co.logged.clear();
    co.changes = 0;
  }
  bool heard_nothing() const {
    return co.said.empty() && co.toasts.empty() && co.notices.empty() && co.logged.empty() &&
           co.changes == 0;
  }
};

// One operation and its twin: `ask` calls the `can_…` query, else the operation.
using Call = std::function<Outcome(Game&, const World&, bool ask)>;

struct Case {
  const char* what;
  // Runs on a fresh World before the books are copied, so what it changes doesn't count as an
  // effect of the call.
  std::function<void(World&)> setup;
  Call call;
  Refusal refusal;
  // An empty text on a refusal also means that no toast may be raised.
  const char* text;
  int changes = 0;  // `changed` raised by a refusal
};

// Builds the table, often in pairs around a limit: money one won short is refused and the exact
// sum is enough, so the comparison is shown to include equality. Where a call breaks no rule the
// row expects Refusal::none. The id 999 and the keys "van" and "d9" belong to nothing in the
// World.
std::vector<Case> cases() {
  const auto none = [](World&) {};
  // Used with the bus as good as new: with no money at all the answer must still be nothing_to_do,
  // so that rule comes before the price.
  const auto poor = [](World& w) { w.co.g.money = 0; };
  return {
      // The contract desk.
      {"accept an unknown offer", none,
       [](Game& g, const World&, bool ask) {
         return ask ? g.can_accept_offer(999) : g.accept_offer(999);
       },
       Refusal::no_such, ""},
      {"accept without the reputation", [](World& w) { w.co.g.reputation = 44.9; },
       [](Game& g, const World& w, bool ask) {
         // The reputation is compared with its fraction: 44.9 falls short of 45 and isn't rounded
         // up.
         return ask ? g.can_accept_offer(w.event_offer) : g.accept_offer(w.event_offer);
       },
       Refusal::reputation, "평판 45 이상이 필요해요"},
      {"accept a lapsed one-day offer", none,
       [](Game& g, const World& w, bool ask) {
         // Refused, and still one `changed`, as the refusal takes the dead offer off the desk.
         return ask ? g.can_accept_offer(w.lapsed_offer) : g.accept_offer(w.lapsed_offer);
       },
       Refusal::lapsed, "이미 지난 일정이에요", 1},
      {"accept", none,
       [](Game& g, const World& w, bool ask) {
         return ask ? g.can_accept_offer(w.offer) : g.accept_offer(w.offer);
       },
       Refusal::none, ""},
      {"decline an unknown offer", none,
       [](Game& g, const World&, bool ask) {
         // An unknown id leaves the books alone but still raises `changed` once, unlike the other
         // rows with an unknown id.
         return ask ? g.can_decline_offer(999) : g.decline_offer(999);
       },
       Refusal::no_such, "", 1},
      {"decline", none,
       [](Game& g, const World& w, bool ask) {
         return ask ? g.can_decline_offer(w.offer) : g.decline_offer(w.offer);
       },
       Refusal::none, ""},
      {"assign an unknown contract", none,
       [](Game& g, const World& w, bool ask) {
         return ask ? g.can_assign_bus(999, w.idle_bus) : g.assign_bus(999, w.idle_bus);
       },
       Refusal::no_such, ""},
      {"assign to an unknown bus", none,
       [](Game& g, const World& w, bool ask) {
         return ask ? g.can_assign_bus(w.contract, 999) : g.assign_bus(w.contract, 999);
       },
       Refusal::no_such, ""},
      {"assign a bus", none,
       [](Game& g, const World& w, bool ask) {
         return ask ? g.can_assign_bus(w.contract, w.idle_bus)
                    : g.assign_bus(w.contract, w.idle_bus);
       },
       Refusal::none, ""},
      {"cancel an unknown contract", none,
       [](Game& g, const World&, bool ask) {
         return ask ? g.can_cancel_contract(999) : g.cancel_contract(999);
       },
       Refusal::no_such, ""},
      {"cancel", none,
       [](Game& g, const World& w, bool ask) {
         return ask ? g.can_cancel_contract(w.contract) : g.cancel_contract(w.contract);
       },
       Refusal::none, ""},
      // The fleet.
      {"buy an unknown model", none,
       [](Game& g, const World&, bool ask) {
         return ask ? g.can_buy_bus("van") : g.buy_bus("van");
       },
       Refusal::no_such, ""},
      {"buy without the money", [](World& w) { w.co.g.money = 7'999'999; },
       [](Game& g, const World&, bool ask) {
         return ask ? g.can_buy_bus("mini") : g.buy_bus("mini");
       },
       Refusal::money, "돈이 부족해요"},
      {"buy", [](World& w) { w.co.g.money = 8'000'000; },
       [](Game& g, const World&, bool ask) {
         return ask ? g.can_buy_bus("mini") : g.buy_bus("mini");
       },
       Refusal::none, ""},
      {"sell a bus that is not there", none,
       [](Game& g, const World&, bool ask) { return ask ? g.can_sell_bus(999) : g.sell_bus(999); },
       Refusal::no_such, "그런 버스는 없어요"},
      {"sell a bus on the road", none,
       [](Game& g, const World& w, bool ask) {
         return ask ? g.can_sell_bus(w.road_bus) : g.sell_bus(w.road_bus);
       },
       Refusal::on_the_road, "운행 중인 버스는 팔 수 없어요"},
      {"sell", none,
       [](Game& g, const World& w, bool ask) {
         return ask ? g.can_sell_bus(w.spare_bus) : g.sell_bus(w.spare_bus);
       },
       Refusal::none, ""},
      {"service an unknown bus", none,
       [](Game& g, const World&, bool ask) { return ask ? g.can_maintain(999) : g.maintain(999); },
       Refusal::no_such, ""},
      {"service a bus as good as new", poor,
       [](Game& g, const World& w, bool ask) {
         return ask ? g.can_maintain(w.idle_bus) : g.maintain(w.idle_bus);
       },
       Refusal::nothing_to_do, ""},
      {"service without the money", [](World& w) { w.co.g.money = 749'999; },
       [](Game& g, const World& w, bool ask) {
         return ask ? g.can_maintain(w.spare_bus) : g.maintain(w.spare_bus);
       },
       Refusal::money, "돈이 부족해요"},
      {"service", [](World& w) { w.co.g.money = 750'000; },
       [](Game& g, const World& w, bool ask) {
         return ask ? g.can_maintain(w.spare_bus) : g.maintain(w.spare_bus);
       },
       Refusal::none, ""},
      // The staff.
      {"a driver for an unknown bus", none,
       [](Game& g, const World& w, bool ask) {
         return ask ? g.can_assign_driver(999, w.idle_driver) : g.assign_driver(999, w.idle_driver);
       },
       Refusal::no_such, ""},
      {"an unknown driver for a bus", none,
       [](Game& g, const World& w, bool ask) {
         return ask ? g.can_assign_driver(w.spare_bus, 999) : g.assign_driver(w.spare_bus, 999);
       },
       Refusal::no_such, ""},
      {"the driver of a bus on the road", none,
       [](Game& g, const World& w, bool ask) {
         // The bus that would receive the driver stands idle; it is the driver's present bus, out
         // on the road, that forbids the move.
         return ask ? g.can_assign_driver(w.spare_bus, w.road_driver)
                    : g.assign_driver(w.spare_bus, w.road_driver);
       },
       Refusal::on_the_road, "그 기사님은 지금 운행 중이에요"},
      {"the driver of an idle bus", none,
       [](Game& g, const World& w, bool ask) {
         return ask ? g.can_assign_driver(w.spare_bus, w.idle_driver)
                    : g.assign_driver(w.spare_bus, w.idle_driver);
       },
       Refusal::none, ""},
      {"no driver for a bus on the road", none,
       [](Game& g, const World& w, bool ask) {
         // -1 names no driver. The call counts as done even for a bus on the road, while moving
         // that bus's driver to another bus is refused.
         return ask ? g.can_assign_driver(w.road_bus, -1) : g.assign_driver(w.road_bus, -1);
       },
       Refusal::none, ""},
      {"hire an unknown candidate", none,
       [](Game& g, const World&, bool ask) { return ask ? g.can_hire(999) : g.hire(999); },
       Refusal::no_such, ""},
      {"hire without the fee", [](World& w) { w.co.g.money = 5 * 132'000 - 1; },
       [](Game& g, const World& w, bool ask) {
         // The fee is five times 132,000, thus 660,000, and one won less is refused.
         return ask ? g.can_hire(w.candidate) : g.hire(w.candidate);
       },
       Refusal::money, "채용비가 부족해요"},
      {"hire", [](World& w) { w.co.g.money = 5 * 132'000; },
       [](Game& g, const World& w, bool ask) {
         return ask ? g.can_hire(w.candidate) : g.hire(w.candidate);
       },
       Refusal::none, ""},
      {"dismiss an unknown driver", none,
       [](Game& g, const World&, bool ask) { return ask ? g.can_fire(999) : g.fire(999); },
       Refusal::no_such, ""},
      {"dismiss a driver on the road", none,
       [](Game& g, const World& w, bool ask) {
         return ask ? g.can_fire(w.road_driver) : g.fire(w.road_driver);
       },
       Refusal::on_the_road, "운행 중에는 해고할 수 없어요"},
      {"dismiss", none,
       [](Game& g, const World& w, bool ask) {
         return ask ? g.can_fire(w.idle_driver) : g.fire(w.idle_driver);
       },
       Refusal::none, ""},
      {"talk to an unknown driver", none,
       [](Game& g, const World&, bool ask) {
         return ask ? g.can_driver_talk(999) : g.driver_talk(999);
       },
       Refusal::no_such, ""},
      {"talk", none,
       [](Game& g, const World& w, bool ask) {
         return ask ? g.can_driver_talk(w.idle_driver) : g.driver_talk(w.idle_driver);
       },
       Refusal::none, ""},
      // The districts.
      {"open an unknown district", none,
       [](Game& g, const World&, bool ask) {
         return ask ? g.can_unlock_district("d9") : g.unlock_district("d9");
       },
       Refusal::no_such, ""},
      {"open the head office's district", none,
       [](Game& g, const World&, bool ask) {
         return ask ? g.can_unlock_district("d1") : g.unlock_district("d1");
       },
       Refusal::already_open, "이미 열린 구역이에요"},
      {"open without the reputation", [](World& w) { w.co.g.reputation = 39.9; },
       [](Game& g, const World&, bool ask) {
         // The message cuts the fraction off: 39.9 is shown as 39. Rounded, it would tell the
         // player that the 40 being asked for is already there.
         return ask ? g.can_unlock_district("d2") : g.unlock_district("d2");
       },
       Refusal::reputation, "평판 40 이상이 필요해요 (지금 39)"},
      {"open without the fee", [](World& w) { w.co.g.money = 4'999'999; },
       [](Game& g, const World&, bool ask) {
         return ask ? g.can_unlock_district("d2") : g.unlock_district("d2");
       },
       Refusal::money, "개설비 5,000,000원이 필요해요"},
      {"open", none,
       [](Game& g, const World&, bool ask) {
         return ask ? g.can_unlock_district("d2") : g.unlock_district("d2");
       },
       Refusal::none, ""},
  };
}

// Runs each row on its own World, first as a question and then as the operation. The question goes
// first because its answer has to be given on the untouched company. A setup must not raise events
// itself, or heard_nothing would blame the question for them.
TEST(Outcomes, EachOperationSaysWhatItsQuestionSaidAndRefusesByItsRule) {
  for (const Case& k : cases()) {
    SCOPED_TRACE(k.what);
    World w;
    k.setup(w);
    Game& g = w.co.g;
    const Books before = books(g);

    const Outcome asked = k.call(g, w, true);
    EXPECT_TRUE(books(g) == before) << "the question changed the company";
    EXPECT_TRUE(w.heard_nothing()) << "the question raised an event";

    const Outcome did = k.call(g, w, false);
    EXPECT_EQ(did, asked);
    EXPECT_EQ(did.refusal, k.refusal);
    EXPECT_EQ(did.text, k.text);
    EXPECT_EQ(did.done(), k.refusal == Refusal::none);
    // An operation that went through raises no toast, and must leave a trace in the books or in
    // something said. The rest of the loop is about refusals, so it is skipped.
    if (did) {
      EXPECT_TRUE(w.co.toasts.empty());
      EXPECT_TRUE(!(books(g) == before) || !w.co.said.empty()) << "done, yet nothing happened";
      continue;
    }
    // The toast comes from the refusal itself, and only when it has words.
    EXPECT_EQ(w.co.toasts,
              k.text[0] ? std::vector<std::string>{k.text} : std::vector<std::string>{});
    EXPECT_EQ(w.co.changes, k.changes);
    EXPECT_TRUE(w.co.said.empty());
    EXPECT_TRUE(w.co.logged.empty());
    // The expected books are the copy taken before the call, less the lapsed offer where that is
    // the rule. Comparing whole books catches any other side effect of a refusal.
    Books left = before;
    if (k.refusal == Refusal::lapsed) {
      // The one refusal that changes the company: the offer goes.
      std::erase_if(left.offers, [&w](const Contract& o) { return o.id == w.lapsed_offer; });
    }
    EXPECT_TRUE(books(g) == left);
  }
}

// The screens enable their buttons from the kinds: accept is held back only by
// reputation, a service only by a bus that needs none, buying and hiring only
// by money, a district by any reason.
TEST(Outcomes, TheKindsGiveEachButtonItsState) {
  struct Money {
    int64_t money;
    double reputation;
  };
  // The sums and reputations sit at limits used above, such as 749,999 and 750,000 for the
  // service, or 44.9 and 45 for the event offer.
  for (const Money& m : std::vector<Money>{
           {0, 0.0}, {749'999, 44.9}, {750'000, 45.0}, {8'000'000, 60.0}, {100'000'000, 100.0}}) {
    SCOPED_TRACE(m.money);
    World w;
    Game& g = w.co.g;
    g.money = m.money;
    g.reputation = m.reputation;
    for (const Contract& o : g.offers) {
      // Compares the kind only: the offer whose day has gone is refused as lapsed, which counts
      // here as not held back by reputation.
      EXPECT_EQ(g.can_accept_offer(o.id).refusal != Refusal::reputation, g.reputation >= o.min_rep)
          << o.id;
    }
    for (const Bus& b : g.buses) {
      // A worn bus that the company can't pay for gives Refusal::money, so this condition follows
      // from the cost alone, whatever the balance is.
      EXPECT_EQ(g.can_maintain(b.id).refusal != Refusal::nothing_to_do, g.maintain_cost(b) > 0);
    }
    for (const BusModel& model : BUS_MODELS) {
      EXPECT_EQ(g.can_buy_bus(model.key).done(), g.money >= model.price) << model.key;
    }
    for (const Driver& d : g.candidates) {
      EXPECT_EQ(g.can_hire(d.id).done(), g.money >= g.hire_fee(d));
    }
    // Covers each district at each level, so can_unlock_district and unlock_block_reason have to
    // stay in step in both the verdict and the words.
    for (const District& d : DISTRICTS) {
      EXPECT_EQ(g.can_unlock_district(d.key).done(), g.unlock_block_reason(d.key).empty());
      EXPECT_EQ(g.can_unlock_district(d.key).text, g.unlock_block_reason(d.key));
    }
  }
}

}  // namespace
}  // namespace nw
