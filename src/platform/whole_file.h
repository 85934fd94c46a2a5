#pragma once
// Small files read and replaced as a whole (settings files and the like).

#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace brenvik::platform {

struct WholeFile {
  std::optional<std::string> content;  // nullopt: no such file
  std::error_code error;               // set when the file exists but cannot be read
};

// Reads a regular file. A missing file (ENOENT, or a missing directory on the
// way) is not an error. Anything but a regular file (a directory, a FIFO, a
// device) is refused without opening it for long, so a hostile name cannot
// hang the caller.
WholeFile read_whole_file(const std::string& path);

// Replaces `path` with `content` atomically: writes a temporary file beside
// it, flushes it to disk, renames it over `path` and (best effort) flushes the
// directory. An existing file keeps its owner's and group's permission bits
// (others lose theirs); a new file is 0600 whatever the umask. A symbolic link
// under the name is refused (ELOOP) and stays as it is.
// On failure the temporary file is removed and `path` is untouched.
std::error_code replace_file_atomically(const std::string& path, std::string_view content);

}  // namespace brenvik::platform
