/*
 * Turns a message box into a blocking call: the request is checked, a promise is handed to the
 * front end, and the asking thread waits on the matching future. The answer is then checked
 * against the buttons offered before it is returned.
 */
#include "runtime/message_box.h"

#include <bit>
#include <future>
#include <stdexcept>
#include <string>

#include "runtime/threads.h"
#include "runtime/window_front_end.h"
#include "runtime/window_system.h"

namespace brenvik::runtime {
namespace {
// Every bit up to the highest button: 128 shifted to 256, less 1, is 255. A new button above Help
// must be used here instead.
constexpr unsigned kAllButtons = (kButtonHelp << 1) - 1;
}

void check_message_box(const MessageBoxRequest& request) {
  if (request.buttons == 0) throw std::invalid_argument("message box: no buttons");
  if ((request.buttons & ~kAllButtons) != 0) {
    throw std::invalid_argument("message box: unknown button " + std::to_string(request.buttons));
  }
  // Exactly one bit may be set, and it must be among those offered.
  if (std::popcount(request.default_button) != 1 ||
      (request.default_button & request.buttons) == 0) {
    throw std::invalid_argument("message box: default button " +
                                std::to_string(request.default_button) +
                                " is not one of the buttons offered");
  }
}

unsigned message_box(WindowSystem& system, MessageBoxRequest request) {
  check_message_box(request);
  request.thread = current_thread();
  std::shared_ptr<FrontEnd> front_end = system.front_end();
  if (front_end == nullptr) return request.default_button;

  std::promise<unsigned> promise;
  std::future<unsigned> answer = promise.get_future();
  // Lives from before the box is shown until this function returns or throws.
  WindowSystem::ThreadBlock block(system, request.thread);
  front_end->show_message_box(request, std::move(promise));
  unsigned pressed = request.default_button;
  try {
    pressed = answer.get();
  } catch (const std::future_error&) {
    // A promise destroyed without a value makes get() throw future_error; other exceptions set on
    // it pass through to the caller.
    return request.default_button;  // dropped unanswered, e.g. the front end went away
  }
  if (std::popcount(pressed) != 1 || (pressed & request.buttons) == 0) {
    throw std::logic_error("message box \"" + request.title + "\": answered button " +
                           std::to_string(pressed) + " that was not offered");
  }
  return pressed;
}

}  // namespace brenvik::runtime
