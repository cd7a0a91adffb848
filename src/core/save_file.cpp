// The save file: one JSON object holding the whole company.
//
// Each record's keys are described once (the `keys` functions below); the same
// description writes a record and reads it back, so the layout cannot drift
// between the two. A file that is no company (not JSON, a missing key, a wrong
// type, a text that names no row of the catalogue) is refused as a whole and
// the company in memory is left untouched; a company whose values or links
// break the rules is mended (soundness.h) and taken over.
// How the text reaches the disk and comes back is save_io.cpp's.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "data.h"
#include "field_count.h"
#include "game.h"
#include "save_file.h"
#include "soundness.h"

namespace nw {

namespace {

using json = nlohmann::json;
using ojson = nlohmann::ordered_json;

// A text field that must name a row of one of the catalogue's tables.
struct Catalogue {
  const char* what;
  bool (*known)(std::string_view);
};
constexpr Catalogue PLACE{"place", [](std::string_view k) { return find_loc(k) != nullptr; }};
constexpr Catalogue MODEL{"bus model", [](std::string_view k) { return find_model(k) != nullptr; }};
constexpr Catalogue TYPE{"contract type",
                         [](std::string_view k) { return find_type(k) != nullptr; }};
constexpr Catalogue DISTRICT_KEY{"district",
                                 [](std::string_view k) { return find_district(k) != nullptr; }};

template <class R, class T>
concept Is = std::same_as<std::remove_const_t<R>, T>;

// ---- the records' keys, in the order the game writes them ----
//
// A visitor `v` is called once per key: v(key, field) for a required key,
// v(key, field, catalogue) for a key naming a catalogue row, v.optional(key,
// field) for a key that may be absent (the field keeps its default, and an
// empty std::optional is not written), v.flag(key, field) for a boolean that is
// written only when true.

template <class V, Is<Face> R>
void keys(V& v, R& f) {
  v.optional("female", f.female);
  v.optional("role", f.role);
  v.optional("skin", f.skin);
  v.optional("hair", f.hair);
  v.optional("hair_style", f.hair_style);
  v.optional("glasses", f.glasses);
  v.optional("mustache", f.mustache);
  v.optional("shirt", f.shirt);
}

template <class V, class R>
requires Is<R, Person> || Is<R, Driver>
void person_keys(V& v, R& p) {
  v("name", p.name);
  v("face", p.face);
  v.optional("art", p.art);
}

template <class V, Is<Person> R>
void keys(V& v, R& p) {
  person_keys(v, p);
}

template <class V, Is<Driver> R>
void keys(V& v, R& d) {
  v("id", d.id);
  person_keys(v, d);
  v("skill", d.skill);
  v("salary", d.salary);
  v("fatigue", d.fatigue);
}

template <class V, Is<Leg> R>
void keys(V& v, R& l) {
  v("from", l.from, PLACE);
  v("to", l.to, PLACE);
  v("time", l.time);
}

template <class V, Is<Bus> R>
void keys(V& v, R& b) {
  v("id", b.id);
  v("num", b.num);
  v("model", b.model, MODEL);
  v("driver_id", b.driver_id);
  v("condition", b.condition);
  v("loc", b.loc, PLACE);
  v("target", b.target, PLACE);
  v("pos", b.pos);
  v("prev", b.prev);
  v("state", b.state);
  v("wps", b.wps);
  v("pre", b.pre);
  v("post", b.post);
  v("wait_until", b.wait_until);
  v("job", b.job);
  v("km_today", b.km_today);
  v.optional("earned_today", b.earned_today);
  v.optional("earned_yesterday", b.earned_yesterday);
}

template <class V, Is<Contract> R>
void keys(V& v, R& c) {
  v("id", c.id);
  v("type", c.type, TYPE);
  v("client", c.client);
  v("place", c.place, PLACE);
  v("legs", c.legs);
  v("days", c.days);
  v("date", c.date);
  v("start", c.start);
  v("end", c.end);
  v("pax", c.pax);
  v("pay", c.pay);
  v("min_rep", c.min_rep);
  v("expires", c.expires);
  v("bus_id", c.bus_id);
  v("strikes", c.strikes);
  v("done", c.done);
  v("missed", c.missed);
  v("doing", c.doing);
  v("complained", c.complained);
  v.flag("renewal", c.renewal);
}

template <class V, class R>
requires Is<R, DayFigures> || Is<R, ClosedDay>
void figures_keys(V& v, R& f) {
  // Each heading's word is a literal, so its text ends as a key must.
  for (Posting p : POSTINGS) v(posting_key(p).data(), f.at(p));
}

template <class V, Is<DayFigures> R>
void keys(V& v, R& f) {
  figures_keys(v, f);
}

template <class V, Is<ClosedDay> R>
void keys(V& v, R& d) {
  v("day", d.day);
  v("opening", d.opening);
  figures_keys(v, d);
  v("closing", d.closing);
}

template <class V, Is<Ledger> R>
void keys(V& v, R& l) {
  v.optional("opening", l.opening);
  v("today", l.today);
  v("days", l.days);
}

// The company: every field of CompanyState, once.
template <class V, Is<CompanyState> G>
constexpr void company_keys(V& v, G& g) {
  v("money", g.money);
  v("reputation", g.reputation);
  v("day", g.day);
  v("minute", g.minute);
  v("buses", g.buses);
  v("drivers", g.drivers);
  v("contracts", g.contracts);
  v("offers", g.offers);
  v("candidates", g.candidates);
  v("logs", g.logs);
  v("next_id", g.next_id);
  v.optional("today_income", g.today_income);
  v.optional("unlocked", g.unlocked, DISTRICT_KEY);
  v.optional("ledger", g.ledger);
}

// A field of the company that the keys above leave out would silently be
// lost at every save: the count of the company's fields must match the count
// of its keys.
struct KeyCount {
  size_t n = 0;
  template <class T>
  constexpr void operator()(const char*, const T&, Catalogue = {}) {
    ++n;
  }
  template <class T>
  constexpr void optional(const char*, const T&, Catalogue = {}) {
    ++n;
  }
  constexpr void flag(const char*, bool) { ++n; }
};

// Only named, never read, while the keys are counted.
const CompanyState COUNTED_COMPANY;

constexpr size_t company_key_count() {
  KeyCount count;
  company_keys(count, COUNTED_COMPANY);
  return count.n;
}

static_assert(field_count<CompanyState>() == company_key_count(),
              "every field of CompanyState needs its key in company_keys");

template <class T>
struct is_vector : std::false_type {};
template <class T>
struct is_vector<std::vector<T>> : std::true_type {};
template <class T>
struct is_optional : std::false_type {};
template <class T>
struct is_optional<std::optional<T>> : std::true_type {};

// What a whole number of the file must fit to be read at all: a 64-bit field
// takes any 64-bit value (the mends then bring money into the game's range), a
// counter or a minute stays where its steps cannot overflow.
template <class T>
constexpr int64_t limit_of() {
  if constexpr (sizeof(T) >= 8) {
    return std::numeric_limits<int64_t>::max();
  } else {
    return WHOLE_MAX;
  }
}

// ---- writing ----
//
// Straight into the text, compact, in the keys' order: the game saves after
// every change, and a tree of JSON values per save cost more than the rules
// of a whole frame.

class Writer {
 public:
  explicit Writer(std::string& out) : out_(out) {}

  template <class T>
  void operator()(const char* key, const T& value) {
    write_key(key);
    write(value);
  }
  template <class T>
  void operator()(const char* key, const T& value, Catalogue) {
    (*this)(key, value);
  }
  template <class T>
  void optional(const char* key, const T& value, Catalogue = {}) {
    if constexpr (is_optional<T>::value) {
      if (value) (*this)(key, *value);
    } else {
      (*this)(key, value);
    }
  }
  void flag(const char* key, bool value) {
    if (value) (*this)(key, true);
  }

  template <class T>
  void object(const T& record) {
    out_ += '{';
    first_ = true;
    keys(*this, record);
    out_ += '}';
    first_ = false;
  }

  template <class T>
  void write(const T& value) {
    if constexpr (is_vector<T>::value) {
      out_ += '[';
      for (size_t i = 0; i < value.size(); ++i) {
        if (i > 0) out_ += ',';
        write(value[i]);
      }
      out_ += ']';
    } else if constexpr (std::is_same_v<T, Point>) {
      out_ += '[';
      write(value.x);
      out_ += ',';
      write(value.y);
      out_ += ']';
    } else if constexpr (std::is_same_v<T, BusState>) {
      write_text(to_text(value));
    } else if constexpr (std::is_same_v<T, Job>) {
      write_job(value);
    } else if constexpr (std::is_same_v<T, bool>) {
      out_ += value ? "true" : "false";
    } else if constexpr (std::is_floating_point_v<T>) {
      // The JSON library's own spelling of reals (shortest exact, "100.0").
      out_ += ojson(value).dump();
    } else if constexpr (std::is_integral_v<T>) {
      char buf[24];
      const auto end = std::to_chars(buf, buf + sizeof buf, value).ptr;
      out_.append(buf, end);
    } else if constexpr (std::is_same_v<T, std::string>) {
      write_text(value);
    } else {
      const bool outer_first = first_;
      object(value);
      first_ = outer_first;
    }
  }

 private:
  void write_key(const char* key) {
    if (!first_) out_ += ',';
    first_ = false;
    out_ += '"';
    out_ += key;
    out_ += "\":";
  }

  // Texts that need no escaping go as they are; any other goes through the
  // JSON library, which also replaces a stray byte that is not UTF-8.
  void write_text(std::string_view text) {
    const bool plain = std::all_of(text.begin(), text.end(), [](char ch) {
      const auto u = static_cast<unsigned char>(ch);
      return u >= 0x20 && u < 0x80 && ch != '"' && ch != '\\';
    });
    if (plain) {
      out_ += '"';
      out_ += text;
      out_ += '"';
    } else {
      out_ += ojson(std::string(text)).dump(-1, ' ', false, ojson::error_handler_t::replace);
    }
  }

  void write_job(const Job& job) {
    out_ += '{';
    first_ = true;
    if (job.has_cid()) {
      (*this)("cid", job.cid);
      (*this)("li", job.li);
      write_key("phase");
      write_text(to_text(job.phase));
      (*this)("late", job.late);
    } else if (job.phase == Phase::ret) {
      write_key("phase");
      write_text(to_text(job.phase));
    }
    out_ += '}';
    first_ = false;
  }

  std::string& out_;
  bool first_ = true;
};

// ---- reading ----

// The first fault found, with where it sits ("buses[0].job.li").
struct Fault {
  std::string where;
  std::string what;

  bool set(std::string text) {
    what = std::move(text);
    return false;
  }
  bool inside(const std::string& step) {
    where = where.empty() ? step : (where.front() == '[' ? step + where : step + "." + where);
    return false;
  }
  std::string text() const { return where.empty() ? what : where + ": " + what; }
};

template <class T>
bool decode(json& j, T& out, Fault& fault);

bool known(const std::string& text, const Catalogue& cat, Fault& fault) {
  if (cat.known(text)) return true;
  return fault.set(fmt::format("unknown {} \"{}\"", cat.what, text));
}

bool known(const std::vector<std::string>& texts, const Catalogue& cat, Fault& fault) {
  for (size_t i = 0; i < texts.size(); ++i) {
    if (!known(texts[i], cat, fault)) return fault.inside(fmt::format("[{}]", i));
  }
  return true;
}

class Reader {
 public:
  Reader(json& obj, Fault& fault) : obj_(obj), fault_(fault) {}
  bool ok = true;

  template <class T>
  void operator()(const char* key, T& field) {
    read(key, field, nullptr, true);
  }
  template <class T>
  void operator()(const char* key, T& field, const Catalogue& cat) {
    read(key, field, &cat, true);
  }
  template <class T>
  void optional(const char* key, T& field, const Catalogue& cat) {
    read(key, field, &cat, false);
  }
  template <class T>
  void optional(const char* key, T& field) {
    if constexpr (is_optional<T>::value) {
      if (!ok || !obj_.contains(key)) return;
      field.emplace();
      read(key, *field, nullptr, true);
    } else {
      read(key, field, nullptr, false);
    }
  }
  void flag(const char* key, bool& field) { read(key, field, nullptr, false); }

 private:
  template <class T>
  void read(const char* key, T& field, const Catalogue* cat, bool required) {
    if (!ok) return;
    const auto it = obj_.find(key);
    if (it == obj_.end()) {
      if (required) ok = fault_.inside(key) || fault_.set("missing");
      return;
    }
    if (!decode(*it, field, fault_)) {
      ok = fault_.inside(key);
      return;
    }
    if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::vector<std::string>>) {
      if (cat && !known(field, *cat, fault_)) ok = fault_.inside(key);
    }
  }

  json& obj_;
  Fault& fault_;
};

bool decode_job(json& j, Job& out, Fault& fault) {
  if (!j.is_object()) return fault.set("not an object");
  if (j.empty()) {
    out = Job{};
    return true;
  }
  std::string text;
  const auto it = j.find("phase");
  if (it == j.end()) return fault.set("missing") || fault.inside("phase");
  if (!decode(*it, text, fault)) return fault.inside("phase");
  const std::optional<Phase> phase = phase_from(text);
  if (!phase) return fault.set(fmt::format("unknown phase \"{}\"", text)) || fault.inside("phase");
  if (*phase == Phase::ret) {
    out = Job::return_trip();
    return true;
  }
  Job job;
  job.phase = *phase;
  Reader r(j, fault);
  r("cid", job.cid);
  r("li", job.li);
  r("late", job.late);
  if (!r.ok) return false;
  out = job;
  return true;
}

template <class T>
bool decode_whole(const json& j, T& out, Fault& fault) {
  int64_t v = 0;
  if (j.is_number_unsigned()) {
    const uint64_t u = j.get<uint64_t>();
    if (u > static_cast<uint64_t>(limit_of<T>())) return fault.set("number out of range");
    v = static_cast<int64_t>(u);
  } else if (j.is_number_integer()) {
    v = j.get<int64_t>();
  } else {
    return fault.set(j.is_number() ? "not a whole number" : "not a number");
  }
  if (v > limit_of<T>() || v < -limit_of<T>()) return fault.set("number out of range");
  out = static_cast<T>(v);
  return true;
}

template <class T>
bool decode(json& j, T& out, Fault& fault) {
  if constexpr (is_vector<T>::value) {
    if (!j.is_array()) return fault.set("not an array");
    T list;
    list.reserve(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      typename T::value_type e{};
      if (!decode(j[i], e, fault)) return fault.inside(fmt::format("[{}]", i));
      list.push_back(std::move(e));
    }
    out = std::move(list);
    return true;
  } else if constexpr (std::is_same_v<T, Point>) {
    if (!j.is_array() || j.size() != 2) return fault.set("not a pair of numbers");
    return decode(j[0], out.x, fault) && decode(j[1], out.y, fault);
  } else if constexpr (std::is_same_v<T, BusState>) {
    std::string text;
    if (!decode(j, text, fault)) return false;
    const std::optional<BusState> s = bus_state_from(text);
    if (!s) return fault.set(fmt::format("unknown bus state \"{}\"", text));
    out = *s;
    return true;
  } else if constexpr (std::is_same_v<T, Job>) {
    return decode_job(j, out, fault);
  } else if constexpr (std::is_same_v<T, bool>) {
    if (!j.is_boolean()) return fault.set("not a boolean");
    out = j.get<bool>();
    return true;
  } else if constexpr (std::is_same_v<T, double>) {
    if (!j.is_number()) return fault.set("not a number");
    out = j.get<double>();
    if (!std::isfinite(out)) return fault.set("number out of range");
    return true;
  } else if constexpr (std::is_integral_v<T>) {
    return decode_whole(j, out, fault);
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (!j.is_string()) return fault.set("not a text");
    // The tree is read once: its texts move into the company.
    out = std::move(j.get_ref<std::string&>());
    return true;
  } else {
    if (!j.is_object()) return fault.set("not an object");
    Reader r(j, fault);
    keys(r, out);
    return r.ok;
  }
}

// The parsed tree, built in the one pass that reads the text: whole-valued
// reals below 10^15 become integers of the same value as they are read (a file
// that spells them "100.0" gives reals), and nesting deeper than any record of
// the game, or a list or record longer than any the game makes, stops the
// parse at once rather than after a tree has been built of it.
class TreeBuilder : public nlohmann::detail::json_sax_dom_parser<json> {
  using Base = nlohmann::detail::json_sax_dom_parser<json>;

 public:
  explicit TreeBuilder(json& into) : Base(into, false) {}
  std::string refusal;

  bool null() { return counted() && Base::null(); }
  bool boolean(bool v) { return counted() && Base::boolean(v); }
  bool number_integer(number_integer_t v) { return counted() && Base::number_integer(v); }
  bool number_unsigned(number_unsigned_t v) { return counted() && Base::number_unsigned(v); }
  bool number_float(number_float_t v, const string_t& spelled) {
    if (!counted()) return false;
    if (std::trunc(v) == v && std::fabs(v) < 1e15) {
      return Base::number_integer(static_cast<number_integer_t>(v));
    }
    return Base::number_float(v, spelled);
  }
  bool string(string_t& v) { return counted() && Base::string(v); }
  bool key(string_t& k) { return counted() && Base::key(k); }
  bool start_object(std::size_t n) { return opened() && Base::start_object(n); }
  bool start_array(std::size_t n) { return opened() && Base::start_array(n); }
  bool end_object() {
    counts_.pop_back();
    return Base::end_object();
  }
  bool end_array() {
    counts_.pop_back();
    return Base::end_array();
  }

 private:
  bool counted() {
    if (counts_.empty() || ++counts_.back() <= SAVE_MAX_LIST) return true;
    refusal = fmt::format("a list or record of more than {} entries", SAVE_MAX_LIST);
    return false;
  }
  bool opened() {
    if (!counted()) return false;
    if (counts_.size() >= SAVE_MAX_DEPTH) {
      refusal = fmt::format("nested deeper than {}", SAVE_MAX_DEPTH);
      return false;
    }
    counts_.push_back(0);
    return true;
  }

  std::vector<size_t> counts_;  // entries of every container still open
};

// The tree of `text`, or discarded with the reason in `refusal`.
json parse_tree(std::string_view text, std::string& refusal) {
  json root;
  TreeBuilder builder(root);
  const bool ok = json::sax_parse(text, &builder, json::input_format_t::json, false);
  if (!ok || root.is_discarded()) {
    refusal = builder.refusal.empty() ? "not JSON" : builder.refusal;
    return json(json::value_t::discarded);
  }
  return root;
}

}  // namespace

LoadedCompany read_company(std::string_view text) {
  LoadedCompany r;
  Fault fault;
  if (text.size() > SAVE_MAX_BYTES) {
    r.fault = fmt::format("larger than {} bytes", SAVE_MAX_BYTES);
    return r;
  }
  json root = parse_tree(text, r.fault);
  if (root.is_discarded()) return r;
  if (!root.is_object()) {
    r.fault = "not a JSON object";
    return r;
  }
  if (!root.contains("buses")) {
    r.fault = "no \"buses\"";
    return r;
  }
  CompanyState s;
  Reader reader(root, fault);
  company_keys(reader, s);
  if (!reader.ok) {
    r.fault = fault.text();
    return r;
  }
  // A company the file holds is the player's: what breaks the rules is mended
  // and said, and the rest taken as it is.
  r.mends = mend_company(s);
  if (const auto still = company_fault(s)) {
    r.fault = "beyond mending: " + *still;
    return r;
  }
  r.company = std::move(s);
  return r;
}

std::string company_text(const CompanyState& s) {
  std::string text;
  text.reserve(1 << 16);
  text += '{';
  Writer w(text);
  w("v", 1);
  company_keys(w, s);
  text += '}';
  return text;
}

json Game::_intify(const json& value) {
  std::string refusal;
  return parse_tree(value.dump(), refusal);
}

}  // namespace nw
