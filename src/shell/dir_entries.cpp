/*
 * Splits a path at its last slash, collects the entries that fit the last name and returns their
 * number or, on request, the size of a single one. A name without a pattern character is looked up
 * directly; just a pattern needs the directory to be read through.
 */
#include "shell/dir_entries.h"

#include <filesystem>
#include <system_error>
#include <vector>

namespace brenvik::shell {
namespace {

namespace fs = std::filesystem;

// Case counts. For "*" it tries each possible rest of the name: "*.BQT" fits "T4EP150.BQT" when
// the rest starts at 7, the dot.
bool matches(const std::string& name, std::size_t n, const std::string& pattern, std::size_t p) {
  while (p < pattern.size()) {
    if (pattern[p] == '*') {
      // Runs up to and including the name's end, so "*" can also stand for nothing: "T4*" fits
      // "T4".
      for (std::size_t from = n; from <= name.size(); ++from) {
        if (matches(name, from, pattern, p + 1)) return true;
      }
      return false;
    }
    if (n == name.size() || (pattern[p] != '?' && pattern[p] != name[n])) return false;
    ++n;
    ++p;
  }
  return n == name.size();
}

struct Entry {
  bool directory;
  std::uintmax_t size;
};

// The entry `path` names, when it is of a kind asked for.
bool entry_of(const fs::path& path, int attributes, std::vector<Entry>& found) {
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  if (error) return false;
  const bool directory = fs::is_directory(status);
  if (directory && attributes != kWithDirectories) return false;
  if (!directory && !fs::is_regular_file(status)) return false;
  found.push_back({directory, directory ? 0 : fs::file_size(path, error)});
  return true;
}

}  // namespace

std::int64_t CountDirEntries(const std::string& path, int attributes, bool want_size) {
  if (path.empty()) return 0;
  std::vector<Entry> found;
  const std::size_t slash = path.find_last_of('/');
  const std::string directory = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.empty()) {
    entry_of(fs::path(directory), attributes, found);
  } else if (name.find_first_of("*?") == std::string::npos) {
    entry_of(fs::path(path), attributes, found);
  } else {
    std::error_code error;
    for (fs::directory_iterator it(fs::path(directory), error), end; !error && it != end;
         it.increment(error)) {
      const std::string entry = it->path().filename().string();
      if (matches(entry, 0, name, 0)) entry_of(it->path(), attributes, found);
    }
  }
  // One file of 300 bytes gives 300, but two of them give 2.
  if (want_size && found.size() == 1) return static_cast<std::int64_t>(found.front().size);
  return static_cast<std::int64_t>(found.size());
}

}  // namespace brenvik::shell
