/*
 * One mutex covers the current value and the write log, so both change together; writes() returns
 * a copy, and desktop_settings() shares one instance across the process.
 */
#include "platform/desktop_settings.h"

namespace brenvik::platform {

bool RecordingDesktopSettings::full_window_drag() {
  std::lock_guard lock(mutex_);
  return on_;
}

void RecordingDesktopSettings::set_full_window_drag(bool on) {
  std::lock_guard lock(mutex_);
  on_ = on;
  writes_.push_back(on);
}

std::vector<bool> RecordingDesktopSettings::writes() const {
  std::lock_guard lock(mutex_);
  return writes_;
}

DesktopSettings& desktop_settings() {
  static RecordingDesktopSettings settings;
  return settings;
}

}  // namespace brenvik::platform
