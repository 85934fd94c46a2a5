#pragma once
// The development tools' dialogs as windows of the window model, for a tool
// that runs its work on a procedure thread with a front end attached: the
// pick window (a list of the entries, OK and Cancel), the front end's
// file-open dialog when a plain one is asked for, and otherwise the options
// dialog (the file name with its file button, and the owner and
// driver-string fields when asked for; the window is 19 units shorter for
// each field left out). Each runs its own window loop on the calling thread.
// None changes the working directory.

#include "drivers/base/dev_dialogs.h"
#include "runtime/window_system.h"

namespace brenvik::drivers {

namespace pick_window {
inline constexpr int kPrompt = 1, kList = 2, kOk = 3, kCancel = 4;
}  // namespace pick_window
namespace options_window {
inline constexpr int kFileLabel = 1, kFile = 2, kOwnerLabel = 3, kOwner = 4, kStringLabel = 5, kString = 6, kOk = 7,
                     kCancel = 8, kFileButton = 9, kStringButton = 10;
}  // namespace options_window

class WindowDevDialogs final : public DevDialogs {
 public:
  explicit WindowDevDialogs(runtime::WindowSystem& system) : system_(system) {}
  FileDialogAnswer file_dialog(const FileDialogRequest& request) override;
  void pick(PickList& list) override;
  runtime::WindowSystem* window_system() override { return &system_; }

 private:
  runtime::WindowSystem& system_;
};

}  // namespace brenvik::drivers
