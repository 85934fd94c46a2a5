#pragma once
// A front end without a screen: drives the window model as a user would
// (post an event to a window, type into a control), waits until a thread has
// dealt with everything (idle on its queue), reads properties, answers
// message boxes, file dialogs and popup menus from a script, and keeps a
// transcript. The tests and the script driver brvscript both drive the
// program through it.
//
// Message boxes, dialogs and popups are answered at once, on the asking
// thread, from the answers queued before: a message box answer may insist
// on the box's title. What nobody scripted (no answer queued, or a box of
// another title than the next answer's) is reported to the complaint handler
// and answered with the default button (a dialog: cancelled; a popup:
// dismissed), so that the asking thread never hangs.

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "runtime/file_dialog.h"
#include "runtime/message_box.h"
#include "runtime/popup_menu.h"
#include "runtime/window_front_end.h"
#include "runtime/window_system.h"

namespace brenvik::runtime {

class ScriptedFrontEnd : public FrontEnd {
 public:
  // Long enough never to matter on a loaded machine; reaching it is a hang.
  static constexpr std::chrono::milliseconds kIdleLimit{20'000};

  // Makes one and attaches it to `system`.
  static std::shared_ptr<ScriptedFrontEnd> attach_to(WindowSystem& system);

  // What went against the script (see above), as a sentence; by default
  // nothing is done with it.
  void on_complaint(std::function<void(const std::string&)> complaint);

  // --- the script -------------------------------------------------------
  // The next message box must have this title (empty: any title); it is
  // answered with `button`.
  void answer_message_box(std::string title, unsigned button);
  std::size_t unanswered_script() const;
  // An answer of a button the box does not offer: passed on as it is (the
  // model then fails the asking thread), or, once this is set, complained
  // of and replaced by the default button.
  void default_for_unoffered(bool on) { default_for_unoffered_ = on; }
  // The next folder or file dialog (of that kind; a file answer serves
  // either file kind) is answered with `path`, or cancelled for nullopt.
  void answer_folder_dialog(std::optional<std::string> path);
  void answer_file_dialog(std::optional<std::string> path);
  std::size_t unanswered_dialogs() const;
  // The next popup menu is answered with item `choice` (from 1; 0 dismisses it).
  void answer_popup_menu(int choice);
  std::vector<PopupMenuRequest> popup_menus() const;

  // --- acting as the user -----------------------------------------------
  bool post(int window, const Event& event);
  bool accept(int window, int control);
  bool request_close(int window);
  // Types the text into the control and completes the entry (accepted).
  // Wait for the thread before typing again: the text is the screen's, and
  // the next typing replaces it.
  bool type(int window, int control, const std::string& text);
  // Lets every window loop look at its timer again (after a clock moved).
  void nudge() { system_.nudge_all(); }

  // --- waiting and reading ----------------------------------------------
  // Complains when the thread does not become idle.
  bool wait_idle(int thread);
  // The thread's top window once it is idle; 0 (and a complaint) when none.
  int window_of(int thread);
  WindowSnapshot window(int id) { return system_.snapshot(id); }
  Control control(int window, int control) { return system_.window(window)->control(control); }

  std::vector<std::string> transcript() const;
  // Change notices for a window since it opened.
  int change_notices(int window) const;
  int frame_notices() const;
  // The requests shown, in order.
  std::vector<MessageBoxRequest> message_boxes() const;
  std::vector<FileDialogRequest> file_dialogs() const;
  // The help asked for, in order; `observer` is called with each, on the
  // asking thread.
  std::vector<HelpRequest> help_requests() const;
  void on_help(std::function<void(const HelpRequest&)> observer);
  // Called inside show_message_box, on the asking thread, before it answers.
  void on_message_box(std::function<void(const MessageBoxRequest&)> probe);
  // Called with each box and the button it is answered with.
  void on_message_answered(std::function<void(const MessageBoxRequest&, unsigned)> observer);

  // --- FrontEnd ---------------------------------------------------------
  void window_opened(int window) override;
  void window_changed(int window) override;
  void window_closed(int window) override;
  void frame_changed() override;
  void show_message_box(const MessageBoxRequest& request, std::promise<unsigned> answer) override;
  void show_file_dialog(const FileDialogRequest& request,
                        std::promise<std::optional<std::string>> answer) override;
  void show_popup_menu(const PopupMenuRequest& request, std::promise<int> answer) override;
  void show_help(const HelpRequest& request) override;
  void clipboard_changed(const std::string& text) override { note("clipboard " + text); }
  void beep(int sound) override { note("beep " + std::to_string(sound)); }
  report::PrintFrontEnd* printing() override;

  // Previews, print jobs and printer dialogs go to `printing` (e.g. a
  // report::ScriptedPrinting); none: the front end offers no printing.
  void set_printing(std::shared_ptr<report::PrintFrontEnd> printing);

 protected:
  explicit ScriptedFrontEnd(WindowSystem& system) : system_(system) {}

  void complain(const std::string& what) const;
  void note(std::string line);

  WindowSystem& system_;

 private:
  struct Answer {
    std::string title;
    unsigned button;
  };
  struct DialogAnswer {
    bool folder;
    std::optional<std::string> path;
  };

  mutable std::mutex mutex_;
  std::atomic<bool> default_for_unoffered_{false};
  std::function<void(const std::string&)> complaint_;
  std::deque<Answer> script_;
  std::deque<DialogAnswer> dialogs_;
  std::vector<std::string> transcript_;
  std::map<int, int> notices_;
  int frame_notices_ = 0;
  std::vector<MessageBoxRequest> shown_;
  std::vector<FileDialogRequest> dialogs_shown_;
  std::deque<int> popup_answers_;
  std::vector<PopupMenuRequest> popups_shown_;
  std::vector<HelpRequest> help_shown_;
  std::function<void(const HelpRequest&)> help_observer_;
  std::function<void(const MessageBoxRequest&)> probe_;
  std::function<void(const MessageBoxRequest&, unsigned)> answered_;
  std::shared_ptr<report::PrintFrontEnd> printing_;
};

}  // namespace brenvik::runtime
