/*
 * Rescales a window's controls whenever a size event arrives. Start records the opening size and
 * every control's position; HandleEvent computes new positions from that record and answers kGoOn,
 * so the controller still sees the event.
 */
#include "framework/window_resizer.h"

#include <algorithm>

#include "framework/window_controller.h"
#include "runtime/window_event.h"

namespace brenvik::framework {

void WindowResizer::Start(WindowController& controller) {
  runtime::Window& window = controller.window();
  positions_.clear();
  original_ = window.size();
  int right = 0;
  int bottom = 0;
  for (const runtime::Control& c : window.snapshot().controls) {
    positions_[c.number] = c.position;
    right = std::max(right, c.position.x + c.position.width);
    bottom = std::max(bottom, c.position.y + c.position.height);
  }
  // Each missing dimension is replaced by the furthest control edge: a control at x 10 with width
  // 80 gives a right edge of 90.
  if (original_.width == 0) original_.width = right;
  if (original_.height == 0) original_.height = bottom;
}

HandlerResult WindowResizer::HandleEvent(WindowController& controller, const runtime::Event& event) {
  if (event.code != runtime::window_event::kSized || original_.width <= 0 || original_.height <= 0)
    return HandlerResult::kGoOn;
  runtime::Window& window = controller.window();
  const runtime::WindowSize now = window.size();
  if (now.width <= 0 || now.height <= 0) return HandlerResult::kGoOn;
  // Multiplying before the integer division keeps the ratio: with an original width of 200 and 300
  // now, 10 becomes 10 * 300 / 200 = 15.
  auto across = [&](int v) { return v * now.width / original_.width; };
  auto down = [&](int v) { return v * now.height / original_.height; };
  // Scaling starts from the recorded positions, not the current ones, so rounding does not build
  // up over repeated resizes.
  for (const auto& [number, p] : positions_) {
    runtime::ControlPosition scaled{across(p.x), down(p.y), across(p.width), down(p.height)};
    // Buttons, prompts and entries keep their height: only their place moves.
    for (const runtime::Control& c : window.snapshot().controls) {
      if (c.number != number) continue;
      if (c.kind == runtime::ControlKind::button || c.kind == runtime::ControlKind::entry ||
          c.kind == runtime::ControlKind::label || c.kind == runtime::ControlKind::check ||
          c.kind == runtime::ControlKind::radio || c.kind == runtime::ControlKind::combo) {
        scaled.height = p.height;
      }
      if (c.kind == runtime::ControlKind::button) scaled.width = p.width;
    }
    window.set_position(number, scaled);
  }
  return HandlerResult::kGoOn;
}

}  // namespace brenvik::framework
