// Reads the save's text token by token, each value straight into the field its
// key names in the record's description. The text is JSON by the JSON
// library's own scanner; a record's keys come in any order, unknown ones are
// passed over, and the limits of the file (save_file.h) hold for every list,
// record and nest, known or not.
#include "save_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "descriptions.h"
#include "save_file.h"

namespace nw {

namespace {

using json = nlohmann::json;
using Lexer = nlohmann::detail::lexer<json, nlohmann::detail::iterator_input_adapter<const char*>>;
using Token = Lexer::token_type;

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

// A whole number is read as the number it is, however it is spelled ("7",
// "7.0", "1e15") and however large, held to what the field's type holds; the
// field's rule then brings it within its bounds as the company is mended. A
// number with a fraction is no value of a whole-numbered field.
template <class T>
std::optional<T> whole(Token t, const Lexer& lexer) {
  using Limits = std::numeric_limits<T>;
  if (t == Token::value_unsigned) {
    const uint64_t u = lexer.get_number_unsigned();
    return u > static_cast<uint64_t>(Limits::max()) ? Limits::max() : static_cast<T>(u);
  }
  if (t == Token::value_integer) {
    return static_cast<T>(
        std::clamp<int64_t>(lexer.get_number_integer(), Limits::min(), Limits::max()));
  }
  const double v = lexer.get_number_float();
  if (std::trunc(v) != v) return std::nullopt;
  if (v >= static_cast<double>(Limits::max())) return Limits::max();
  if (v <= static_cast<double>(Limits::min())) return Limits::min();
  return static_cast<T>(v);
}

bool is_number(Token t) {
  return t == Token::value_unsigned || t == Token::value_integer || t == Token::value_float;
}

// Which of a record's keys were read, by their place in its description.
using Seen = uint64_t;
template <class R>
constexpr bool few_keys = key_count<R>() <= 64;

// The place of a key in a record's description.
struct KeyPlace {
  std::string_view key;
  size_t index = 0;
  size_t found = 0;
  template <class T, class Rule = Any>
  constexpr void operator()(const char* k, const T&, Rule = {}) {
    see(k);
  }
  template <class T, class Rule = Any>
  constexpr void optional(const char* k, const T&, Rule = {}) {
    see(k);
  }
  constexpr void flag(const char* k, const bool&) { see(k); }
  template <class Form, class T, class Rule = Any>
  constexpr void when(Form, const char* k, const T&, Rule = {}) {
    see(k);
  }
  constexpr void see(const char* k) {
    if (key == k) found = index;
    ++index;
  }
};

template <class R>
Seen key_bit(std::string_view key) {
  KeyPlace place{key};
  describe(place, COUNTED<R>);
  return Seen{1} << place.found;
}

class TextReader;

// A key's value that could not be read, kept until the object ends: a later
// value of the same key stands in its place, as the last of a key does.
struct Pending {
  size_t index;
  Fault fault;
};

// Reads the value of the key just scanned into the field the description
// gives that key, when it gives it. The key that tells a record's form is
// read on its own first (`only`), whatever form the record has so far, and
// then passed over (`skip`).

template <class R>
struct KeyRead {
  TextReader& in;
  std::string_view key;
  const char* only;
  const char* skip;
  Seen& seen;
  std::vector<Pending>& pending;
  size_t index = 0;
  bool matched = false;
  bool ok = true;

  template <class T, class Rule = Any>
  void operator()(const char* k, T& field, Rule rule = {}) {
    take(k, field, rule);
  }
  template <class T, class Rule = Any>
  void optional(const char* k, T& field, Rule rule = {}) {
    if constexpr (is_optional<T>::value) {
      if (!matched && key == k) field.emplace();
      if (field) {
        take(k, *field, rule);
        return;
      }
      ++index;
    } else {
      take(k, field, rule);
    }
  }
  void flag(const char* k, bool& field) { take(k, field, Any{}); }
  template <class Form, class T, class Rule = Any>
  void when(Form form, const char* k, T& field, Rule rule = {}) {
    if (only || form()) {
      take(k, field, rule);
    } else {
      pass_over(k);
    }
  }

 private:
  // Inlined into each description, so that a key is compared with literals
  // of known length.
  template <class T, class Rule>
  [[gnu::always_inline]] void take(const char* k, T& field, const Rule& rule) {
    const size_t i = index++;
    if (matched || key != k) return;
    read(i, k, field, rule);
  }
  [[gnu::always_inline]] void pass_over(const char* k) {
    ++index;
    if (matched || key != k) return;
    matched = true;
    skip_value();
  }
  template <class T, class Rule>
  void read(size_t i, const char* k, T& field, const Rule& rule);
  void skip_value();
};

// Whether every key the record's form has was read.
struct Required {
  Seen seen;
  const char* only;
  const char* skip;
  size_t index = 0;
  const char* missing = nullptr;
  size_t missing_index = 0;

  template <class T, class Rule = Any>
  void operator()(const char* k, const T&, Rule = {}) {
    need(k, true);
  }
  template <class T, class Rule = Any>
  void optional(const char* k, const T&, Rule = {}) {
    need(k, false);
  }
  void flag(const char* k, const bool&) { need(k, false); }
  template <class Form, class T, class Rule = Any>
  void when(Form form, const char* k, const T&, Rule = {}) {
    need(k, !only && form());
  }

 private:
  void need(const char* k, bool required) {
    const size_t i = index++;
    if (missing || !required || only || (skip && std::string_view(k) == skip)) return;
    if (!(seen & (Seen{1} << i))) {
      missing = k;
      missing_index = i;
    }
  }
};

class TextReader {
 public:
  TextReader(std::string_view text, std::vector<std::string>* dropped)
      : text_(text),
        lexer_(nlohmann::detail::input_adapter(text.data(), text.data() + text.size())),
        dropped_(dropped) {
    next();
  }

  Fault fault;
  // Why the text cannot be read on at all: it is no JSON, or past a limit.
  std::string refusal;

  Token token() const { return token_; }

  // Reads the value at the scanner into `out`, by its rule where that says
  // more than its type (a table's row, a list whose odd entries go), and moves
  // past it: a value that is none of its field's is passed over whole, so that
  // the reading goes on and the whole text is still checked to be JSON.
  template <class T, class Rule = Any>
  bool value(T& out, const Rule& rule = {}) {
    if (!refusal.empty()) return false;
    if constexpr (is_vector<T>::value) {
      if constexpr (std::is_same_v<Rule, Records>) {
        if (rule.disposable && dropped_) return list_keeping_what_reads(out);
      }
      return list(out, rule);
    } else if constexpr (std::is_same_v<T, Point>) {
      return point(out);
    } else if constexpr (std::is_same_v<T, BusState> || std::is_same_v<T, Phase>) {
      if (token_ != Token::value_string) return other_value("not a text");
      const std::optional<T> word = Word<T>::from(lexer_.get_string());
      if (!word) {
        return wrong_value(fmt::format("unknown {} \"{}\"", Word<T>::what, lexer_.get_string()));
      }
      out = *word;
      next();
      return true;
    } else if constexpr (std::is_same_v<T, bool>) {
      if (token_ != Token::literal_true && token_ != Token::literal_false) {
        return other_value("not a boolean");
      }
      out = token_ == Token::literal_true;
      next();
      return true;
    } else if constexpr (std::is_same_v<T, double>) {
      if (token_ == Token::value_unsigned) {
        out = static_cast<double>(lexer_.get_number_unsigned());
      } else if (token_ == Token::value_integer) {
        out = static_cast<double>(lexer_.get_number_integer());
      } else if (token_ == Token::value_float) {
        out = lexer_.get_number_float();
      } else {
        return other_value("not a number");
      }
      next();
      return true;
    } else if constexpr (std::is_integral_v<T>) {
      if (!is_number(token_)) return other_value("not a number");
      const std::optional<T> v = whole<T>(token_, lexer_);
      if (!v) return wrong_value("not a whole number");
      out = *v;
      next();
      return true;
    } else if constexpr (std::is_same_v<T, std::string>) {
      if (token_ != Token::value_string) return other_value("not a text");
      if (const char* what = unknown_row(lexer_.get_string(), rule)) {
        return wrong_value(fmt::format("unknown {} \"{}\"", what, lexer_.get_string()));
      }
      // A copy of its own size: the scanner keeps its buffer for the next text.
      out.assign(lexer_.get_string());
      next();
      return true;
    } else {
      static_assert(Described<T>);
      if (token_ != Token::begin_object) return other_value("not an object");
      out = T{};
      if constexpr (FORM_KEY<T> != nullptr) {
        return record_of_forms(out);
      } else {
        Pass all;
        return keys(out, all);
      }
    }
  }

  // Passes over one whole value, checking that it is JSON within the limits.
  bool skip_value() {
    if (!refusal.empty()) return false;
    if (token_ == Token::begin_object) {
      if (!members([&] { skip_value(); })) return false;
    } else if (token_ == Token::begin_array) {
      if (!entries([&](size_t) { skip_value(); })) return false;
    } else if (token_ == Token::literal_true || token_ == Token::literal_false ||
               token_ == Token::literal_null || token_ == Token::value_string ||
               is_number(token_)) {
      next();
      return true;
    } else {
      return not_json();
    }
    close();
    return true;
  }

  // What of an object's keys a read takes, and what it found.
  struct Pass {
    const char* only = nullptr;  // that key alone
    const char* skip = nullptr;  // every key but that one
    size_t keys = 0;             // keys the object has
    Seen seen = 0;               // the record's keys among them
    bool whole = false;          // every key of the object was read
    bool outermost = false;      // the text's own object: what follows it is not read
  };

  // The keys of the object at the scanner into `r`, and then past it; every
  // key the record's form has must be there.
  template <class R>
  bool keys(R& r, Pass& pass) {
    static_assert(few_keys<R>);
    std::vector<Pending> pending;
    const bool parsed = members([&] {
      ++pass.keys;
      KeyRead<R> k{*this, key_, pass.only, pass.skip, pass.seen, pending};
      describe(k, r);
      if (!k.matched) skip_value();
    });
    if (!parsed) return false;
    pass.whole = true;
    if (!pass.outermost) close();
    // The first fault in the record's order of keys: a value that could not
    // be read, or a key its form needs and the object lacks.
    Required need{pass.seen, pass.only, pass.skip};
    describe(need, r);
    const auto first =
        std::min_element(pending.begin(), pending.end(),
                         [](const Pending& a, const Pending& b) { return a.index < b.index; });
    if (first != pending.end() && (!need.missing || first->index < need.missing_index)) {
      fault = std::move(first->fault);
      return false;
    }
    if (need.missing) return fault.set("missing") || fault.inside(need.missing);
    return true;
  }

  bool not_json() {
    stop("not JSON");
    return false;
  }

 private:
  // A record of several forms is read from its own text twice: the key that
  // tells its form first, then the keys of that form. An object with keys but
  // not that one names no form.
  template <class R>
  bool record_of_forms(R& r) {
    const size_t from = offset() - 1;
    if (!skip_value()) return false;
    const std::string_view object = text_.substr(from, closed_at_ - from);
    TextReader form(object, nullptr);
    Pass tells{FORM_KEY<R>};
    if (!form.keys(r, tells)) return take_fault(form);
    if (tells.keys > 0 && !(tells.seen & key_bit<R>(FORM_KEY<R>))) {
      return fault.set("missing") || fault.inside(FORM_KEY<R>);
    }
    TextReader rest(object, nullptr);
    Pass of_form{nullptr, FORM_KEY<R>};
    if (!rest.keys(r, of_form)) return take_fault(rest);
    return true;
  }

  bool take_fault(const TextReader& other) {
    fault = other.fault;
    if (!other.refusal.empty()) refusal = other.refusal;
    return false;
  }

  // A value of another kind than the field's, passed over whole.
  bool other_value(const char* what) {
    fault.set(what);
    skip_value();
    return false;
  }
  // A value of the field's kind that is no value of the field.
  bool wrong_value(std::string what) {
    fault.set(std::move(what));
    next();
    return false;
  }

  // Every entry is read; the first that could not be is the list's fault.
  template <class T, class Rule>
  bool list(std::vector<T>& out, const Rule& rule) {
    if (token_ != Token::begin_array) return other_value("not an array");
    out.clear();
    std::optional<Fault> first;
    const bool parsed = entries([&](size_t i) {
      if (value(out.emplace_back(), rule) || !refusal.empty() || first) return;
      fault.inside(fmt::format("[{}]", i));
      first = std::move(fault);
      fault = Fault{};
    });
    if (!parsed) return false;
    close();
    if (first) {
      fault = std::move(*first);
      return false;
    }
    return true;
  }

  // The entries of the list at the scanner, each read by `entry(index)`, and
  // the keys of the object at the scanner, each by `member()` from its value:
  // both end on the closing bracket, false when the text is no JSON there.
  template <class F>
  bool entries(F entry) {
    next();
    if (token_ == Token::end_array) return true;
    for (size_t i = 0;; ++i) {
      entry(i);
      if (!refusal.empty()) return false;
      if (token_ == Token::end_array) return true;
      if (token_ != Token::value_separator) return not_json();
      next();
    }
  }
  template <class F>
  bool members(F member) {
    next();
    if (token_ == Token::end_object) return true;
    for (;;) {
      if (!name()) return false;
      member();
      if (!refusal.empty()) return false;
      if (token_ == Token::end_object) return true;
      if (token_ != Token::value_separator) return not_json();
      next();
    }
  }

  // Two numbers; a list of any other length, or of other values, is none.
  bool point(Point& p) {
    if (token_ != Token::begin_array) return other_value("not a pair of numbers");
    size_t count = 0;
    std::optional<Fault> first;
    const bool parsed = entries([&](size_t i) {
      if (i >= 2) {
        skip_value();
      } else if (!value(i == 0 ? p.x : p.y) && !first) {
        first = std::move(fault);
        fault = Fault{};
      }
      ++count;
    });
    if (!parsed) return false;
    close();
    if (first) {
      fault = std::move(*first);
      return false;
    }
    return count == 2 || fault.set("not a pair of numbers");
  }

  // A disposable list loses the entries it cannot take, each said. Read
  // again under the same key, it is the later one, with its own losses.
  template <class T>
  bool list_keeping_what_reads(std::vector<T>& out) {
    if (token_ != Token::begin_array) return other_value("not an array");
    const std::string list = key_;  // the key just read names the list
    std::erase_if(*dropped_, [&](const std::string& line) {
      return line.starts_with(list) && line.size() > list.size() && line[list.size()] == '[';
    });
    out.clear();
    const bool parsed = entries([&](size_t i) {
      T e{};
      if (value(e)) {
        out.push_back(std::move(e));
      } else if (refusal.empty()) {
        fault.inside(fmt::format("[{}]", i));
        fault.inside(list);
        dropped_->push_back(fault.text());
        fault = Fault{};
      }
    });
    if (!parsed) return false;
    close();
    return true;
  }

  // A key and its colon; the scanner then stands on the value.
  bool name() {
    if (token_ != Token::value_string) return not_json();
    key_.assign(lexer_.get_string());
    next();
    if (token_ != Token::name_separator) return not_json();
    next();
    return true;
  }

  // Past the closing bracket at the scanner.
  void close() {
    closed_at_ = offset();
    next();
  }

  size_t offset() const { return lexer_.get_position().chars_read_total; }

  // The next token; containers are counted as they open and close.
  void next() {
    token_ = lexer_.scan();
    switch (token_) {
      case Token::parse_error:
      case Token::uninitialized:
      case Token::literal_or_value: not_json(); return;
      case Token::value_float:
        if (!std::isfinite(lexer_.get_number_float())) not_json();
        entry();
        return;
      case Token::begin_array:
      case Token::begin_object:
        entry();
        if (++depth_ > SAVE_MAX_DEPTH) stop(fmt::format("nested deeper than {}", SAVE_MAX_DEPTH));
        counts_.push_back(0);
        return;
      case Token::end_array:
      case Token::end_object:
        --depth_;
        if (!counts_.empty()) counts_.pop_back();
        return;
      case Token::end_of_input:
        // A text that ends inside a list or record is cut short.
        if (depth_ > 0) not_json();
        return;
      case Token::name_separator:
      case Token::value_separator: return;
      default: entry(); return;
    }
  }
  // A key or a value of the innermost container.
  void entry() {
    if (!counts_.empty() && ++counts_.back() > SAVE_MAX_LIST) {
      stop(fmt::format("a list or record of more than {} entries", SAVE_MAX_LIST));
    }
  }
  void stop(std::string why) {
    if (refusal.empty()) refusal = std::move(why);
    token_ = Token::parse_error;
  }

  template <class R>
  friend struct KeyRead;

  std::string_view text_;
  Lexer lexer_;
  std::vector<std::string>* dropped_;
  Token token_ = Token::uninitialized;
  size_t depth_ = 0;            // containers open at the scanner
  std::vector<size_t> counts_;  // entries of each of them
  size_t closed_at_ = 0;        // just past the last closing bracket
  std::string key_;             // the key just read
};

template <class R>
template <class T, class Rule>
void KeyRead<R>::read(size_t i, const char* k, T& field, const Rule& rule) {
  matched = true;
  const bool wanted = only ? key == only : !(skip && key == skip);
  if (!wanted) {
    ok = in.skip_value();
    return;
  }
  seen |= Seen{1} << i;
  std::erase_if(pending, [i](const Pending& p) { return p.index == i; });
  if (in.value(field, rule)) return;
  if (!in.refusal.empty()) {
    ok = false;
    return;
  }
  in.fault.inside(k);
  pending.push_back({i, std::move(in.fault)});
  in.fault = Fault{};
}

template <class R>
void KeyRead<R>::skip_value() {
  ok = in.skip_value();
}

}  // namespace

TextRead read_company_text(std::string_view text, CompanyState& into) {
  TextRead r;
  TextReader in(text, &r.dropped);
  if (in.token() != Token::begin_object) {
    r.fault = in.skip_value() ? "not a JSON object" : in.refusal;
    return r;
  }
  // What follows the company's object is not read, as a file cut short of
  // trailing bytes or padded after them is the same company.
  TextReader::Pass all;
  all.outermost = true;
  const bool ok = in.keys(into, all);
  // "buses" is what marks a company at all: without it, that is all there is to say.
  if (all.whole && !(all.seen & key_bit<CompanyState>("buses"))) {
    r.fault = "no \"buses\"";
    return r;
  }
  if (!ok) {
    r.fault = !in.refusal.empty() ? in.refusal : in.fault.text();
    return r;
  }
  r.read = true;
  return r;
}

}  // namespace nw
