#pragma once
// The help link of the windows: which page a window and its controls are
// bound to, and the request that shows it. F1 (redirected to the help key,
// key code 123, F12) shows the page of the control that has the focus, else
// the window's page, else the help's table of contents.

#include <string>

#include "runtime/help_request.h"
#include "runtime/window_system.h"

namespace brenvik::framework {

inline constexpr int kHelpKey = 123;

// Shows `page` of `file` in the interface's language; an empty page shows the table of contents.
void ShowHelpPage(runtime::WindowSystem& system, const std::string& file, const std::string& page);
// The contents, index or search of `file`.
void ShowHelp(runtime::WindowSystem& system, const std::string& file, runtime::HelpKind kind);

}  // namespace brenvik::framework
