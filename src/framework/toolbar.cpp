/*
 * Enables the frame's buttons that have an action while a controller runs, and calls that action
 * when its button is accepted. Start records what it enabled so that Stop disables just those.
 */
#include "framework/toolbar.h"

#include <stdexcept>
#include <utility>

#include "runtime/window_event.h"

namespace brenvik::framework {

void Toolbar::Handle(int button, std::function<HandlerResult()> action) {
  // Refused here because calling an empty std::function would throw only later, when the button is
  // accepted.
  if (!action) throw std::invalid_argument("Toolbar::Handle: no action");
  actions_[button] = std::move(action);
}

void Toolbar::Start(WindowController& controller) {
  (void)controller;
  for (const auto& [button, action] : actions_) {
    try {
      frame_.set_toolbar_disabled(button, false);
      enabled_[button] = true;
    } catch (const std::out_of_range&) {
      // Not a button of this frame: nothing to enable.
    }
  }
}

HandlerResult Toolbar::HandleEvent(WindowController& controller, const runtime::Event& event) {
  (void)controller;
  if (event.code != runtime::window_event::kAccepted) return HandlerResult::kGoOn;
  auto it = actions_.find(event.control);
  if (it == actions_.end()) return HandlerResult::kGoOn;
  return it->second();
}

void Toolbar::Stop(WindowController& controller) {
  (void)controller;
  for (const auto& [button, enabled] : enabled_) {
    // Buttons the frame lacks never entered enabled_, so this call needs no catch.
    if (enabled) frame_.set_toolbar_disabled(button, true);
  }
  enabled_.clear();
}

}  // namespace brenvik::framework
