#pragma once
// The runtime's checks of the file names that drivers open. The program
// writes names with "\" between folders, as it always has; on Linux both "\"
// and "/" separate folders and a checked name uses "/" only.

#include <cstddef>
#include <string>
#include <string_view>

namespace brenvik::runtime {

// A full path must be shorter than this many characters.
inline constexpr std::size_t kMaxDriverPathLength = 260;

// "\" becomes "/"; nothing else changes.
std::string with_linux_separators(std::string_view name);

// Whether `name` (either separator) names an existing directory. Never throws.
bool path_is_directory(std::string_view name);

struct CheckedName {
  int error = 0;      // 0, or 45 "Invalid Filename"
  std::string path;   // the full path; empty on error
};

// Checks a file name and completes it: separators as above, made absolute
// against the working directory and normalised, and, when its last part has
// no "." in it, given `default_extension` (".BQT"; "." or empty add nothing).
// Answers 45 for an empty name, a zero byte, a name that ends in a separator
// (no file part), a part of more than 255 bytes, or a full path of
// kMaxDriverPathLength characters or more.
CheckedName check_name(std::string_view name, std::string_view default_extension);

}  // namespace brenvik::runtime
