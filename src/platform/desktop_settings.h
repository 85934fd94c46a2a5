#pragma once
// The desktop's full-window-drag setting. Linux desktops have no such
// setting for a program to switch, so the process port only remembers what
// was asked of it; the start-up sequence that reads and switches it stays
// testable through the recording port.

#include <mutex>
#include <vector>

namespace brenvik::platform {

class DesktopSettings {
 public:
  virtual ~DesktopSettings() = default;
  virtual bool full_window_drag() = 0;
  // Writes the setting to the user's profile and tells every program.
  virtual void set_full_window_drag(bool on) = 0;
};

// Answers the value last set (initially `on`) and keeps every write.
class RecordingDesktopSettings final : public DesktopSettings {
 public:
  explicit RecordingDesktopSettings(bool on = false) : on_(on) {}
  bool full_window_drag() override;
  void set_full_window_drag(bool on) override;
  std::vector<bool> writes() const;

 private:
  mutable std::mutex mutex_;
  bool on_;
  std::vector<bool> writes_;
};

// The process's port: a recording one that starts with dragging off.
DesktopSettings& desktop_settings();

}  // namespace brenvik::platform
