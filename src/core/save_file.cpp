// The save file: one JSON object holding the whole company.
//
// Each record's keys are described once (descriptions.h); the same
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

#include "descriptions.h"
#include "game.h"
#include "save_file.h"
#include "soundness.h"

namespace nw {

namespace {

using json = nlohmann::json;
using ojson = nlohmann::ordered_json;

// ---- writing ----
//
// Straight into the text, compact, in the keys' order: the game saves after
// every change, and a tree of JSON values per save cost more than the rules
// of a whole frame.

class Writer {
 public:
  explicit Writer(std::string& out) : out_(out) {}

  template <class T, class Rule = Any>
  void operator()(const char* key, const T& value, Rule = {}) {
    write_key(key);
    write(value);
  }
  template <class T, class Rule = Any>
  void optional(const char* key, const T& value, Rule rule = {}) {
    if constexpr (is_optional<T>::value) {
      if (value) (*this)(key, *value, rule);
    } else {
      (*this)(key, value, rule);
    }
  }
  void flag(const char* key, bool value) {
    if (value) (*this)(key, true);
  }
  template <class Form, class T, class Rule = Any>
  void when(Form form, const char* key, const T& value, Rule rule = {}) {
    if (form()) (*this)(key, value, rule);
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
    } else if constexpr (std::is_same_v<T, BusState> || std::is_same_v<T, Phase>) {
      write_text(to_text(value));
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
      static_assert(Described<T>);
      out_ += '{';
      first_ = true;
      describe(*this, value);
      out_ += '}';
      first_ = false;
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

// The words the file spells a bus's state and a job's phase with.
template <class T>
struct Word;
template <>
struct Word<BusState> {
  static constexpr const char* what = "bus state";
  static std::optional<BusState> from(std::string_view t) { return bus_state_from(t); }
};
template <>
struct Word<Phase> {
  static constexpr const char* what = "phase";
  static std::optional<Phase> from(std::string_view t) { return phase_from(t); }
};

// A text that names no row of its rule's table: what it is said to be, or
// nothing when it names one (or its rule names no table).
template <class Rule>
const char* unknown_row(std::string_view text, const Rule& rule) {
  if constexpr (is_catalogue<Rule>) {
    return rule.known(text) ? nullptr : rule.what;
  } else if constexpr (std::is_same_v<Rule, OpenDistricts>) {
    return unknown_row(text, DISTRICT_KEY);
  } else {
    return nullptr;
  }
}

template <class Rule>
bool known(const std::string& text, const Rule& rule, Fault& fault) {
  const char* what = unknown_row(text, rule);
  return !what || fault.set(fmt::format("unknown {} \"{}\"", what, text));
}

template <class Rule>
bool known(const std::vector<std::string>& texts, const Rule& rule, Fault& fault) {
  for (size_t i = 0; i < texts.size(); ++i) {
    if (!known(texts[i], rule, fault)) return fault.inside(fmt::format("[{}]", i));
  }
  return true;
}

// Reads the keys of one object into a record. The key that tells a record's
// form is read on its own first (`only`), whatever form the record has so far,
// and then left out (`skip`): reading a text moves it out of the tree.
class Reader {
 public:
  Reader(json& obj, Fault& fault, const char* only = nullptr, const char* skip = nullptr)
      : obj_(obj), fault_(fault), only_(only), skip_(skip) {}
  bool ok = true;
  // Where the entries of a disposable list that could not be read are said.
  std::vector<std::string>* dropped = nullptr;

  template <class T, class Rule = Any>
  void operator()(const char* key, T& field, Rule rule = {}) {
    read(key, field, rule, true);
  }
  template <class T, class Rule = Any>
  void optional(const char* key, T& field, Rule rule = {}) {
    if constexpr (is_optional<T>::value) {
      if (!ok || !wanted(key) || !obj_.contains(key)) return;
      field.emplace();
      read(key, *field, rule, true);
    } else {
      read(key, field, rule, false);
    }
  }
  void flag(const char* key, bool& field) { read(key, field, Any{}, false); }
  template <class Form, class T, class Rule = Any>
  void when(Form form, const char* key, T& field, Rule rule = {}) {
    // The key that tells the form is read whatever the form so far; an object
    // without it is checked before.
    if (only_ || form()) read(key, field, rule, !only_);
  }

 private:
  // A disposable list loses the entries it cannot take, each said.
  template <class T>
  bool decode_keeping_what_reads(json& j, std::vector<T>& out, const char* key) {
    if (!j.is_array()) return fault_.set("not an array");
    out.clear();
    out.reserve(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      T e{};
      Fault why;
      if (decode(j[i], e, why)) {
        out.push_back(std::move(e));
        continue;
      }
      why.inside(fmt::format("[{}]", i));
      why.inside(key);
      dropped->push_back(fmt::format("{}; the entry is dropped", why.text()));
    }
    return true;
  }

  bool wanted(const char* key) const {
    return only_ ? std::string_view(key) == only_ : !skip_ || std::string_view(key) != skip_;
  }

  template <class T, class Rule>
  void read(const char* key, T& field, const Rule& rule, bool required) {
    if (!ok || !wanted(key)) return;
    const auto it = obj_.find(key);
    if (it == obj_.end()) {
      if (required) ok = fault_.inside(key) || fault_.set("missing");
      return;
    }
    bool read = false;
    if constexpr (std::is_same_v<Rule, Records>) {
      if (rule.disposable && dropped) {
        read = decode_keeping_what_reads(*it, field, key);
      } else {
        read = decode(*it, field, fault_);
      }
    } else {
      read = decode(*it, field, fault_);
    }
    if (!read) {
      ok = fault_.inside(key);
      return;
    }
    if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::vector<std::string>>) {
      if (!known(field, rule, fault_)) ok = fault_.inside(key);
    }
  }

  json& obj_;
  Fault& fault_;
  const char* only_;
  const char* skip_;
};

// A whole number is read as the number it is, however it is spelled ("7",
// "7.0", "1e15") and however large, held to what the field's type holds; the
// field's rule then brings it within its bounds as the company is mended. A
// number with a fraction is no value of a whole-numbered field.
template <class T>
bool decode_whole(const json& j, T& out, Fault& fault) {
  using Limits = std::numeric_limits<T>;
  if (j.is_number_unsigned()) {
    const uint64_t u = j.get<uint64_t>();
    out = u > static_cast<uint64_t>(Limits::max()) ? Limits::max() : static_cast<T>(u);
  } else if (j.is_number_integer()) {
    out = static_cast<T>(std::clamp<int64_t>(j.get<int64_t>(), Limits::min(), Limits::max()));
  } else if (j.is_number_float()) {
    const double v = j.get<double>();
    if (std::trunc(v) != v) return fault.set("not a whole number");
    if (v >= static_cast<double>(Limits::max())) {
      out = Limits::max();
    } else if (v <= static_cast<double>(Limits::min())) {
      out = Limits::min();
    } else {
      out = static_cast<T>(v);
    }
  } else {
    return fault.set("not a number");
  }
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
  } else if constexpr (std::is_same_v<T, BusState> || std::is_same_v<T, Phase>) {
    std::string text;
    if (!decode(j, text, fault)) return false;
    const std::optional<T> word = Word<T>::from(text);
    if (!word) return fault.set(fmt::format("unknown {} \"{}\"", Word<T>::what, text));
    out = *word;
    return true;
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
    static_assert(Described<T>);
    if (!j.is_object()) return fault.set("not an object");
    // A record of several forms: an object with keys names its form, the
    // empty object is the record's default.
    if constexpr (FORM_KEY<T> != nullptr) {
      if (!j.empty() && !j.contains(FORM_KEY<T>)) {
        return fault.set("missing") || fault.inside(FORM_KEY<T>);
      }
      Reader form(j, fault, FORM_KEY<T>);
      describe(form, out);
      if (!form.ok) return false;
    }
    Reader r(j, fault, nullptr, FORM_KEY<T>);
    describe(r, out);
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
  reader.dropped = &r.mends;
  describe(reader, s);
  if (!reader.ok) {
    r.fault = fault.text();
    return r;
  }
  // A company the file holds is the player's: what breaks the rules is mended
  // and said, and the rest taken as it is.
  for (std::string& line : mend_company(s)) r.mends.push_back(std::move(line));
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
  describe(w, s);
  text += '}';
  return text;
}

json Game::_intify(const json& value) {
  std::string refusal;
  return parse_tree(value.dump(), refusal);
}

}  // namespace nw
