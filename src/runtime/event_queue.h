#pragma once
// A thread's queue of events: any thread may post, the owning thread takes
// them in the order they were posted. Closing the queue (when its thread
// ends) makes later posts do nothing; events posted before the close are
// still handed out, after which the waits answer "none".

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>

namespace brenvik::runtime {

// A minimal event; the window model adds its own meaning to the fields.
struct Event {
  int code = 0;
  int control = 0;
  std::int64_t data = 0;

  friend bool operator==(const Event&, const Event&) = default;
};

class EventQueue {
 public:
  // False (and the event dropped) once the queue is closed.
  bool post(const Event& event);

  // Blocks until an event is there; nullopt once the queue is closed and empty.
  std::optional<Event> wait();
  // As wait, but gives up after `timeout` (measured on the steady clock).
  std::optional<Event> wait_for(std::chrono::milliseconds timeout);
  std::optional<Event> try_take();

  // Idempotent; wakes every waiter.
  void close();
  bool closed() const;
  std::size_t size() const;

 private:
  std::optional<Event> take_locked();

  mutable std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<Event> events_;
  bool closed_ = false;
};

}  // namespace brenvik::runtime
