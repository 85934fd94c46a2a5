/*
 * Stamps its own copy of a help request, overwriting any caller-set thread, and forwards it.
 */
#include "runtime/help_request.h"

#include "runtime/threads.h"
#include "runtime/window_front_end.h"
#include "runtime/window_system.h"

namespace brenvik::runtime {

void show_help(WindowSystem& system, HelpRequest request) {
  request.thread = current_thread();
  // The local shared_ptr keeps the front end alive until the call returns.
  if (std::shared_ptr<FrontEnd> front_end = system.front_end()) front_end->show_help(request);
}

}  // namespace brenvik::runtime
