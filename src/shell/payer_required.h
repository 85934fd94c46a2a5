#pragma once
// The message shown when a command needs a current payer and none is chosen.

#include "runtime/message_box.h"
#include "runtime/window_system.h"

namespace brenvik::shell {

// The box in the current language: exclamation icon, OK.
runtime::MessageBoxRequest PayerRequiredRequest();

// Shows it on the calling thread and waits for the answer.
void RequirePayerMessage(runtime::WindowSystem& system);

}  // namespace brenvik::shell
