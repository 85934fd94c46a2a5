#pragma once
// START, THREAD() and POST: procedures running on threads of their own.
//
// Threads are numbered from 1 in the order they are started; a number is
// never given out twice. Each thread gets its context (value stack, error
// state, event queue, slots) before its start hook runs and loses it after its
// end hook, on the thread itself:
//   context made -> start hook -> procedure -> end hook -> queue closed ->
//   context destroyed -> thread counted as ended.
// An exception that escapes the start hook, the procedure or the end hook
// never ends the process: it is caught on the thread and handed to the
// failure handler (by default a line on stderr). After a failed start hook
// the procedure is skipped but the end hook still runs, so that what the
// start hook made is released.

#include <cstddef>
#include <exception>
#include <functional>

#include "runtime/event_queue.h"

namespace brenvik::runtime {

// Every thread gets at least this much stack, whatever its hint.
inline constexpr std::size_t kMinimumThreadStack = std::size_t{1} << 20;

// The stack a thread started with `hint` bytes gets: max(hint, 1 MiB); for 0
// the larger of 1 MiB and the system's default thread stack; rounded up to
// whole pages.
std::size_t thread_stack_size_for(std::size_t stack_hint_bytes);

// Starts `procedure` on a new thread and answers its number. The number is
// valid for post() at once, before the thread has run. Throws
// std::invalid_argument for an empty procedure and std::system_error when the
// system cannot make the thread (its number is then spent).
int start_thread(std::function<void()> procedure, std::size_t stack_hint_bytes = 0);

// The calling thread's number; 0 on a thread the runtime did not start.
int current_thread();

// Posts `event` to thread `thread`'s queue. False, and nothing done, when no
// such thread was started or it has ended.
bool post(int thread, const Event& event);

// Hooks run on every thread started afterwards, with its number. A thread
// keeps the hooks that were in force when it was started. Empty functions
// mean no hook.
void set_thread_hooks(std::function<void(int)> on_start, std::function<void(int)> on_end);

enum class ThreadStage { kStartHook, kProcedure, kEndHook };

struct ThreadFailure {
  int thread;
  ThreadStage stage;
  std::exception_ptr exception;
};

// Replaces the handler of escaped exceptions (empty: back to the stderr
// line). It runs on the failing thread, with the thread's context still in
// place; an exception from the handler itself is swallowed.
void set_thread_failure_handler(std::function<void(const ThreadFailure&)> handler);

// Blocks until thread `thread` has ended (its context is gone). False for a
// number never given out. Waiting on one's own thread would never return and
// throws std::logic_error.
bool wait_until_ended(int thread);

// As wait_until_ended, and then reclaims the system thread, so that nothing
// of it is left running. Ended threads that nobody joins are reclaimed by the
// next start_thread.
bool join_thread(int thread);

// Joins every runtime thread but the caller's own, including those started
// while it waits; for the shut-down path and tests.
void join_all_threads();

// Threads started and not yet ended.
int running_thread_count();

// Whether thread `thread`, a number once given out, has ended (false for a
// number never given out).
bool thread_ended(int thread);

}  // namespace brenvik::runtime
