/*
 * Runs procedures on numbered pthreads and lets other threads post to them, wait for them and join
 * them. start_thread() enters a record in the registry and hands the new thread a share of it; the
 * thread runs its hooks and procedure inside its own context, then marks the record ended. The
 * record stays in the registry until someone joins the thread, at the latest join_all_threads() or
 * a later start_thread() that reaps it. One mutex guards the registry, and one condition variable
 * announces its changes.
 */
#include "runtime/threads.h"

#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <limits>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <system_error>
#include <unordered_map>
#include <utility>
#include <vector>

#include "runtime/thread_context.h"

namespace brenvik::runtime {
namespace {

struct Hooks {
  std::function<void(int)> on_start;
  std::function<void(int)> on_end;
};

using FailureHandler = std::function<void(const ThreadFailure&)>;

// Shared by the registry, the thread itself and callers at work on it, so erasing it from the
// registry does not pull it away from under them.
struct ThreadRecord {
  int number = 0;
  std::function<void()> procedure;                 // touched only by the thread
  std::shared_ptr<const Hooks> hooks;              // fixed before the thread runs
  std::shared_ptr<EventQueue> events = std::make_shared<EventQueue>();
  // Guarded by the registry's mutex:
  pthread_t handle{};
  // A thread can run to its end before its starter has stored the handle; until this is set,
  // nobody may join it.
  bool handle_known = false;  // set by start_thread once pthread_create answered
  bool ended = false;
  // A pthread may be joined only once, so the first caller to set this does it and the others wait
  // for the record to go.
  bool join_claimed = false;
};

struct Registry {
  std::mutex mutex;
  std::condition_variable changed;
  std::unordered_map<int, std::shared_ptr<ThreadRecord>> threads;  // until joined
  // Numbers are not used twice. One below this that is missing from the map therefore belonged to
  // a thread already joined or one that failed to start.
  int next_number = 1;
  int running = 0;
  std::shared_ptr<const Hooks> hooks = std::make_shared<Hooks>();
  std::shared_ptr<const FailureHandler> failure_handler;
};

// Never destroyed: threads may still be running while static objects are
// torn down at process exit.
Registry& registry() {
  static Registry* instance = new Registry;
  return *instance;
}

std::size_t page_size() {
  const long size = sysconf(_SC_PAGESIZE);
  return size > 0 ? static_cast<std::size_t>(size) : 4096;
}

// Gives 0 when the size cannot be found out; the caller's max() then falls back to the minimum.
std::size_t system_default_stack() {
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return 0;
  std::size_t size = 0;
  if (pthread_attr_getstacksize(&attr, &size) != 0) size = 0;
  pthread_attr_destroy(&attr);
  return size;
}

const char* stage_name(ThreadStage stage) {
  switch (stage) {
    case ThreadStage::kStartHook: return "start hook";
    case ThreadStage::kProcedure: return "procedure";
    case ThreadStage::kEndHook: return "end hook";
  }
  return "?";
}

void report_to_stderr(const ThreadFailure& failure) {
  std::string what = "an exception that is not a std::exception";
  try {
    std::rethrow_exception(failure.exception);
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
  }
  std::fprintf(stderr, "brenvik: thread %d: %s ended by an exception: %s\n", failure.thread,
               stage_name(failure.stage), what.c_str());
}

void report_failure(const ThreadFailure& failure) noexcept {
  // The handler is copied under the lock and called without it, so it may itself use functions
  // that take this mutex. The shared pointer keeps it alive if it is replaced meanwhile.
  std::shared_ptr<const FailureHandler> handler;
  {
    std::lock_guard lock(registry().mutex);
    handler = registry().failure_handler;
  }
  try {
    if (handler != nullptr && *handler) {
      (*handler)(failure);
    } else {
      report_to_stderr(failure);
    }
  } catch (...) {
    // A failing handler must not take the thread down with it.
  }
}

// Turns an exception from a step into a report and a false result. One that got past this point
// would end the whole process, as the function is noexcept.
template <class F>
bool run_guarded(int number, ThreadStage stage, F&& step) noexcept {
  try {
    step();
    return true;
  } catch (...) {
    report_failure(ThreadFailure{number, stage, std::current_exception()});
    return false;
  }
}

void run_thread(ThreadRecord& record) noexcept {
  const int number = record.number;
  const Hooks& hooks = *record.hooks;
  auto context = std::make_unique<ThreadContext>(number, record.events);
  detail::bind_thread_context(context.get());

  const bool started = run_guarded(number, ThreadStage::kStartHook, [&] {
    if (hooks.on_start) hooks.on_start(number);
  });
  // A failed start hook skips the procedure, but the end hook runs in either case.
  if (started) run_guarded(number, ThreadStage::kProcedure, [&] { record.procedure(); });
  run_guarded(number, ThreadStage::kEndHook, [&] {
    if (hooks.on_end) hooks.on_end(number);
  });
  // What the procedure captured goes while the context still exists.
  record.procedure = nullptr;

  record.events->close();
  context.reset();  // still bound while its slots are destroyed
  detail::bind_thread_context(nullptr);
}

void* thread_entry(void* argument) {
  // The argument is a heap-allocated shared_ptr that this thread now owns. It is moved out and
  // deleted at once, and the starter deletes it only when no thread was created.
  std::shared_ptr<ThreadRecord> record;
  {
    auto* handed_over = static_cast<std::shared_ptr<ThreadRecord>*>(argument);
    record = std::move(*handed_over);
    delete handed_over;
  }
  run_thread(*record);
  Registry& r = registry();
  {
    std::lock_guard lock(r.mutex);
    // Set after the end hook has run and the context is gone, so whoever sees it knows that the
    // thread's own clean-up is done.
    record->ended = true;
    --r.running;
  }
  r.changed.notify_all();
  return nullptr;
}

// Called with the lock held on a record that is ended, has its handle and is
// not claimed: joins it with the lock released and drops it.
void join_claimed(std::unique_lock<std::mutex>& lock, const std::shared_ptr<ThreadRecord>& record) {
  Registry& r = registry();
  // Claimed before the lock is released; otherwise a second caller could find the record joinable
  // during the join.
  record->join_claimed = true;
  const pthread_t handle = record->handle;
  // pthread_join() may block until the thread has really exited, and the registry must stay usable
  // for others in that time.
  lock.unlock();
  pthread_join(handle, nullptr);
  lock.lock();
  r.threads.erase(record->number);
  r.changed.notify_all();
}

bool joinable_now(const ThreadRecord& record) {
  return record.ended && record.handle_known && !record.join_claimed;
}

void reap_ended_threads() {
  Registry& r = registry();
  std::unique_lock lock(r.mutex);
  // Collected first, because join_claimed() releases the lock and erases from the map, which would
  // upset a loop over it.
  std::vector<std::shared_ptr<ThreadRecord>> ended;
  for (const auto& [number, record] : r.threads) {
    if (joinable_now(*record)) ended.push_back(record);
  }
  for (const auto& record : ended) {
    // Tested again, as another caller may have claimed this record while the lock was released for
    // an earlier one.
    if (joinable_now(*record)) join_claimed(lock, record);
  }
}

void refuse_own_thread(int thread, const char* operation) {
  // Threads the runtime did not start all have the number 0, so 0 does not identify the caller and
  // is left to the range check that follows.
  if (thread != 0 && thread == current_thread()) {
    throw std::logic_error(std::string(operation) + ": thread " + std::to_string(thread) +
                           " cannot wait for itself");
  }
}

}  // namespace

std::size_t thread_stack_size_for(std::size_t stack_hint_bytes) {
  std::size_t size = stack_hint_bytes;
  if (size == 0) size = std::max(kMinimumThreadStack, system_default_stack());
  size = std::max(size, kMinimumThreadStack);
  const std::size_t page = page_size();
  // Keeps the rounding below from wrapping around to a small size.
  if (size > std::numeric_limits<std::size_t>::max() - page) {
    throw std::invalid_argument("start_thread: stack size " + std::to_string(stack_hint_bytes) +
                                " is too large");
  }
  // Rounds up to whole pages: with pages of 4096 bytes, 10000 gives 14095 / 4096 = 3 pages, so
  // 12288.
  return (size + page - 1) / page * page;
}

int start_thread(std::function<void()> procedure, std::size_t stack_hint_bytes) {
  if (!procedure) throw std::invalid_argument("start_thread: no procedure");
  const std::size_t stack_size = thread_stack_size_for(stack_hint_bytes);
  // Threads that ended without being joined are cleaned up here, so they do not pile up in a
  // program that only starts threads.
  reap_ended_threads();

  pthread_attr_t attr;
  if (int rc = pthread_attr_init(&attr); rc != 0) {
    throw std::system_error(rc, std::generic_category(), "start_thread: pthread_attr_init");
  }
  if (int rc = pthread_attr_setstacksize(&attr, stack_size); rc != 0) {
    pthread_attr_destroy(&attr);
    throw std::system_error(rc, std::generic_category(),
                            "start_thread: stack size " + std::to_string(stack_size));
  }

  Registry& r = registry();
  auto record = std::make_shared<ThreadRecord>();
  record->procedure = std::move(procedure);
  {
    // The record is entered and counted before the thread exists, so the thread's own decrement of
    // running finds its count already there. Taking the hooks now means that a later
    // set_thread_hooks() affects only threads started after it.
    std::lock_guard lock(r.mutex);
    record->number = r.next_number++;
    record->hooks = r.hooks;
    r.threads.emplace(record->number, record);
    ++r.running;
  }

  auto* handed_over = new std::shared_ptr<ThreadRecord>(record);
  pthread_t handle{};
  const int rc = pthread_create(&handle, &attr, thread_entry, handed_over);
  pthread_attr_destroy(&attr);
  {
    std::lock_guard lock(r.mutex);
    if (rc != 0) {
      // Takes back the entry and the count, but the number stays used up.
      r.threads.erase(record->number);
      --r.running;
    } else {
      record->handle = handle;
      record->handle_known = true;
    }
  }
  // The thread may have ended already, with a join_thread() waiting just for the handle to become
  // known.
  r.changed.notify_all();
  if (rc != 0) {
    delete handed_over;
    record->events->close();
    throw std::system_error(rc, std::generic_category(), "start_thread: pthread_create");
  }
  return record->number;
}

int current_thread() {
  // Asks for the bound context only, so a mere query does not create one for a foreign thread.
  const ThreadContext* context = detail::bound_thread_context();
  return context != nullptr ? context->thread_number() : 0;
}

bool post(int thread, const Event& event) {
  std::shared_ptr<EventQueue> queue;
  {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.threads.find(thread);
    if (it == r.threads.end() || it->second->ended) return false;
    // Holding a share of the queue lets the post happen outside the lock, even if the record is
    // erased in between.
    queue = it->second->events;
  }
  return queue->post(event);
}

void set_thread_hooks(std::function<void(int)> on_start, std::function<void(int)> on_end) {
  auto hooks = std::make_shared<const Hooks>(Hooks{std::move(on_start), std::move(on_end)});
  std::lock_guard lock(registry().mutex);
  registry().hooks = std::move(hooks);
}

void set_thread_failure_handler(std::function<void(const ThreadFailure&)> handler) {
  // An empty function is stored as null, which brings back the report to stderr.
  auto shared = handler ? std::make_shared<const FailureHandler>(std::move(handler)) : nullptr;
  std::lock_guard lock(registry().mutex);
  registry().failure_handler = std::move(shared);
}

bool wait_until_ended(int thread) {
  refuse_own_thread(thread, "wait_until_ended");
  Registry& r = registry();
  std::unique_lock lock(r.mutex);
  if (thread <= 0 || thread >= r.next_number) return false;
  // A record that has gone counts as ended too, since another caller may join the thread during
  // the wait. This function itself joins nothing.
  r.changed.wait(lock, [&] {
    auto it = r.threads.find(thread);
    return it == r.threads.end() || it->second->ended;
  });
  return true;
}

bool join_thread(int thread) {
  refuse_own_thread(thread, "join_thread");
  Registry& r = registry();
  std::unique_lock lock(r.mutex);
  if (thread <= 0 || thread >= r.next_number) return false;
  for (;;) {
    auto it = r.threads.find(thread);
    if (it == r.threads.end()) return true;  // joined already
    // A share of its own, because join_claimed() still uses the record while the lock is released.
    std::shared_ptr<ThreadRecord> record = it->second;
    if (joinable_now(*record)) {
      join_claimed(lock, record);
      return true;
    }
    r.changed.wait(lock);  // not ended yet, or another caller is joining it
  }
}

void join_all_threads() {
  const int self = current_thread();
  // Repeated until a pass finds no other thread, because the threads being joined may start new
  // ones.
  for (;;) {
    std::vector<int> others;
    {
      Registry& r = registry();
      std::lock_guard lock(r.mutex);
      for (const auto& [number, record] : r.threads) {
        // The caller's own number is left out, as join_thread() would throw for it.
        if (number != self) others.push_back(number);
      }
    }
    if (others.empty()) return;
    for (int number : others) join_thread(number);
  }
}

bool thread_ended(int thread) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  if (thread <= 0 || thread >= r.next_number) return false;
  auto it = r.threads.find(thread);
  // Tells a thread that was joined, which gives true, from a number never handed out, which gave
  // false above.
  return it == r.threads.end() || it->second->ended;
}

int running_thread_count() {
  std::lock_guard lock(registry().mutex);
  // Counts threads from just before their creation until they are marked ended, whether or not
  // they have been joined.
  return registry().running;
}

}  // namespace brenvik::runtime
