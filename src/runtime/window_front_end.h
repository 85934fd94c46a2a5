#pragma once
// What a front end (the Qt one, or the scripted one of tests and brvscript) is told by
// the window model. The calls come on the thread that made the change, with
// no lock of the model held; a front end must not block in them (queue the
// work to its own thread), except that it may read snapshots at once.
// Changes are coalesced: after window_changed(id) no further call comes for
// that window until the front end has taken its snapshot; likewise for the
// frame.

#include <future>
#include <optional>
#include <string>

#include "runtime/file_dialog.h"
#include "runtime/help_request.h"
#include "runtime/message_box.h"
#include "runtime/popup_menu.h"

namespace brenvik::runtime {

namespace report {
class PrintFrontEnd;
}

class FrontEnd {
 public:
  virtual ~FrontEnd() = default;
  virtual void window_opened(int window) = 0;
  virtual void window_changed(int window) = 0;
  virtual void window_closed(int window) = 0;
  virtual void frame_changed() = 0;
  // The answer (one of request.buttons) is set on `answer`, from any thread.
  virtual void show_message_box(const MessageBoxRequest& request,
                                std::promise<unsigned> answer) = 0;
  // The path chosen, or nullopt for cancelled, is set on `answer`. A front
  // end that offers no dialogs answers cancelled.
  virtual void show_file_dialog(const FileDialogRequest& request,
                                std::promise<std::optional<std::string>> answer) {
    (void)request;
    answer.set_value(std::nullopt);
  }
  // The item chosen (from 1), or 0 for dismissed, is set on `answer`.
  virtual void show_popup_menu(const PopupMenuRequest& request, std::promise<int> answer) {
    (void)request;
    answer.set_value(0);
  }
  // Shows help (help_request.h); the front end answers nothing.
  virtual void show_help(const HelpRequest& request) { (void)request; }
  // The program put this text on the clipboard.
  virtual void clipboard_changed(const std::string& text) { (void)text; }
  // The system's alert sound (WindowSystem::beep).
  virtual void beep(int sound) { (void)sound; }
  // Previews, print jobs and the printer dialog (runtime/report/print_requests.h);
  // none: the front end offers no printing.
  virtual report::PrintFrontEnd* printing() { return nullptr; }
};

}  // namespace brenvik::runtime
