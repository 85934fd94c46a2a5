/*
 * Routes build requests and build events through one process-wide hook, kept behind a mutex. When
 * no hook is installed, a build request goes straight to the driver on the calling thread and
 * other events are answered 0.
 */
#include "runtime/driver_events.h"

#include <mutex>
#include <utility>

#include "runtime/driver_call.h"
#include "runtime/thread_context.h"

namespace brenvik::runtime {
namespace {

struct HookSlot {
  std::mutex mutex;
  std::shared_ptr<DriverEventHook> hook;
};

HookSlot& slot() {
  static HookSlot s;
  return s;
}

}  // namespace

void install_driver_event_hook(std::shared_ptr<DriverEventHook> hook) {
  std::lock_guard lock(slot().mutex);
  slot().hook = std::move(hook);
}

// The returned shared_ptr keeps the hook alive after the lock is released, so callers run it
// without holding the mutex and may even install another meanwhile.
std::shared_ptr<DriverEventHook> driver_event_hook() {
  std::lock_guard lock(slot().mutex);
  return slot().hook;
}

std::int32_t ask_for_build_event(FileControlBlock& file) {
  // A copy: the hook may be replaced while it works.
  if (const std::shared_ptr<DriverEventHook> hook = driver_event_hook()) {
    hook->post_build_request(file);
    return 0;
  }
  send_build_event(file);
  return current_thread_context().errors().error_code();
}

std::int32_t do_driver_event(std::int32_t event, std::int32_t value) {
  const std::shared_ptr<DriverEventHook> hook = driver_event_hook();
  return hook ? hook->do_event(event, value) : 0;
}

std::int32_t send_build_event(FileControlBlock& file) {
  return call_driver(file, FileOperation::BuildEvent).value;
}

}  // namespace brenvik::runtime
