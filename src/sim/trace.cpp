/*
 * Turns the game's events into lines of JSON. The constructor subscribes one small function to
 * each event; it gathers that event's fields and hands them to write, which puts the clock and
 * event name in front and sends one line to the stream. Refusals come in through refused, called
 * from outside, and take the same path. The subscribed functions hold a pointer to the writer, so
 * it must stay at one address while they are connected.
 */
#include "trace.h"

#include <ostream>

#include <nlohmann/json.hpp>

namespace nw::sim {

namespace {

// Keys in the order written, so a line reads day, minute, event first.
using json = nlohmann::ordered_json;

json line_json(const DialogueLine& l) {
  return json{
      {"who", l.who ? json(l.who->name) : json(nullptr)}, {"expr", l.expr}, {"text", l.text}};
}

}  // namespace

void TraceWriter::write(const char* event, json extra) {
  json j{{"day", game_.day}, {"minute", game_.minute}, {"event", event}};
  // The extra fields follow the three common ones; one with the same key would replace the common
  // value.
  j.update(extra);
  // Texts from a damaged save may not be valid UTF-8; the trace must not
  // stop the run over it.
  out_ << j.dump(-1, ' ', false, json::error_handler_t::replace) << '\n';
}

void TraceWriter::refused(std::string_view step, const Outcome& outcome) {
  write("refused",
        json{{"step", step}, {"kind", to_text(outcome.refusal)}, {"text", outcome.text}});
}

TraceWriter::TraceWriter(Game& game, std::ostream& out) : game_(game), out_(out) {
  auto write = [this](const char* event, json extra) { this->write(event, std::move(extra)); };
  listening_.push_back(game_.changed.listen([write] { write("changed", json::object()); }));
  listening_.push_back(game_.say.listen([write](const std::vector<DialogueLine>& lines) {
    // Starts as an array so that an empty list is written as [] and not as null.
    json list = json::array();
    for (const DialogueLine& l : lines) list.push_back(line_json(l));
    write("say", json{{"lines", std::move(list)}});
  }));
  listening_.push_back(game_.toast.listen([write](const std::string& t) {
    write("toast", json{{"text", t}});
  }));
  listening_.push_back(game_.notify.listen([write](const DialogueLine& l) {
    // A single line is still wrapped in an array, giving notify the same shape as say.
    write("notify", json{{"lines", json::array({line_json(l)})}});
  }));
  listening_.push_back(game_.settled.listen([write](const ClosedDay& d) {
    json figures{{"opening", d.opening}};
    // Keys keep the order of insertion, so the headings stand in POSTINGS order between opening
    // and closing.
    for (Posting p : POSTINGS) figures[std::string(posting_key(p))] = d.at(p);
    figures["closing"] = d.closing;
    write("day_settled", std::move(figures));
  }));
  listening_.push_back(game_.log_added.listen([write](const std::string& l) {
    write("log_added", json{{"line", l}});
  }));
}

}  // namespace nw::sim
