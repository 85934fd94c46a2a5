#pragma once
// How a file driver reaches the program's windows while a BUILD runs by
// events. The driver asks for BUILDevent instead of building at once; the
// program posts window message kBuildEventMessage (carrying the file) to its
// active window, whose thread answers it by sending BUILDevent to the file
// (send_build_event). While the BUILD runs, the driver lets the program
// handle its progress and end events.
//
// The program installs its hook once; a test installs a fake. Without a
// hook, a program has no window to wait for: the request is answered at once
// on the calling thread, and the events are answered 0.

#include <cstdint>
#include <memory>

#include "runtime/file_control_block.h"

namespace brenvik::runtime {

// Posted to the active window; its long parameter is the file.
inline constexpr int kBuildEventMessage = 45088;
// Handled through do_event: progress (the value is the percent), and the
// end of a BUILD (value 1; a nonzero answer means the user cancelled).
inline constexpr std::int32_t kBuildProgressEvent = 41537;
inline constexpr std::int32_t kBuildEndEvent = 41538;

class DriverEventHook {
 public:
  virtual ~DriverEventHook() = default;
  // Posts kBuildEventMessage for `file` to the active window and returns;
  // that window's thread calls send_build_event(file) when it takes the
  // message.
  virtual void post_build_request(FileControlBlock& file) = 0;
  // Lets the program handle `event` now, on the calling thread; its answer.
  virtual std::int32_t do_event(std::int32_t event, std::int32_t value) = 0;
};

// The program's hook for every thread; null removes it.
void install_driver_event_hook(std::shared_ptr<DriverEventHook> hook);
std::shared_ptr<DriverEventHook> driver_event_hook();

// For drivers: asks for BUILDevent on `file`. With a hook the request is
// posted and 0 answered (the BUILD happens later). Without one BUILDevent is
// sent at once on the calling thread, and the error code it left on the
// thread (0 when it built) is answered.
std::int32_t ask_for_build_event(FileControlBlock& file);
// For drivers: the hook's answer to `event`; 0 without a hook.
std::int32_t do_driver_event(std::int32_t event, std::int32_t value);

// For the program's handler of kBuildEventMessage: sends BUILDevent to the
// file's driver and answers its numeric result (-1 when the driver says so).
// Errors are posted by the driver, as after any file statement.
std::int32_t send_build_event(FileControlBlock& file);

}  // namespace brenvik::runtime
