#pragma once
// Files that hold personal data (social insurance numbers): created empty,
// readable and writable by their owner only, whatever the umask. An existing
// file is never taken over (EEXIST), so a file another process made in
// between keeps its own owner and mode.

#include <string>
#include <system_error>

namespace brenvik::platform {

std::error_code create_owner_only_file(const std::string& path);

}  // namespace brenvik::platform
