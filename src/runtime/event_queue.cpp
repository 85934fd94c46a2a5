/*
 * A mutex guards the events and the closed flag, and a condition variable wakes takers when either
 * changes. The taking methods share take_locked, which hands out the oldest event or nullopt.
 */
#include "runtime/event_queue.h"

namespace brenvik::runtime {

bool EventQueue::post(const Event& event) {
  {
    // The inner scope releases the mutex before notifying, so the woken thread need not wait for
    // it.
    std::lock_guard lock(mutex_);
    if (closed_) return false;
    events_.push_back(event);
  }
  ready_.notify_one();
  return true;
}

// The caller must hold mutex_.
std::optional<Event> EventQueue::take_locked() {
  if (events_.empty()) return std::nullopt;
  Event event = events_.front();
  events_.pop_front();
  return event;
}

std::optional<Event> EventQueue::wait() {
  std::unique_lock lock(mutex_);
  // The predicate is rechecked on each wake-up, which covers spurious ones.
  ready_.wait(lock, [this] { return !events_.empty() || closed_; });
  return take_locked();
}

std::optional<Event> EventQueue::wait_for(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  ready_.wait_for(lock, timeout, [this] { return !events_.empty() || closed_; });
  return take_locked();
}

std::optional<Event> EventQueue::try_take() {
  std::lock_guard lock(mutex_);
  return take_locked();
}

void EventQueue::close() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  ready_.notify_all();
}

bool EventQueue::closed() const {
  std::lock_guard lock(mutex_);
  return closed_;
}

std::size_t EventQueue::size() const {
  std::lock_guard lock(mutex_);
  return events_.size();
}

}  // namespace brenvik::runtime
