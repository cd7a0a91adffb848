// A synchronous event: receivers run in connection order, before the raising
// code goes on.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace nw {

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  int connect(Handler h) {
    slots_.push_back({++last_id_, std::move(h)});
    return last_id_;
  }

  void disconnect(int id) {
    std::erase_if(slots_, [id](const Slot& s) { return s.id == id; });
  }

  // A receiver may connect or disconnect while the event is being raised; the
  // receivers connected when it was raised are the ones that hear it.
  void emit(Args... args) const {
    if (slots_.empty()) return;
    const std::vector<Slot> snapshot = slots_;
    for (const Slot& s : snapshot) s.handler(args...);
  }

  bool empty() const { return slots_.empty(); }

 private:
  struct Slot {
    int id;
    Handler handler;
  };
  std::vector<Slot> slots_;
  int last_id_ = 0;
};

}  // namespace nw
