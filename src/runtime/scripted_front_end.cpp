/*
 * Stands in for a person at the screen: callers queue answers and act on windows, and the
 * program's own requests are met from those queues. Input goes through `post` to the window
 * system, while requests come back through the `show_` methods on whichever thread asks. Both
 * sides meet in state guarded by one non-recursive mutex, so handlers are copied under the lock
 * and called after it is released. Answers must be queued before the request they serve, and a
 * test normally waits for a thread to be idle before reading what it did.
 */
#include "runtime/scripted_front_end.h"

#include "runtime/threads.h"

#include <utility>

#include "runtime/window_event.h"

namespace brenvik::runtime {

std::shared_ptr<ScriptedFrontEnd> ScriptedFrontEnd::attach_to(WindowSystem& system) {
  // Plain `new`, because the constructor is protected and std::make_shared could not reach it.
  auto front_end = std::shared_ptr<ScriptedFrontEnd>(new ScriptedFrontEnd(system));
  system.attach(front_end);
  return front_end;
}

void ScriptedFrontEnd::on_complaint(std::function<void(const std::string&)> complaint) {
  std::lock_guard lock(mutex_);
  complaint_ = std::move(complaint);
}

void ScriptedFrontEnd::complain(const std::string& what) const {
  // The handler runs on a copy, outside the lock, so it may itself call methods such as
  // `transcript()`; with the mutex held that would deadlock.
  std::function<void(const std::string&)> complaint;
  {
    std::lock_guard lock(mutex_);
    complaint = complaint_;
  }
  if (complaint) complaint(what);
}

void ScriptedFrontEnd::note(std::string line) {
  std::lock_guard lock(mutex_);
  transcript_.push_back(std::move(line));
}

void ScriptedFrontEnd::answer_message_box(std::string title, unsigned button) {
  std::lock_guard lock(mutex_);
  script_.push_back({std::move(title), button});
}

// Also counts an answer held back because its title did not match, so a nonzero result at the end
// of a run shows that the script and the program parted ways.
std::size_t ScriptedFrontEnd::unanswered_script() const {
  std::lock_guard lock(mutex_);
  return script_.size();
}

void ScriptedFrontEnd::answer_folder_dialog(std::optional<std::string> path) {
  std::lock_guard lock(mutex_);
  // Folder and file answers share one queue, told apart by this flag, so they must be queued in
  // the order the dialogs will appear.
  dialogs_.push_back({true, std::move(path)});
}

void ScriptedFrontEnd::answer_file_dialog(std::optional<std::string> path) {
  std::lock_guard lock(mutex_);
  dialogs_.push_back({false, std::move(path)});
}

std::size_t ScriptedFrontEnd::unanswered_dialogs() const {
  std::lock_guard lock(mutex_);
  return dialogs_.size();
}

bool ScriptedFrontEnd::post(int window, const Event& event) {
  // Noted first, so that the transcript keeps cause before effect.
  const std::string what = "post " + std::to_string(event.code) + "/" +
                           std::to_string(event.control) + " to window " + std::to_string(window);
  note(what);
  const bool taken = system_.post_user_event(window, event);
  // A refused post leaves two lines in the transcript: the attempt and the refusal.
  if (!taken) note(what + " refused");
  return taken;
}

bool ScriptedFrontEnd::accept(int window, int control) {
  return post(window, Event{window_event::kAccepted, control, 0});
}

bool ScriptedFrontEnd::request_close(int window) {
  return post(window, Event{window_event::kCloseRequest, 0, 0});
}

bool ScriptedFrontEnd::type(int window, int control, const std::string& text) {
  // The text has to be in place before the accept event is posted, since the thread may handle
  // that event at once. If the text is refused, no event is posted.
  if (!system_.set_user_text(window, control, text)) {
    note("type into " + std::to_string(control) + " of window " + std::to_string(window) + " refused");
    return false;
  }
  return accept(window, control);
}

bool ScriptedFrontEnd::wait_idle(int thread) {
  // A thread that ended meanwhile has nothing left to do: no need to wait
  // out the limit for it.
  constexpr std::chrono::milliseconds kLook{10};
  const auto give_up = std::chrono::steady_clock::now() + kIdleLimit;
  for (;;) {
    // Waiting in short looks lets the loop notice a thread that ends without ever reporting idle.
    // The deadline is tested after a look, so at least one is always made.
    if (system_.wait_idle(thread, kLook) || thread_ended(thread)) return true;
    if (std::chrono::steady_clock::now() >= give_up) break;
  }
  complain("thread " + std::to_string(thread) + " never became idle");
  return false;
}

int ScriptedFrontEnd::window_of(int thread) {
  // A result of 0 covers both a timeout and a thread without a window; each path makes one
  // complaint, and its text tells them apart.
  if (!wait_idle(thread)) return 0;
  const int window = system_.top_window(thread);
  if (window == 0) complain("thread " + std::to_string(thread) + " has no window");
  return window;
}

std::vector<std::string> ScriptedFrontEnd::transcript() const {
  std::lock_guard lock(mutex_);
  return transcript_;
}

int ScriptedFrontEnd::change_notices(int window) const {
  std::lock_guard lock(mutex_);
  // Looks up without inserting, so asking about a window that never changed gives 0 and adds no
  // entry.
  auto it = notices_.find(window);
  return it == notices_.end() ? 0 : it->second;
}

int ScriptedFrontEnd::frame_notices() const {
  std::lock_guard lock(mutex_);
  return frame_notices_;
}

std::vector<MessageBoxRequest> ScriptedFrontEnd::message_boxes() const {
  std::lock_guard lock(mutex_);
  return shown_;
}

std::vector<FileDialogRequest> ScriptedFrontEnd::file_dialogs() const {
  std::lock_guard lock(mutex_);
  return dialogs_shown_;
}

std::vector<HelpRequest> ScriptedFrontEnd::help_requests() const {
  std::lock_guard lock(mutex_);
  return help_shown_;
}

void ScriptedFrontEnd::on_help(std::function<void(const HelpRequest&)> observer) {
  std::lock_guard lock(mutex_);
  help_observer_ = std::move(observer);
}

void ScriptedFrontEnd::show_help(const HelpRequest& request) {
  std::function<void(const HelpRequest&)> observer;
  {
    std::lock_guard lock(mutex_);
    // Recorded before the observer is called, so an observer that reads `help_requests()` already
    // finds this one.
    help_shown_.push_back(request);
    observer = help_observer_;
  }
  // `note` takes the mutex itself, so it must stay outside the block above.
  note("help " + (request.kind == HelpKind::page ? request.page : std::string("other")));
  if (observer) observer(request);
}

void ScriptedFrontEnd::on_message_box(std::function<void(const MessageBoxRequest&)> probe) {
  std::lock_guard lock(mutex_);
  probe_ = std::move(probe);
}

void ScriptedFrontEnd::on_message_answered(
    std::function<void(const MessageBoxRequest&, unsigned)> observer) {
  std::lock_guard lock(mutex_);
  answered_ = std::move(observer);
}

void ScriptedFrontEnd::window_opened(int window) { note("opened window " + std::to_string(window)); }

void ScriptedFrontEnd::window_changed(int window) {
  std::lock_guard lock(mutex_);
  // The first notice for a window creates its count at zero and raises it to 1. Changes are only
  // counted, not written to the transcript.
  ++notices_[window];
}

void ScriptedFrontEnd::window_closed(int window) { note("closed window " + std::to_string(window)); }

void ScriptedFrontEnd::frame_changed() {
  std::lock_guard lock(mutex_);
  ++frame_notices_;
}

void ScriptedFrontEnd::show_message_box(const MessageBoxRequest& request,
                                        std::promise<unsigned> answer) {
  std::function<void(const MessageBoxRequest&)> probe;
  std::function<void(const MessageBoxRequest&, unsigned)> answered;
  unsigned button = request.default_button;
  bool expected = false;
  {
    std::lock_guard lock(mutex_);
    shown_.push_back(request);
    probe = probe_;
    answered = answered_;
    
    // Only the front answer is considered, and a mismatch leaves it queued. With answers for
    // "Save" then "Quit", a box titled "Error" gets its default button, and "Save" still waits for
    // the next box.
    if (!script_.empty() && (script_.front().title.empty() || script_.front().title == request.title)) {
      button = script_.front().button;
      script_.pop_front();
      expected = true;
    }
  }
  if (!expected) complain("unexpected message box \"" + request.title + "\": " + request.text);
  // Buttons are bits: an offer of 3 (1 and 2) with an answer of 4 gives 4 & 3 = 0, so 4 is not
  // offered. An answer of 0 never counts as offered.
  if ((button & request.buttons) == 0 && default_for_unoffered_) {
    complain("message box \"" + request.title + "\" has no button " + std::to_string(button));
    button = request.default_button;
  }
  if (probe) probe(request);
  note("message box \"" + request.title + "\" answered " + std::to_string(button));
  if (answered) answered(request, button);
  // Fulfilled last, so whoever waits on the answer finds the transcript line written and both
  // callbacks finished.
  answer.set_value(button);
}

void ScriptedFrontEnd::show_file_dialog(const FileDialogRequest& request,
                                        std::promise<std::optional<std::string>> answer) {
  const bool folder = request.kind == FileDialogKind::folder;
  std::optional<std::string> path;
  bool expected = false;
  {
    std::lock_guard lock(mutex_);
    dialogs_shown_.push_back(request);
    // Every kind other than folder counts as file here. A front answer of the wrong kind stays
    // queued and blocks those behind it.
    if (!dialogs_.empty() && dialogs_.front().folder == folder) {
      path = dialogs_.front().path;
      dialogs_.pop_front();
      // Kept apart from `path`, because a scripted cancel also leaves `path` empty but must not
      // raise a complaint.
      expected = true;
    }
  }
  if (!expected) {
    complain(std::string("unexpected ") + (folder ? "folder" : "file") + " dialog \"" +
             request.title + "\"");
  }
  note(std::string(folder ? "folder" : "file") + " dialog \"" + request.title + "\" answered " +
       (path ? *path : "cancelled"));
  answer.set_value(path);
}


void ScriptedFrontEnd::answer_popup_menu(int choice) {
  std::lock_guard lock(mutex_);
  popup_answers_.push_back(choice);
}

std::vector<PopupMenuRequest> ScriptedFrontEnd::popup_menus() const {
  std::lock_guard lock(mutex_);
  return popups_shown_;
}

void ScriptedFrontEnd::show_popup_menu(const PopupMenuRequest& request, std::promise<int> answer) {
  int choice = 0;
  bool expected = false;
  {
    std::lock_guard lock(mutex_);
    popups_shown_.push_back(request);
    // Popup answers carry no title or kind to match, so they are used strictly in the order
    // queued.
    if (!popup_answers_.empty()) {
      choice = popup_answers_.front();
      popup_answers_.pop_front();
      expected = true;
    }
  }
  if (!expected) complain("unexpected popup menu of " + std::to_string(request.items.size()) + " items");
  note("popup menu answered " + std::to_string(choice));
  answer.set_value(choice);
}

}  // namespace brenvik::runtime

namespace brenvik::runtime {

// Returns a borrowed pointer, null when no printing was set. This object's share keeps the target
// alive only until `set_printing` replaces it.
report::PrintFrontEnd* ScriptedFrontEnd::printing() {
  std::lock_guard lock(mutex_);
  return printing_.get();
}

void ScriptedFrontEnd::set_printing(std::shared_ptr<report::PrintFrontEnd> printing) {
  std::lock_guard lock(mutex_);
  printing_ = std::move(printing);
}

}  // namespace brenvik::runtime
