/*
 * Finds the program's folder on first use and caches it until set_program_dir() replaces or clears
 * it. program_dir() may call start_dir() while holding its mutex, so the start directory's lock is
 * taken second.
 */
#include "platform/program_dir.h"

#include <unistd.h>

#include <mutex>
#include <optional>

#include "platform/system_dirs.h"

namespace brenvik::platform {
namespace {

std::mutex program_dir_mutex;
std::optional<std::string> program_dir_value;  // guarded by program_dir_mutex

std::string executable_dir() {
  std::string buffer(4096, '\0');
  const ssize_t got = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
  // readlink adds no terminator and cuts silently; a completely filled buffer may hold a truncated
  // path, so it counts as a failure.
  if (got <= 0 || static_cast<std::size_t>(got) >= buffer.size()) return start_dir();
  buffer.resize(static_cast<std::size_t>(got));
  const std::size_t slash = buffer.rfind('/');
  if (slash == std::string::npos) return start_dir();
  return buffer.substr(0, slash + 1);
}

}  // namespace

std::string program_dir() {
  std::lock_guard lock(program_dir_mutex);
  if (!program_dir_value) program_dir_value = executable_dir();
  return *program_dir_value;
}

void set_program_dir(std::string_view dir) {
  std::lock_guard lock(program_dir_mutex);
  if (dir.empty()) {
    program_dir_value.reset();
    return;
  }
  std::string value(dir);
  if (value.back() != '/') value += '/';
  program_dir_value = std::move(value);
}

}  // namespace brenvik::platform
