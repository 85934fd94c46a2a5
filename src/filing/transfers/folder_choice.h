#pragma once
// The "..." buttons of the transfer windows: the folder dialog started on
// the folder an entry shows, and the folder names the windows keep (each
// ends in "/"). The process never changes its working directory, so there
// is nothing to set back afterwards.

#include <optional>
#include <string>

#include "runtime/window_system.h"

namespace brenvik::filing::transfers {

// `folder` without trailing blanks, ending in "/" (empty stays empty).
std::string with_slash(std::string folder);

// The folder chosen (ending in "/"); nullopt when the dialog was cancelled.
std::optional<std::string> choose_folder(runtime::WindowSystem& system, const std::string& start, std::string title);

// True when `path` names a file that holds something (a missing or empty
// file holds no data to transfer).
bool holds_data(const std::string& path);

// The "No Data Available" box of a From folder without a payer file.
void tell_no_data(runtime::WindowSystem& system, bool french);

}  // namespace brenvik::filing::transfers
