/*
 * Works out the settings directory from the environment on each call, and the start directory
 * once, under a mutex, until it is set or forgotten. Both come back with a trailing slash, so
 * callers can append a name directly. ensure_settings_dir() passes the first through
 * create_directories(), and a relative BRENVIK_SYSDIR leans on start_dir().
 */
#include "platform/system_dirs.h"

#include <errno.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <optional>
#include <vector>

namespace brenvik::platform {
namespace {

std::mutex start_dir_mutex;
std::optional<std::string> start_dir_value;  // guarded by start_dir_mutex

std::string with_slash(std::string dir) {
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}

std::optional<std::string> env(const char* name) {
  const char* v = std::getenv(name);
  // A variable set to nothing counts as unset, so callers may use front() on the result.
  if (v == nullptr || *v == '\0') return std::nullopt;
  return std::string(v);
}

std::optional<std::string> working_directory() {
  std::vector<char> buf(256);
  for (;;) {
    if (::getcwd(buf.data(), buf.size()) != nullptr) return std::string(buf.data());
    // ERANGE means the buffer is too small, so it doubles from 256 to 512 and on; other errors,
    // such as a deleted working directory, end the search.
    if (errno != ERANGE) return std::nullopt;
    buf.resize(buf.size() * 2);
  }
}

std::optional<std::string> home_directory() {
  if (auto home = env("HOME")) return home;
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf answers -1 when it has no limit to suggest.
  std::vector<char> buf(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd pw{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &found) != 0 || found == nullptr ||
      pw.pw_dir == nullptr || *pw.pw_dir == '\0') {
    return std::nullopt;
  }
  return std::string(pw.pw_dir);
}

}  // namespace

std::string settings_dir() {
  if (auto dir = env("BRENVIK_SYSDIR")) {
    return with_slash(dir->front() == '/' ? *dir : start_dir() + *dir);
  }
  // A relative XDG_CONFIG_HOME is ignored, and the home directory decides instead.
  if (auto xdg = env("XDG_CONFIG_HOME"); xdg && xdg->front() == '/') {
    return with_slash(*xdg) + "brenvik/";
  }
  if (auto home = home_directory()) return with_slash(*home) + ".config/brenvik/";
  return {};
}

std::error_code create_directories(std::string_view path, unsigned mode) {
  if (path.empty()) return std::make_error_code(std::errc::no_such_file_or_directory);
  std::string partial;
  partial.reserve(path.size());
  std::size_t pos = 0;
  // Each pass extends the prefix to the next slash. "/a//b" gives "/a", then "/a/", which is
  // skipped, then "/a//b".
  while (pos < path.size()) {
    std::size_t next = path.find('/', pos + 1);
    if (next == std::string_view::npos) next = path.size();
    partial.assign(path.substr(0, next));
    pos = next;
    if (partial.empty() || partial.back() == '/') continue;  // leading or doubled "/"
    if (::mkdir(partial.c_str(), static_cast<mode_t>(mode)) == 0) continue;
    const int err = errno;
    struct stat st{};
    // An existing directory is fine, also one made by another process meanwhile or reached through
    // a symbolic link. Anything else of that name becomes ENOTDIR. err was saved because stat may
    // change errno.
    if (err == EEXIST && ::stat(partial.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
    return {err == EEXIST ? ENOTDIR : err, std::generic_category()};
  }
  return {};
}

std::error_code ensure_settings_dir() {
  const std::string dir = settings_dir();
  if (dir.empty()) return std::make_error_code(std::errc::no_such_file_or_directory);
  return create_directories(dir, 0700);
}

std::string start_dir() {
  std::lock_guard lock(start_dir_mutex);
  if (!start_dir_value) start_dir_value = with_slash(working_directory().value_or("."));
  return *start_dir_value;
}

void set_start_dir(std::string_view dir) {
  std::string value;
  if (!dir.empty()) {
    value.assign(dir);
    // With working directory "/srv", "data" becomes "/srv/data/". This is done before locking;
    // only the assignment needs the mutex.
    if (value.front() != '/') value = with_slash(working_directory().value_or(".")) + value;
    value = with_slash(std::move(value));
  }
  std::lock_guard lock(start_dir_mutex);
  if (value.empty()) {
    start_dir_value.reset();
  } else {
    start_dir_value = std::move(value);
  }
}

}  // namespace brenvik::platform
