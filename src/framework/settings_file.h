#pragma once
// The framework's settings file: window placement by procedure name, one
// section per name with the keys XPos, YPos, Width, Height and Maximize.
// The program keeps one, set up on "./Brenvik15.INI" (the file in the start
// directory). Its own lock guards which file it is set up on; the reads and
// writes themselves go through the runtime's settings-file lock.

#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace brenvik::framework {

struct WindowPlacement {
  int x = 0;
  int y = 0;
  int width = 0;   // above 0
  int height = 0;  // above 0
  bool maximized = false;
  friend bool operator==(const WindowPlacement&, const WindowPlacement&) = default;
};

class SettingsFile {
 public:
  // Throws std::invalid_argument for an empty file name.
  void SetUp(std::string file);
  void TearDown();
  // Empty when not set up.
  std::string file() const;

  // Nullopt when not set up, when the name has no complete placement stored,
  // or when what is stored is no placement (a width or height not above 0).
  std::optional<WindowPlacement> RestoreWindowPlacement(std::string_view name) const;
  // False when not set up, for an empty name, a width or height not above
  // 0, or when the file cannot be written.
  bool SaveWindowPlacement(std::string_view name, const WindowPlacement& placement);

 private:
  mutable std::mutex mutex_;
  std::string file_;
};

// The program's one settings file.
SettingsFile& settings_file();

}  // namespace brenvik::framework
