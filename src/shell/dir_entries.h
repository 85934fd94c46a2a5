#pragma once
// CountDirEntries: how many directory entries match a path or file pattern.
//
// The pattern ("*" any run, "?" any one character) is only the last name of
// the path: the directory part is taken as it stands, so a folder whose name
// holds "*" or "?" is looked in, never expanded. A path that ends in "/"
// names the directory itself.

#include <cstdint>
#include <string>

namespace brenvik::shell {

inline constexpr int kFilesOnly = 0;
inline constexpr int kWithDirectories = 16;

// The number of entries that match (`attributes` 0: files only, 16:
// directories as well); when `want_size` and exactly one entry matches, its
// size in bytes instead. 0 when nothing matches or the directory cannot be read.
std::int64_t CountDirEntries(const std::string& path, int attributes, bool want_size);

}  // namespace brenvik::shell
