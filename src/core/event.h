// A synchronous event: receivers run in connection order, before the raising
// code goes on.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace nw {

// A receiver's hold on an event that lets go when it ends: whoever keeps one
// stops hearing the event when it is destroyed, so no receiver is called after
// it is gone and none has to remember to disconnect. The event must outlive it.
class Connection {
 public:
  Connection() = default;
  explicit Connection(std::function<void()> disconnect) : disconnect_(std::move(disconnect)) {}
  Connection(Connection&& other) noexcept : disconnect_(std::exchange(other.disconnect_, {})) {}
  Connection& operator=(Connection&& other) noexcept {
    if (this != &other) {
      release();
      disconnect_ = std::exchange(other.disconnect_, {});
    }
    return *this;
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() { release(); }

  void release() {
    if (disconnect_) std::exchange(disconnect_, {})();
  }

 private:
  std::function<void()> disconnect_;
};

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  int connect(Handler h) {
    slots_.push_back({++last_id_, std::move(h)});
    return last_id_;
  }

  // The same, held by the returned connection: it disconnects when destroyed.
  [[nodiscard]] Connection listen(Handler h) {
    const int id = connect(std::move(h));
    return Connection([this, id] { disconnect(id); });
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
