/*
 * Builds small companies by putting records straight into the game's lists, without buying, hiring
 * or accepting anything. The constructor ties the game's events to the object's own lists, where a
 * test reads what was raised. The helpers build on each other: bus_with_driver uses driver and
 * bus, and contract files what offer returns.
 */
#include "company.h"

#include "data.h"

namespace nw::test {

Company::Company(uint64_t seed) {
  g.rng.seed(seed);
  g.out = &out_;
  g.save_path = "";  // nothing in these tests touches the disk unless it sets a path
  g.money = 10'000'000;
  g.started = true;
  g.speed = 1;
  g.say.connect([this](const std::vector<DialogueLine>& l) { said.push_back(l); });
  g.toast.connect([this](const std::string& t) { toasts.push_back(t); });
  g.notify.connect([this](const DialogueLine& l) { notices.push_back(l); });
  g.log_added.connect([this](const std::string& l) { logged.push_back(l); });
  g.changed.connect([this] { ++changes; });
}

// Target equals place and prev equals pos, so the bus starts at rest. The reference points into
// g.buses and may dangle once another bus is added.
Bus& Company::bus(std::string model, std::string at) {
  Bus b = g._make_bus(model);
  b.loc = at;
  b.target = at;
  b.pos = loc_pos(at);
  b.prev = b.pos;
  g.buses.push_back(b);
  return g.buses.back();
}

Driver& Company::driver(int skill) {
  g.drivers.push_back(g._make_driver(skill));
  return g.drivers.back();
}

Bus& Company::bus_with_driver(std::string model, std::string at, int skill) {
  const int did = driver(skill).id;
  Bus& b = bus(std::move(model), std::move(at));
  b.driver_id = did;
  return b;
}

Contract Company::offer(std::vector<Leg> legs, std::string type, int pax, int64_t pay, int date) {
  Contract c;
  c.id = g._new_id();
  c.type = std::move(type);
  c.client = random_person(g.rng, "client");
  // Has to come before the next line, which moves the legs away.
  c.place = legs.empty() ? std::string("co1") : legs.front().to;
  c.legs = std::move(legs);
  if (date > 0) {
    // A date of 5 gives start and end 5 and leaves days as it was.
    c.date = date;
    c.start = c.end = date;
  } else {
    c.days = {0, 1, 2, 3, 4};
    c.start = 1;
    c.end = 14;
  }
  c.pax = pax;
  c.pay = pay;
  c.min_rep = find_type(c.type) ? find_type(c.type)->min_rep : 0;
  c.expires = g.day + 3;
  return c;
}

Contract& Company::contract(std::vector<Leg> legs, int bus_id, std::string type, int pax,
                            int64_t pay, int date) {
  Contract c = offer(std::move(legs), std::move(type), pax, pay, date);
  c.bus_id = bus_id;
  g.contracts.push_back(std::move(c));
  return g.contracts.back();
}

void Company::steps(int n) {
  for (int i = 0; i < n; ++i) g._step_minute();
}

// Takes no step if the clock already shows the value, which must be one the clock reaches, or the
// loop never ends.
void Company::run_until(int minute_of_day) {
  while (g.minute != minute_of_day) g._step_minute();
}

Books books(const Game& g) {
  return static_cast<const CompanyState&>(g);
}

}  // namespace nw::test
