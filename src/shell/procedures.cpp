#include "shell/procedures.h"

#include <chrono>
#include <system_error>

#include "framework/program_end.h"
#include "runtime/threads.h"
#include "shell/program_end_request.h"
#include "runtime/window_event.h"

namespace brenvik::shell {

ProcedureThreads::~ProcedureThreads() { close_all(); }

int ProcedureThreads::start(const Procedure& procedure, ProcedureStart start,
                            std::size_t stack_bytes) {
  try {
    const int thread = runtime::start_thread(
        [procedure, start] {
          try {
            procedure(start);
          } catch (const framework::ProgramEnd& end) {
            // The thread has unwound; the program now ends in order.
            request_program_end(end.text());
          }
        },
        stack_bytes);
    std::lock_guard lock(mutex_);
    threads_.push_back(thread);
    return thread;
  } catch (const std::system_error&) {
    return 0;
  }
}

std::vector<int> ProcedureThreads::started() const {
  std::lock_guard lock(mutex_);
  return threads_;
}

void ProcedureThreads::close_all() {
  const std::vector<int> threads = started();
  // A thread may hold several windows (a form over its browse) and a window
  // may keep itself open for a while (asking the user first): ask again
  // until every window has gone.
  for (;;) {
    bool open = false;
    for (int thread : threads) {
      if (system_.top_window(thread) == 0) continue;
      open = true;
      system_.post(thread, runtime::Event{runtime::window_event::kCloseRequest, 0, 0});
    }
    if (!open) break;
    for (int thread : threads) system_.wait_idle(thread, std::chrono::milliseconds(50));
  }
  for (int thread : threads) runtime::join_thread(thread);
  std::lock_guard lock(mutex_);
  std::erase_if(threads_, [&](int t) {
    for (int done : threads) {
      if (done == t) return true;
    }
    return false;
  });
}

}  // namespace brenvik::shell
