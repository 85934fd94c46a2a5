/*
 * Reads and writes window placements as five numbers per name in an ini file. Both directions copy
 * the file name under the lock and release it before touching the file, so a SetUp or TearDown
 * after the copy affects only later calls. An empty file name stands for not set up.
 */
#include "framework/settings_file.h"

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <utility>

#include "runtime/settings_file.h"

namespace brenvik::framework {
namespace {

// Indexed in step with the value arrays in restore and save; changing the order here means
// changing both.
constexpr const char* kKeys[] = {"XPos", "YPos", "Width", "Height", "Maximize"};

// A missing key reads as this, which no window coordinate can be.
constexpr std::int64_t kMissing = std::numeric_limits<std::int64_t>::min();

bool fits_int(std::int64_t value) {
  return value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max();
}

}  // namespace

void SettingsFile::SetUp(std::string file) {
  if (file.empty()) throw std::invalid_argument("SettingsFile::SetUp: no file name");
  std::lock_guard lock(mutex_);
  file_ = std::move(file);
}

void SettingsFile::TearDown() {
  std::lock_guard lock(mutex_);
  file_.clear();
}

std::string SettingsFile::file() const {
  std::lock_guard lock(mutex_);
  return file_;
}

std::optional<WindowPlacement> SettingsFile::RestoreWindowPlacement(std::string_view name) const {
  const std::string file = this->file();
  if (file.empty() || name.empty()) return std::nullopt;
  std::int64_t values[5];
  for (int i = 0; i < 5; ++i) {
    values[i] = runtime::get_ini_number(name, kKeys[i], kMissing, file);
    // One absent or out-of-range key drops the whole placement: a stored Width of 3000000000 does
    // not fit an int.
    if (values[i] == kMissing || !fits_int(values[i])) return std::nullopt;
  }
  // XPos and YPos may be negative; only the size must be above 0.
  if (values[2] <= 0 || values[3] <= 0) return std::nullopt;
  return WindowPlacement{static_cast<int>(values[0]), static_cast<int>(values[1]),
                         static_cast<int>(values[2]), static_cast<int>(values[3]), values[4] != 0};
}

bool SettingsFile::SaveWindowPlacement(std::string_view name, const WindowPlacement& placement) {
  const std::string file = this->file();
  if (file.empty() || name.empty() || placement.width <= 0 || placement.height <= 0) return false;
  const int values[5] = {placement.x, placement.y, placement.width, placement.height,
                         placement.maximized ? 1 : 0};
  for (int i = 0; i < 5; ++i) {
    // A failed write stops the loop, leaving the keys already written in place.
    if (!runtime::put_ini(name, kKeys[i], std::to_string(values[i]), file)) return false;
  }
  return true;
}

SettingsFile& settings_file() {
  static SettingsFile file;
  return file;
}

}  // namespace brenvik::framework
