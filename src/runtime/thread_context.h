#pragma once
// Everything the runtime keeps per thread: the thread's number, its value
// stack, error state and event queue, and a slot store for the objects that
// higher layers attach to the thread. Nothing in a context is shared with
// another thread except the event queue, which others may post to.
//
// Threads that the runtime starts (threads.h) get their context before their
// start hook runs and lose it after their end hook. Any other thread (the
// process's main thread, a test's thread) gets a context numbered 0 on first
// use, destroyed when that thread exits.

#include <memory>

#include "runtime/error_state.h"
#include "runtime/event_queue.h"
#include "runtime/slot_store.h"
#include "runtime/value_stack.h"

namespace brenvik::runtime {

class ThreadContext {
 public:
  // `events` is shared with whoever may post to this thread; null makes a
  // queue of the context's own.
  explicit ThreadContext(int thread_number, std::shared_ptr<EventQueue> events = nullptr);
  // Closes the queue, then destroys the slots (newest first), the error
  // state and the value stack.
  ~ThreadContext();
  ThreadContext(const ThreadContext&) = delete;
  ThreadContext& operator=(const ThreadContext&) = delete;

  int thread_number() const { return thread_number_; }
  ValueStack& values() { return values_; }
  ErrorState& errors() { return errors_; }
  EventQueue& events() { return *events_; }
  SlotStore& slots() { return slots_; }

  // Shorthands for the slot store: the thread's T, made on first use.
  template <class T>
  T& slot() {
    return slots_.get<T>();
  }
  template <class T>
  T* find_slot() {
    return slots_.find<T>();
  }

 private:
  int thread_number_;
  std::shared_ptr<EventQueue> events_;
  ValueStack values_;
  ErrorState errors_;
  SlotStore slots_;  // last: destroyed first, while the rest still exists
};

// The calling thread's context.
ThreadContext& current_thread_context();

namespace detail {
// For the thread start-up code: makes `context` (or, with null, none) the
// calling thread's context.
void bind_thread_context(ThreadContext* context);
// The context bound to the calling thread, or null; never makes one.
ThreadContext* bound_thread_context();
}  // namespace detail

}  // namespace brenvik::runtime
