// The save file: one JSON object holding the whole company.
//
// Each record's keys are described once (descriptions.h); the same
// description writes a record here and reads it back (save_reader.cpp), so
// the layout cannot drift between the two. A file that is no company (not
// JSON, a missing key, a wrong type, a text that names no row of the
// catalogue) is refused as a whole and the company in memory is left
// untouched; a company whose values or links break the rules is mended
// (soundness.h) and taken over.
// How the text reaches the disk and comes back is save_io.cpp's.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "descriptions.h"
#include "game.h"
#include "save_file.h"
#include "save_reader.h"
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

// ---- a tree of the text, for _intify ----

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
  if (text.size() > SAVE_MAX_BYTES) {
    r.fault = fmt::format("larger than {} bytes", SAVE_MAX_BYTES);
    return r;
  }
  CompanyState s;
  TextRead read = read_company_text(text, s);
  if (!read.read) {
    r.fault = std::move(read.fault);
    return r;
  }
  for (std::string& line : read.dropped) r.mends.push_back(line + "; the entry is dropped");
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
