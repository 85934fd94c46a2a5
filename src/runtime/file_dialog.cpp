/*
 * Hands the request to the attached front end with a promise, then waits on its future.
 */
#include "runtime/file_dialog.h"

#include <future>

#include "runtime/threads.h"
#include "runtime/window_front_end.h"
#include "runtime/window_system.h"

namespace brenvik::runtime {

std::optional<std::string> file_dialog(WindowSystem& system, FileDialogRequest request) {
  request.thread = current_thread();
  std::shared_ptr<FrontEnd> front_end = system.front_end();
  if (front_end == nullptr) return std::nullopt;
  // The future is taken first, because the promise is moved away to the front end below.
  std::promise<std::optional<std::string>> promise;
  std::future<std::optional<std::string>> answer = promise.get_future();
  // Stays in scope through the wait below.
  WindowSystem::ThreadBlock block(system, request.thread);
  front_end->show_file_dialog(request, std::move(promise));
  try {
    return answer.get();
  } catch (const std::future_error&) {
    return std::nullopt;  // dropped unanswered
  }
}

}  // namespace brenvik::runtime
