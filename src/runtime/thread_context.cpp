#include "runtime/thread_context.h"

#include <utility>

namespace brenvik::runtime {
namespace {

// The context of a thread the runtime did not start, made on first use.
struct LazyContext {
  ThreadContext* context = nullptr;
  ~LazyContext();
};

thread_local ThreadContext* bound_context = nullptr;
thread_local LazyContext lazy_context;

LazyContext::~LazyContext() {
  if (context == nullptr) return;
  // Bound while it dies, so that a slot's destructor that asks for the
  // thread's context finds this one, not a new one.
  bound_context = context;
  delete context;
  bound_context = nullptr;
  context = nullptr;
}

}  // namespace

ThreadContext::ThreadContext(int thread_number, std::shared_ptr<EventQueue> events)
    : thread_number_(thread_number),
      events_(events != nullptr ? std::move(events) : std::make_shared<EventQueue>()) {}

ThreadContext::~ThreadContext() { events_->close(); }

ThreadContext& current_thread_context() {
  if (bound_context != nullptr) return *bound_context;
  if (lazy_context.context == nullptr) lazy_context.context = new ThreadContext(0);
  return *lazy_context.context;
}

namespace detail {

void bind_thread_context(ThreadContext* context) { bound_context = context; }

ThreadContext* bound_thread_context() { return bound_context; }

}  // namespace detail
}  // namespace brenvik::runtime
