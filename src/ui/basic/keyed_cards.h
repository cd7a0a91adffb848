// The cards of one run of a list page, one per record, found by the record's
// key.
//
// Why cards are kept: a list page is brought up to date from the game every
// time it changed, and a grown company has a hundred cards with a dozen
// widgets each. Creating, laying out and destroying all of them takes many
// frames, while most of them show the same thing as before. So each record
// keeps its card between rebuilds, and a rebuild only shows the record on it
// again: the card's own widgets then change only where the record did. What
// the page shows is always what a page built from nothing shows.
#pragma once

#include <QBoxLayout>
#include <QWidget>
#include <unordered_map>
#include <vector>

namespace nw::ui {

// Takes a widget out of its list and destroys it once the event being handled
// is over: the press that led here may still be on its way through it.
inline void retire(QLayout* list, QWidget* w) {
  list->removeWidget(w);
  w->hide();
  w->deleteLater();
}

template <class CardT, class Key = int>
class KeyedCards {
 public:
  // The cards live in `list` (the page places them there).
  explicit KeyedCards(QLayout* list) : list_(list) {}
  KeyedCards(const KeyedCards&) = delete;
  KeyedCards& operator=(const KeyedCards&) = delete;

  // Brings the cards up to `records`, in their order: the card of each
  // record's key (`key_of(record)`), made by `make(record)` when the key is
  // new, shows its record through `show(card, record)` and is appended to
  // `items`. Cards whose records are gone are destroyed.
  template <class Records, class KeyOf, class Make, class Show>
  void sync(const Records& records, KeyOf&& key_of, Make&& make, Show&& show,
            std::vector<QWidget*>& items) {
    ++round_;
    for (const auto& record : records) {
      auto [at, added] = cards_.try_emplace(key_of(record), Entry{});
      Entry& e = at->second;
      if (added) e.card = make(record);
      Q_ASSERT(e.seen != round_);  // one record per key
      e.seen = round_;
      show(*e.card, record);
      items.push_back(e.card);
    }
    for (auto it = cards_.begin(); it != cards_.end();) {
      if (it->second.seen == round_) {
        ++it;
        continue;
      }
      retire(list_, it->second.card);
      it = cards_.erase(it);
    }
  }

 private:
  struct Entry {
    CardT* card = nullptr;  // a child of the list's widget once placed
    unsigned seen = 0;      // the last round that asked for it
  };

  QLayout* list_;
  std::unordered_map<Key, Entry> cards_;
  unsigned round_ = 0;
};

}  // namespace nw::ui
