#include "drivers/base/dev_dialogs.h"

#include "runtime/dev_dialog_slot.h"
#include "runtime/message_box.h"

#include <mutex>

namespace brenvik::drivers {
namespace {

DevDialogs* installed_dialogs() { return static_cast<DevDialogs*>(runtime::dev_dialog_slot()); }

std::mutex& last_file_mutex() {
  static std::mutex m;
  return m;
}
std::string& last_file() {
  static std::string name;
  return name;
}

void trim_to(std::string& text, std::size_t room) {
  if (text.size() > room) text.resize(room);
  while (!text.empty() && text.back() == ' ') text.pop_back();
}

}  // namespace

// The slot is the runtime's: every driver library holds its own copy of this
// code, and all of them must see what the tool installed.
DevDialogs* installed_dev_dialogs() noexcept { return installed_dialogs(); }

void install_dev_dialogs(DevDialogs* dialogs) noexcept { runtime::set_dev_dialog_slot(dialogs); }

FileDialogAnswer drv_file_dialog(FileDialogRequest request) {
  DevDialogs* dialogs = installed_dialogs();
  if (dialogs == nullptr) return {};
  if (request.file.empty()) {
    const std::lock_guard lock(last_file_mutex());
    request.file = last_file();
  }
  FileDialogAnswer answer = dialogs->file_dialog(request);
  if (answer.result != 0) return FileDialogAnswer{answer.result, {}, {}, {}};
  trim_to(answer.file, request.file_room);
  trim_to(answer.owner, request.owner_room);
  trim_to(answer.driver_string, 255);
  const std::lock_guard lock(last_file_mutex());
  last_file() = answer.file;
  return answer;
}

void DevDialogs::warning(const std::string& title, const std::string& text) {
  runtime::WindowSystem* system = window_system();
  if (system == nullptr) return;
  runtime::MessageBoxRequest box;
  box.title = title;
  box.text = text;
  box.icon = runtime::MessageIcon::exclamation;
  runtime::message_box(*system, std::move(box));
}

void drv_warning(const std::string& title, const std::string& text) {
  if (DevDialogs* dialogs = installed_dialogs()) dialogs->warning(title, text);
}

PickAnswer drv_pick_from_list(std::string_view entries, std::string title, std::string prompt) {
  PickList list(std::move(title), std::move(prompt), entries);
  if (DevDialogs* dialogs = installed_dialogs()) dialogs->pick(list);
  if (!list.ended()) return {};
  return {list.result(), list.answer()};
}

}  // namespace brenvik::drivers
