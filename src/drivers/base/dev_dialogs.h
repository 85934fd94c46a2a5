#pragma once
// The dialogs a driver shows a development tool: the file dialog (with the
// owner and driver-string fields of the options dialog when asked for), the
// pick list and the warning box. The tool that hosts the driver installs how they are shown;
// with none installed every dialog answers as cancelled. No dialog changes
// the working directory.

#include <cstdint>
#include <string>
#include <string_view>

#include "drivers/base/pick_list.h"
#include "runtime/window_system.h"

namespace brenvik::drivers {

class DriverClass;

namespace file_dialog_flag {
inline constexpr std::uint32_t kOpenDialog = 0x01;   // the plain file-open dialog
inline constexpr std::uint32_t kAskOwner = 0x02;     // the options dialog asks for the owner
inline constexpr std::uint32_t kAskDriverString = 0x04;
}  // namespace file_dialog_flag

struct FileDialogRequest {
  std::uint32_t flags = 0;
  std::string title;
  std::string filter;             // "Name (*.x)|*.X|All Files (*.*)|*.*"
  std::string file;               // the name to start from; empty: the last one chosen
  std::string default_extension;  // without the dot
  std::size_t file_room = 260;
  std::size_t owner_room = 255;
  // The driver whose builder the options dialog's driver-string button
  // opens; without one the button is not offered.
  DriverClass* builder = nullptr;
};

struct FileDialogAnswer {
  int result = kDialogCancelled;  // 0 chosen, 37 cancelled, or a system failure's code
  std::string file;
  std::string owner;
  std::string driver_string;
};

class DevDialogs {
 public:
  virtual ~DevDialogs() = default;
  // The plain file-open dialog when flag 0x01 is set or neither 0x02 nor
  // 0x04 is, else the options dialog.
  virtual FileDialogAnswer file_dialog(const FileDialogRequest& request) = 0;
  // Runs the list until a key ends it.
  virtual void pick(PickList& list) = 0;
  // A warning box with an OK button; by default on the tool's window model,
  // and shown nowhere when it has none.
  virtual void warning(const std::string& title, const std::string& text);
  // The window model the drivers' own windows (the builder) open on, on the
  // calling thread; null when the tool shows no windows.
  virtual runtime::WindowSystem* window_system() { return nullptr; }
};

// The installed dialogs, or null.
DevDialogs* installed_dev_dialogs() noexcept;

// The dialogs of this process; null uninstalls. The object must outlive its
// installation.
void install_dev_dialogs(DevDialogs* dialogs) noexcept;

// DrvFileDialog: the texts come back with their trailing blanks removed and
// cut to their room; a request without a file starts from the last one chosen.
FileDialogAnswer drv_file_dialog(FileDialogRequest request);

// A warning box on the installed dialogs; none installed: nothing is shown.
void drv_warning(const std::string& title, const std::string& text);

struct PickAnswer {
  int result = kDialogCancelled;
  std::string text;
};
// DrvPickFromList: the entries separated by "|".
PickAnswer drv_pick_from_list(std::string_view entries, std::string title, std::string prompt);

}  // namespace brenvik::drivers
