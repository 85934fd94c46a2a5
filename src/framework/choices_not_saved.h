#pragma once
// The box every window shows when a choice it keeps in a settings file could
// not be written there: "Choices Not Saved", the file and the system's reason.

#include <string>
#include <system_error>

#include "runtime/window_system.h"

namespace brenvik::framework {

// In a window's thread the box goes through `system`; without one (at start,
// before any window) through the error reporter.
void tell_choices_not_saved(runtime::WindowSystem* system, const std::string& settings_path,
                            const std::error_code& error, bool french);

}  // namespace brenvik::framework
