/*
 * Keeps one process-wide end request behind a mutex: its text and the number of the frame's
 * thread, both cleared by a reset. A request stores its text before it posts the close event, so
 * the text is there when the frame reacts.
 */
#include "shell/program_end_request.h"

#include <mutex>

#include "runtime/threads.h"
#include "runtime/window_event.h"

namespace brenvik::shell {
namespace {

struct EndState {
  std::mutex mutex;
  std::optional<std::string> text;
  int frame_thread = 0;
};

EndState& state() {
  static EndState s;
  return s;
}

}  // namespace

void set_frame_thread(int thread) {
  std::lock_guard lock(state().mutex);
  state().frame_thread = thread;
}

void request_program_end(std::string text) {
  EndState& s = state();
  int frame = 0;
  {
    std::lock_guard lock(s.mutex);
    if (!s.text) s.text = std::move(text);
    frame = s.frame_thread;
  }
  // Posted after the lock is released; 0 means no frame is registered.
  if (frame != 0) runtime::post(frame, runtime::Event{runtime::window_event::kCloseRequest, 0, 0});
}

std::optional<std::string> program_end_text() {
  std::lock_guard lock(state().mutex);
  return state().text;
}

void reset_program_end() {
  std::lock_guard lock(state().mutex);
  state().text.reset();
  state().frame_thread = 0;
}

}  // namespace brenvik::shell
