#pragma once
// The window model: every open window, which thread owns it, the frame, the
// attached front end, and the event plumbing of the window loops.
//
// Events go to a thread, and its innermost running loop (its newest window)
// takes them. A window is blocked while a newer modal window of the same
// thread is open or its thread waits on a message box or dialog; windows of
// other threads are not affected. Front ends post user actions through
// post_user_event, which refuses what a user could not have done (a blocked
// window, a control hidden or disabled by itself or by what it lies within,
// a key that is not alerted). The user_* and set_user_* calls are the user's
// edits (text, ticks, selections, tabs, caret, scrolling) and keys, with the
// model's meaning of each (user_key): the Qt front end and the scripted one
// both go through them, so a script does what a user on the screen does.
//
// The system must outlive every thread that uses it.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "runtime/event_queue.h"
#include "runtime/window.h"
#include "runtime/window_frame.h"

namespace brenvik::runtime {

class FrontEnd;

class WindowSystem {
 public:
  WindowSystem();
  ~WindowSystem();
  WindowSystem(const WindowSystem&) = delete;
  WindowSystem& operator=(const WindowSystem&) = delete;

  // One front end at a time; null detaches.
  void attach(std::shared_ptr<FrontEnd> front_end);
  std::shared_ptr<FrontEnd> front_end() const;

  // Opens a window owned by the calling thread. Throws std::invalid_argument
  // for bad controls and std::logic_error for a second frame.
  std::shared_ptr<Window> open_window(WindowSpec spec);
  // Idempotent; the window loop calls it when it ends.
  void close_window(int window);

  // Null once closed.
  std::shared_ptr<Window> window(int window) const;
  // 0 for a window that is not open.
  int window_thread(int window) const;
  // Every open window, oldest first.
  std::vector<int> open_windows() const;
  // The thread's open windows, oldest first; its top window (0: none).
  std::vector<int> windows_of(int thread) const;
  int top_window(int thread) const;
  bool blocked(int window) const;
  // Throws std::out_of_range for a window that is not open. Taking the
  // snapshot re-arms the window's change notice.
  WindowSnapshot snapshot(int window) const;

  Frame& frame() { return frame_; }

  // A program's post to a thread (thread numbers as in threads.h); false
  // when the thread has ended or was never started.
  bool post(int thread, const Event& event);
  // A user's action on a window, refused (false) as described above.
  bool post_user_event(int window, const Event& event);
  // The user's edits of a control, refused (false) on a blocked window or a
  // hidden, disabled (or, for text, read-only) control. The text, tick or
  // selection changes without an event: the front end posts the event that
  // follows (accepted, new selection) itself.
  bool set_user_text(int window, int control, std::string text);
  // Ticks a check box; a radio is chosen (true) within its option group.
  bool set_user_checked(int window, int control, bool checked);
  // Also refused for a selection outside the items (a sheet: its tabs).
  // A list's rows in view follow the highlight.
  bool set_user_selection(int window, int control, int selection);
  // A left click on row `row` (from 1), column `column` (from 1) of a list:
  // the row becomes the selection (a new selection event when it moved),
  // the column is kept as `clicked_column`, and a list that alerts the left
  // button gets the alert-key event. Refused like set_user_selection.
  bool user_list_click(int window, int control, int row, int column);
  // The caret and the selection of an entry, spin or text (control.h).
  bool set_user_cursor(int window, int control, int cursor, int select_end);
  // A list scrolled by the user without moving its highlight; no event.
  // Refused for a paged list, whose rows in view are the program's.
  bool set_user_first_row(int window, int control, int first_row);
  // A keystroke in an entry that reports each one: its text and caret as the
  // key left them, then a new selection event with the key.
  bool user_keystroke(int window, int control, std::string text, int cursor, int key);
  // The user worked the scroll bar of a list: `code` is a scroll event
  // (window_event.h), `thumb` the thumb's place for a drag. A list that is
  // not paged moves its rows in view itself; the event follows either way.
  bool user_scroll(int window, int control, int code, int thumb = 0);
  // The user changed the size of a resizable window: the size is set, and
  // the sized event follows when the window is its thread's to work on now
  // (a window held by a modal one above it just takes the size).
  bool set_user_size(int window, WindowSize size);
  // A key pressed in the window, with the meaning the model gives it; false
  // when it has none here (the front end then lets the key do what it does,
  // as typing into an entry) or the window is not the user's to work on:
  //  - a key that the focused control or the window alerts: an alert-key event;
  //  - Tab and Shift+Tab: the focus to the next or previous control;
  //  - Enter: presses the focused button, accepts the focused list's row,
  //    else presses the default button (not in a text of several lines);
  //  - Escape: presses the Escape button;
  //  - Up, Down, PageUp, PageDown, Home and End on a focused list: moves the
  //    highlight (window_event.h says what a paged list is told); any other
  //    key, when the list asks for keys: an alert-key event of the list.
  bool user_key(int window, int key);
  // The user moved the focus: refused for a control that cannot take it;
  // posts a selected event for the control.
  bool set_user_focus(int window, int control);
  // The clipboard's text as the program sees it (Windows-1252). The front end
  // keeps it in step with the desktop's clipboard: the user's copies come in
  // through set_user_clipboard_text, the program's go out to the front end.
  std::string clipboard_text() const;
  void set_clipboard_text(std::string text);
  void set_user_clipboard_text(std::string text);
  // Sounds the system's alert (a refused keystroke): `sound` 0 the default,
  // else one of the message box icons' sounds (16 stop, 32 question, 48
  // exclamation, 64 asterisk), which a front end may tell apart.
  void beep(int sound = 0);
  // Wakes every loop to look at its timer again (after a fake clock moved).
  void nudge_all();

  // Idle: the thread's loop waits on its queue and nothing is queued.
  bool idle(int thread) const;
  // False when the thread did not become idle within `limit`.
  bool wait_idle(int thread, std::chrono::milliseconds limit) const;
  // Every runtime thread still running is idle in a window loop (a thread
  // that has not opened its window yet, or waits on anything else, is not).
  bool all_idle() const;
  // False when they were not all idle at once within `limit`.
  bool wait_all_idle(std::chrono::milliseconds limit) const;

  // For the window loop, on the window's own thread: the next event for
  // `window`, a timer event when its period passed since `timer_origin_ms`
  // (which it then advances), nullopt when the thread's queue is closed.
  std::optional<Event> next_event(const Window& window, std::int64_t& timer_origin_ms);

  // Marks a running loop of the calling thread for the lifetime of the scope.
  class LoopScope {
   public:
    explicit LoopScope(WindowSystem& system);
    ~LoopScope();
    LoopScope(const LoopScope&) = delete;
    LoopScope& operator=(const LoopScope&) = delete;

   private:
    WindowSystem& system_;
    int thread_;
  };

  // Blocks every window of `thread` for the lifetime of the scope (a
  // message box or other blocking request is up).
  class ThreadBlock {
   public:
    ThreadBlock(WindowSystem& system, int thread);
    ~ThreadBlock();
    ThreadBlock(const ThreadBlock&) = delete;
    ThreadBlock& operator=(const ThreadBlock&) = delete;

   private:
    WindowSystem& system_;
    int thread_;
  };

 private:
  friend class Frame;
  struct ThreadState {
    std::vector<int> windows;  // open, oldest first
    EventQueue* queue = nullptr;
    int loops = 0;
    int blocks = 0;
    bool waiting = false;
    std::condition_variable wake;
  };

  void window_changed(int window);
  void frame_changed();
  void frame_taken() const;
  bool blocked_locked(int window) const;
  // The window, when the user can work on its control now; else null.
  std::shared_ptr<Window> user_target(int window, int control, bool for_text) const;
  bool list_key(int window, const Control& list, int key);
  ThreadState* thread_state_locked(int thread) const;

  mutable std::mutex mutex_;
  mutable std::condition_variable idle_changed_;
  std::shared_ptr<FrontEnd> front_end_;
  std::map<int, std::shared_ptr<Window>> windows_;
  mutable std::map<int, ThreadState> threads_;
  mutable std::set<int> dirty_;  // changed since the front end's last snapshot
  mutable bool frame_dirty_ = false;
  int next_window_ = 1;
  int frame_window_ = 0;  // the open frame window, 0 for none
  std::string clipboard_;
  Frame frame_;
};

}  // namespace brenvik::runtime
