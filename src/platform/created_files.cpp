/*
 * Keeps one process-wide map, guarded by one mutex, from a normalized absolute path to the device
 * and inode recorded for it; the check compares an opened file against that entry.
 */
#include "platform/created_files.h"

#include <filesystem>
#include <map>
#include <mutex>
#include <utility>

namespace brenvik::platform {
namespace {

struct Identity {
  dev_t device;
  ino_t inode;
};

// Built on first use, so a call during static initialization finds it ready.
std::mutex& registry_lock() {
  static std::mutex m;
  return m;
}

std::map<std::string, Identity>& registry() {
  static std::map<std::string, Identity> r;
  return r;
}

// One spelling per file, whatever form of the name a caller passes.
std::string key_of(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  // Works on the text alone, so the file need not exist: /a/./b and /a/x/../b both give /a/b.
  return ec ? path : absolute.lexically_normal().string();
}

}  // namespace

void remember_created_file(const std::string& path, const struct stat& identity) {
  const std::string key = key_of(path);
  std::lock_guard lock(registry_lock());
  registry()[key] = Identity{identity.st_dev, identity.st_ino};
}

void forget_created_file(const std::string& path) {
  const std::string key = key_of(path);
  std::lock_guard lock(registry_lock());
  registry().erase(key);
}

bool is_created_file_or_unknown(const std::string& path, const struct stat& opened) {
  std::lock_guard lock(registry_lock());
  if (registry().empty()) return true;
  const auto it = registry().find(key_of(path));
  // Both numbers must match, since an inode number is unique only within its device.
  return it == registry().end() || (it->second.device == opened.st_dev && it->second.inode == opened.st_ino);
}

}  // namespace brenvik::platform
