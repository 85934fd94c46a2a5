/*
 * Shows a popup menu through the front end and blocks the asking thread on a future until a choice
 * arrives. The choice is passed through the same test callers can use, so what cannot be chosen is
 * answered as 0.
 */
#include "runtime/popup_menu.h"

#include <algorithm>
#include <future>
#include <stdexcept>

#include "runtime/threads.h"
#include "runtime/window_front_end.h"
#include "runtime/window_system.h"

namespace brenvik::runtime {

bool popup_choosable(const PopupMenuRequest& request, int choice) {
  // The range is checked first because the choice, less 1, becomes the index.
  if (choice < 1 || choice > static_cast<int>(request.items.size())) return false;
  const PopupItem& item = request.items[static_cast<std::size_t>(choice - 1)];
  return !item.separator && !item.disabled;
}

int popup_menu(WindowSystem& system, PopupMenuRequest request) {
  const bool any = std::any_of(request.items.begin(), request.items.end(),
                               [](const PopupItem& item) { return !item.separator && !item.disabled; });
  // Thrown before the front end is looked up, so such a menu fails even with none attached.
  if (!any) throw std::invalid_argument("popup menu: nothing to choose");
  request.thread = current_thread();
  std::shared_ptr<FrontEnd> front_end = system.front_end();
  if (front_end == nullptr) return 0;
  std::promise<int> promise;
  std::future<int> answer = promise.get_future();
  // Declared before the request is shown and kept until the function ends, whichever way it does.
  WindowSystem::ThreadBlock block(system, request.thread);
  front_end->show_popup_menu(request, std::move(promise));
  int chosen = 0;
  try {
    chosen = answer.get();
  } catch (const std::future_error&) {
    return 0;  // dropped unanswered
  }
  return popup_choosable(request, chosen) ? chosen : 0;
}

}  // namespace brenvik::runtime
