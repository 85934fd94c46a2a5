/*
 * Keeps the open windows and, for each thread, its window list, event queue and counts of loops
 * and blocks, all under mutex_. Front end calls named for the user check that the window and
 * control can take the action, change the Window, and where the program must hear of it post an
 * event to the owning thread. Window loops fetch those events with next_event while a LoopScope is
 * alive. Changes travel the other way through window_changed and frame_changed, which send one
 * notice until a snapshot is taken. Front end methods are called after mutex_ is released, because
 * they may read snapshots at once.
 */
#include "runtime/window_system.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "platform/clock.h"
#include "runtime/key_codes.h"
#include "runtime/thread_context.h"
#include "runtime/threads.h"
#include "runtime/window_event.h"
#include "runtime/window_front_end.h"

namespace brenvik::runtime {
namespace {

// A loop also looks at its queue this often, for events posted with
// runtime::post directly (which cannot wake it) and for its timer.
constexpr std::chrono::milliseconds kLoopPoll{50};

}  // namespace

// The frame's constructor only stores the reference, so it may be given a system that is still
// being built.
WindowSystem::WindowSystem() : frame_(*this) {}
WindowSystem::~WindowSystem() = default;

// Windows already open are not announced to the new front end; it can list them with open_windows.
void WindowSystem::attach(std::shared_ptr<FrontEnd> front_end) {
  std::lock_guard lock(mutex_);
  front_end_ = std::move(front_end);
  // A new front end has seen nothing yet: the first change must reach it.
  dirty_.clear();
  frame_dirty_ = false;
}

std::shared_ptr<FrontEnd> WindowSystem::front_end() const {
  std::lock_guard lock(mutex_);
  return front_end_;
}

WindowSystem::ThreadState* WindowSystem::thread_state_locked(int thread) const {
  auto it = threads_.find(thread);
  return it == threads_.end() ? nullptr : &it->second;
}

std::shared_ptr<Window> WindowSystem::open_window(WindowSpec spec) {
  const int thread = current_thread();
  const WindowKind kind = spec.kind;
  std::shared_ptr<Window> window;
  std::shared_ptr<FrontEnd> front_end;
  std::vector<int> now_blocked;
  {
    std::lock_guard lock(mutex_);
    if (kind == WindowKind::frame && frame_window_ != 0) {
      throw std::logic_error("open_window: the frame is open already");
    }
    const int id = next_window_;
    // A spec that the Window constructor rejects throws from here, before anything is registered,
    // so the id stays free for the next window.
    window = std::make_shared<Window>(id, thread, std::move(spec),
                                      [this](int changed) { window_changed(changed); });
    ++next_window_;  // only once the controls were accepted
    if (kind == WindowKind::frame) frame_window_ = id;
    windows_.emplace(id, window);
    std::vector<int>& own = threads_[thread].windows;
    // Copied before the new id is added: these are the windows that now lie below a modal one.
    // Their blocked flag is worked out in snapshot, so they need a notice to be read again.
    if (window->modal()) now_blocked = own;
    own.push_back(id);
    front_end = front_end_;
  }
  for (int other : now_blocked) window_changed(other);
  if (kind == WindowKind::frame) frame_.frame_opened(window->id(), thread);
  if (kind == WindowKind::child) frame_.child_opened(window->id(), thread);
  if (front_end != nullptr) front_end->window_opened(window->id());
  return window;
}

// An id that is not open is ignored, so closing twice does no harm. The Window object itself lives
// on while a loop or another caller still holds its shared_ptr.
void WindowSystem::close_window(int id) {
  std::shared_ptr<FrontEnd> front_end;
  std::vector<int> now_unblocked;
  {
    std::lock_guard lock(mutex_);
    auto it = windows_.find(id);
    if (it == windows_.end()) return;
    // Thread and modality are read before the erase, which invalidates the iterator and may
    // destroy the window.
    const int thread = it->second->thread();
    const bool modal = it->second->modal();
    if (id == frame_window_) frame_window_ = 0;
    windows_.erase(it);
    dirty_.erase(id);
    if (ThreadState* ts = thread_state_locked(thread)) {
      std::erase(ts->windows, id);
      if (modal) now_unblocked = ts->windows;
      // A thread's state goes only when no window, loop or block uses it; LoopScope and
      // ThreadBlock make the same test, so whichever ends last removes it.
      if (ts->windows.empty() && ts->loops == 0 && ts->blocks == 0) threads_.erase(thread);
    }
    front_end = front_end_;
  }
  for (int other : now_unblocked) window_changed(other);
  frame_.window_closed(id);
  if (front_end != nullptr) front_end->window_closed(id);
  idle_changed_.notify_all();
}

std::shared_ptr<Window> WindowSystem::window(int id) const {
  std::lock_guard lock(mutex_);
  auto it = windows_.find(id);
  return it == windows_.end() ? nullptr : it->second;
}

int WindowSystem::window_thread(int id) const {
  std::lock_guard lock(mutex_);
  auto it = windows_.find(id);
  return it == windows_.end() ? 0 : it->second->thread();
}

std::vector<int> WindowSystem::open_windows() const {
  std::lock_guard lock(mutex_);
  std::vector<int> ids;
  for (const auto& [id, w] : windows_) ids.push_back(id);
  return ids;
}

std::vector<int> WindowSystem::windows_of(int thread) const {
  std::lock_guard lock(mutex_);
  const ThreadState* ts = thread_state_locked(thread);
  return ts == nullptr ? std::vector<int>{} : ts->windows;
}

int WindowSystem::top_window(int thread) const {
  std::lock_guard lock(mutex_);
  const ThreadState* ts = thread_state_locked(thread);
  return ts == nullptr || ts->windows.empty() ? 0 : ts->windows.back();
}

// The caller holds mutex_. A ThreadBlock blocks all windows of the thread; otherwise a window is
// blocked by a modal one opened after it. With 4, 6, 9 open in that order and 6 modal, only 4 is
// blocked: 9 came later and stays usable.
bool WindowSystem::blocked_locked(int id) const {
  auto it = windows_.find(id);
  if (it == windows_.end()) return false;
  const ThreadState* ts = thread_state_locked(it->second->thread());
  if (ts == nullptr) return false;
  if (ts->blocks > 0) return true;
  auto at = std::find(ts->windows.begin(), ts->windows.end(), id);
  for (auto later = at == ts->windows.end() ? at : at + 1; later != ts->windows.end(); ++later) {
    auto w = windows_.find(*later);
    if (w != windows_.end() && w->second->modal()) return true;
  }
  return false;
}

bool WindowSystem::blocked(int id) const {
  std::lock_guard lock(mutex_);
  return blocked_locked(id);
}

WindowSnapshot WindowSystem::snapshot(int id) const {
  std::shared_ptr<Window> w;
  bool is_blocked = false;
  {
    std::lock_guard lock(mutex_);
    auto it = windows_.find(id);
    if (it == windows_.end()) throw std::out_of_range("no open window " + std::to_string(id));
    w = it->second;
    // Read under the same lock that clears the mark, so a modal window opened after this point
    // sends a new notice and the flag is corrected by the next snapshot.
    is_blocked = blocked_locked(id);
    dirty_.erase(id);  // before reading: a change made meanwhile notifies again
  }
  WindowSnapshot s = w->snapshot();
  s.blocked = is_blocked;
  return s;
}

void WindowSystem::window_changed(int id) {
  std::shared_ptr<FrontEnd> front_end;
  {
    std::lock_guard lock(mutex_);
    // A closed window is turned away before the insert, so no mark is left behind for its id. The
    // insert fails while an earlier notice still waits for its snapshot, and that notice covers
    // this change too.
    if (windows_.count(id) == 0 || !dirty_.insert(id).second) return;
    front_end = front_end_;
  }
  if (front_end != nullptr) front_end->window_changed(id);
}

void WindowSystem::frame_changed() {
  std::shared_ptr<FrontEnd> front_end;
  {
    std::lock_guard lock(mutex_);
    if (frame_dirty_) return;
    frame_dirty_ = true;
    front_end = front_end_;
  }
  if (front_end != nullptr) front_end->frame_changed();
}

void WindowSystem::frame_taken() const {
  std::lock_guard lock(mutex_);
  frame_dirty_ = false;
}

bool WindowSystem::post(int thread, const Event& event) {
  std::lock_guard lock(mutex_);
  // Posting under the lock: a waiting loop cannot miss it between its look
  // at the queue and its wait.
  if (!runtime::post(thread, event)) return false;
  if (ThreadState* ts = thread_state_locked(thread)) {
    // The loop signals idle_changed_ only when waiting goes from false to true, so clearing it
    // here makes the loop announce itself again once the event is dealt with.
    ts->waiting = false;
    ts->wake.notify_all();
  }
  return true;
}

bool WindowSystem::post_user_event(int id, const Event& event) {
  std::shared_ptr<Window> w;
  {
    std::lock_guard lock(mutex_);
    auto it = windows_.find(id);
    if (it == windows_.end() || blocked_locked(id)) return false;
    const ThreadState* ts = thread_state_locked(it->second->thread());
    // Only the last opened window of a thread takes user events, even when the window above it is
    // not modal.
    if (ts == nullptr || ts->windows.empty() || ts->windows.back() != id) return false;
    w = it->second;
  }
  if (window_event::is_field_event(event.code)) {
    if (!w->has_control(event.control)) return false;
    const Control c = w->control(event.control);
    if (!w->shown(c.number) || !w->enabled(c.number)) return false;
    if ((event.code == window_event::kMouseIn || event.code == window_event::kMouseOut) &&
        c.kind != ControlKind::region) {
      return false;
    }
    if (window_event::is_scroll_event(event.code) && c.kind != ControlKind::list) return false;
  } else if (event.code == window_event::kAlertKey) {
    const int key = static_cast<int>(event.data);
    bool alerted = w->alerted(key);
    if (event.control != 0) {
      if (!w->has_control(event.control)) return false;
      const Control c = w->control(event.control);
      if (!w->shown(c.number) || !w->enabled(c.number)) return false;
      // Three ways to be alerted: the window's own keys, the control's keys, or a list with
      // key_events set, which takes whatever key comes. With control 0 only the window's keys
      // count.
      alerted = alerted || c.alert_keys.count(key) != 0 || (c.kind == ControlKind::list && c.key_events);
    }
    if (!alerted) return false;
  } else if (event.code != window_event::kCloseRequest) {
    return false;  // opening, closing for good and timers are the model's own
  }
  return post(w->thread(), event);
}

// The shared gate of the user calls: null unless the window is open and not blocked and the
// control exists, is shown and is enabled. for_text also turns away read-only controls. Unlike
// post_user_event it does not ask for the top window.
std::shared_ptr<Window> WindowSystem::user_target(int id, int control, bool for_text) const {
  std::shared_ptr<Window> w = window(id);
  if (w == nullptr || blocked(id) || !w->has_control(control)) return nullptr;
  const Control c = w->control(control);
  if (!w->shown(control) || !w->enabled(control) || (for_text && c.read_only)) return nullptr;
  return w;
}

bool WindowSystem::set_user_text(int id, int control, std::string text) {
  std::shared_ptr<Window> w = user_target(id, control, true);
  if (w == nullptr) return false;
  w->set_text(control, std::move(text));
  return true;
}

bool WindowSystem::set_user_checked(int id, int control, bool checked) {
  std::shared_ptr<Window> w = user_target(id, control, false);
  if (w == nullptr) return false;
  const ControlKind kind = w->control(control).kind;
  if (kind == ControlKind::radio && checked) {
    w->choose_radio(control);
  } else if (kind == ControlKind::check) {
    w->set_checked(control, checked);
  } else {
    return false;  // a radio is never cleared by itself
  }
  return true;
}

bool WindowSystem::set_user_selection(int id, int control, int selection) {
  std::shared_ptr<Window> w = user_target(id, control, false);
  if (w == nullptr) return false;
  const Control c = w->control(control);
  if (c.kind == ControlKind::sheet) {
    // Tabs count from 1 and a sheet cannot be left without one, so 0 is refused here, while a list
    // or combo takes 0 for no selection.
    if (selection < 1 || selection > tab_count(w->snapshot().controls, control)) return false;
    w->select_tab(control, selection);
    return true;
  }
  if (c.kind != ControlKind::list && c.kind != ControlKind::combo) return false;
  if (selection < 0 || selection > static_cast<int>(c.items.size())) return false;
  w->change_control(control, [&](Control& list) {
    list.selection = selection;
    // A combo has no view to move, and clearing a list's selection leaves its view where it is.
    if (list.kind != ControlKind::list || selection == 0) return;
    const int rows = list_visible_rows(list);
    const int top = std::max(list.first_row, 1);
    if (selection < top) list.first_row = selection;
    // Scrolls just far enough to show the row. With 5 rows in view from row 3, rows 3 to 7 show:
    // choosing 9 makes the first row 9 - 5 + 1 = 5, choosing 2 makes it 2, and choosing 6 moves
    // nothing.
    if (selection >= top + rows) list.first_row = selection - rows + 1;
  });
  return true;
}

bool WindowSystem::user_list_click(int id, int control, int row, int column) {
  std::shared_ptr<Window> w = user_target(id, control, false);
  if (w == nullptr) return false;
  const Control before = w->control(control);
  if (before.kind != ControlKind::list || row < 1 || column < 1) return false;
  // A click on the row already selected sends no new selection event, but still records the column
  // and can still raise the alert key below. The row is checked against the items by
  // set_user_selection.
  if (before.selection != row) {
    if (!set_user_selection(id, control, row)) return false;
    post_user_event(id, Event{window_event::kNewSelection, control, key::kMouseLeft});
  }
  w->change_control(control, [&](Control& list) { list.clicked_column = column; });
  if (before.alert_keys.count(key::kMouseLeft) == 0) return true;
  return post_user_event(id, Event{window_event::kAlertKey, control, key::kMouseLeft});
}

bool WindowSystem::set_user_cursor(int id, int control, int cursor, int select_end) {
  std::shared_ptr<Window> w = user_target(id, control, false);
  if (w == nullptr) return false;
  const Control c = w->control(control);
  const int length = static_cast<int>(c.text.size());
  if (c.kind != ControlKind::entry && c.kind != ControlKind::spin && c.kind != ControlKind::text) {
    return false;
  }
  // The caret may stand one past the last character, the selection may not: a text of length 5
  // takes carets 0 to 6 and selection ends 0 to 5. Read-only controls are let through, as nothing
  // in the text changes.
  if (cursor < 0 || cursor > length + 1 || select_end < 0 || select_end > length) return false;
  w->set_cursor(control, cursor, select_end);
  return true;
}

bool WindowSystem::set_user_first_row(int id, int control, int first_row) {
  std::shared_ptr<Window> w = user_target(id, control, false);
  if (w == nullptr) return false;
  const Control c = w->control(control);
  if (c.kind != ControlKind::list || c.paged) return false;
  // An empty list accepts only 0, any other list 1 up to its number of rows. No event follows, in
  // contrast to user_scroll.
  if (first_row < (c.items.empty() ? 0 : 1) || first_row > static_cast<int>(c.items.size())) return false;
  w->set_first_row(control, first_row);
  return true;
}

bool WindowSystem::set_user_size(int id, WindowSize size) {
  std::shared_ptr<Window> w = window(id);
  if (w == nullptr || !w->resizable() || size.width <= 0 || size.height <= 0) return false;
  // An unchanged size counts as done but sends no event, so a front end that reports the same size
  // again does not keep the program busy.
  if (w->size() == size) return true;
  w->set_size(size);
  // The new size is kept even when the window cannot take events now; only the event is left out.
  if (blocked(id) || top_window(w->thread()) != id) return true;
  // Posted directly because post_user_event refuses kSized; the line above has made its blocked
  // and top window checks.
  return post(w->thread(), Event{window_event::kSized, 0, 0});
}

bool WindowSystem::user_keystroke(int id, int control, std::string text, int cursor, int key) {
  std::shared_ptr<Window> w = user_target(id, control, true);
  if (w == nullptr || !w->control(control).key_events) return false;
  // Measured before the lambda below moves the text away.
  const int length = static_cast<int>(text.size());
  if (cursor < 0 || cursor > length + 1) return false;
  // Text and caret are set before the event is posted, so the handler finds them as they were
  // after this key.
  w->change_control(control, [&](Control& c) {
    c.text = std::move(text);
    c.cursor = cursor;
    c.select_end = 0;
  });
  return post_user_event(id, Event{window_event::kNewSelection, control, key});
}

bool WindowSystem::user_scroll(int id, int control, int code, int thumb) {
  std::shared_ptr<Window> w = user_target(id, control, false);
  if (w == nullptr || !window_event::is_scroll_event(code) || thumb < 0 || thumb > 100) return false;
  const Control c = w->control(control);
  if (c.kind != ControlKind::list) return false;
  // A paged list holds only part of its rows, so its view is left alone and the event asks the
  // program to act. Other lists move here and the program is told as well.
  if (!c.paged && !c.items.empty()) {
    const int rows = static_cast<int>(c.items.size());
    const int in_view = list_visible_rows(c);
    // The highest first row that still fills the view: 16 for 20 rows with 5 in view, and 1 when
    // all rows fit. The clamp below holds each movement to it, so a page down from 14 stops at 16
    // and not 19.
    const int last_top = std::max(1, rows - in_view + 1);
    int top = std::max(c.first_row, 1);
    switch (code) {
      case window_event::kScrollUp: top -= 1; break;
      case window_event::kScrollDown: top += 1; break;
      case window_event::kPageUp: top -= in_view; break;
      case window_event::kPageDown: top += in_view; break;
      case window_event::kScrollTop: top = 1; break;
      case window_event::kScrollBottom: top = last_top; break;
      // Spreads 0 to 100 over the first rows 1 to last_top. With last_top 16, thumb 50 gives 1 +
      // 15 * 50 / 100 = 8; multiplying first keeps the integer division from dropping everything
      // below 100 to 0.
      default: top = 1 + (last_top - 1) * thumb / 100; break;
    }
    w->set_first_row(control, std::clamp(top, 1, last_top));
  }
  return post_user_event(id, Event{code, control, code == window_event::kScrollDrag ? thumb : 0});
}

bool WindowSystem::set_user_focus(int id, int control) {
  std::shared_ptr<Window> w = user_target(id, control, false);
  // The focus moves before the event is posted, so a handler of kSelected already sees it on this
  // control.
  if (w == nullptr || !w->set_focus(control)) return false;
  return post_user_event(id, Event{window_event::kSelected, control, 0});
}

std::string WindowSystem::clipboard_text() const {
  std::lock_guard lock(mutex_);
  return clipboard_;
}

void WindowSystem::set_clipboard_text(std::string text) {
  std::shared_ptr<FrontEnd> front_end;
  {
    std::lock_guard lock(mutex_);
    // Setting the same text again sends no notice. The text is copied, not moved, in the next line
    // because the front end still gets it after the unlock.
    if (clipboard_ == text) return;
    clipboard_ = text;
    front_end = front_end_;
  }
  if (front_end != nullptr) front_end->clipboard_changed(text);
}

// The front end is the source of this text, so it is not told about it.
void WindowSystem::set_user_clipboard_text(std::string text) {
  std::lock_guard lock(mutex_);
  clipboard_ = std::move(text);
}

void WindowSystem::beep(int sound) {
  if (std::shared_ptr<FrontEnd> front_end = this->front_end()) front_end->beep(sound);
}

// Each loop wakes, looks at its queue again and signals idle afresh when it goes back to waiting.
void WindowSystem::nudge_all() {
  std::lock_guard lock(mutex_);
  for (auto& [thread, ts] : threads_) {
    ts.waiting = false;
    ts.wake.notify_all();
  }
}

bool WindowSystem::idle(int thread) const {
  std::lock_guard lock(mutex_);
  const ThreadState* ts = thread_state_locked(thread);
  // The queue is checked besides waiting because an event posted with runtime::post directly
  // leaves waiting set until the loop next looks. A thread without a loop is not idle.
  return ts != nullptr && ts->waiting && ts->queue != nullptr && ts->queue->size() == 0;
}

bool WindowSystem::wait_idle(int thread, std::chrono::milliseconds limit) const {
  std::unique_lock lock(mutex_);
  return idle_changed_.wait_for(lock, limit, [&] {
    const ThreadState* ts = thread_state_locked(thread);
    // The test of idle() is written out because that method takes the lock this wait already
    // holds.
    return ts != nullptr && ts->waiting && ts->queue != nullptr && ts->queue->size() == 0;
  });
}

bool WindowSystem::all_idle() const {
  std::lock_guard lock(mutex_);
  int idle = 0;
  for (const auto& [thread, ts] : threads_) {
    if (ts.waiting && ts.queue != nullptr && ts.queue->size() == 0) ++idle;
  }
  // A thread that running_thread_count() includes but that runs no loop keeps this false, as does
  // a busy one.
  return idle == running_thread_count();
}

bool WindowSystem::wait_all_idle(std::chrono::milliseconds limit) const {
  // Threads that start or end do not signal the idle notice: look again often.
  constexpr std::chrono::milliseconds kLook{5};
  const auto give_up = std::chrono::steady_clock::now() + limit;
  for (;;) {
    // Looked at before the deadline, so a limit of 0 still gives one true answer.
    if (all_idle()) return true;
    if (std::chrono::steady_clock::now() >= give_up) return false;
    std::unique_lock lock(mutex_);
    idle_changed_.wait_for(lock, kLook);
  }
}

// Queued events come first, then the closing of the queue, then the timer. A closed queue is
// therefore emptied before nullopt ends the loop, and a busy queue puts the timer off. Needs a
// LoopScope on the window's thread, which also keeps ts in the map during the waits.
std::optional<Event> WindowSystem::next_event(const Window& window, std::int64_t& timer_origin_ms) {
  std::unique_lock lock(mutex_);
  ThreadState* ts = thread_state_locked(window.thread());
  if (ts == nullptr || ts->queue == nullptr) {
    throw std::logic_error("next_event: no window loop runs on this thread");
  }
  for (;;) {
    // Taken under the lock together with the change of `waiting`, so that
    // nobody sees the thread idle while it holds an event.
    if (auto event = ts->queue->try_take()) {
      ts->waiting = false;
      return event;
    }
    if (ts->queue->closed()) {
      ts->waiting = false;
      return std::nullopt;
    }
    std::chrono::milliseconds pause = kLoopPoll;
    // The window is read while mutex_ is held, so Window must go on reporting changes only after
    // it has released its own lock; otherwise two threads could wait for each other.
    if (const int period = window.timer(); period > 0) {
      const std::int64_t now = platform::current_clock().milliseconds();
      // The period is in hundredths, so 150 means 1500 ms: with the origin at 10000 the timer is
      // due at 11500, and at 11480 the pause is 20 ms in place of 50.
      const std::int64_t due = timer_origin_ms + std::int64_t{period} * 10;
      if (now >= due) {
        // Counted on from now and not from the due time, so a loop held up for several periods
        // gets one timer event, not a burst.
        timer_origin_ms = now;
        ts->waiting = false;
        return Event{window_event::kTimer, 0, 0};
      }
      pause = std::min(pause, std::chrono::milliseconds(std::max<std::int64_t>(1, due - now)));
    }
    if (!ts->waiting) {
      ts->waiting = true;
      idle_changed_.notify_all();
    }
    ts->wake.wait_for(lock, pause);
  }
}

// Must be made on the thread that runs the loop, as it takes that thread's own queue. Loops may
// nest, for instance a dialog run from a handler; loops counts them.
WindowSystem::LoopScope::LoopScope(WindowSystem& system) : system_(system), thread_(current_thread()) {
  EventQueue& queue = current_thread_context().events();
  std::lock_guard lock(system_.mutex_);
  ThreadState& ts = system_.threads_[thread_];
  ts.queue = &queue;
  ++ts.loops;
}

WindowSystem::LoopScope::~LoopScope() {
  {
    std::lock_guard lock(system_.mutex_);
    ThreadState* ts = system_.thread_state_locked(thread_);
    if (ts == nullptr) return;
    // When an inner loop ends the thread goes back to the outer handler's work, so it must not
    // look idle. The queue is dropped only with the outermost loop.
    ts->waiting = false;
    if (--ts->loops == 0) {
      ts->queue = nullptr;
      if (ts->windows.empty() && ts->blocks == 0) system_.threads_.erase(thread_);
    }
  }
  system_.idle_changed_.notify_all();
}

WindowSystem::ThreadBlock::ThreadBlock(WindowSystem& system, int thread)
    : system_(system), thread_(thread) {
  std::vector<int> affected;
  {
    std::lock_guard lock(system_.mutex_);
    ThreadState& ts = system_.threads_[thread_];
    // A count and not a flag, so overlapping blocks on one thread each hold until their own end.
    ++ts.blocks;
    affected = ts.windows;
  }
  for (int id : affected) system_.window_changed(id);
}

WindowSystem::ThreadBlock::~ThreadBlock() {
  std::vector<int> affected;
  {
    std::lock_guard lock(system_.mutex_);
    ThreadState* ts = system_.thread_state_locked(thread_);
    if (ts == nullptr) return;
    --ts->blocks;
    affected = ts->windows;
    if (ts->windows.empty() && ts->loops == 0 && ts->blocks == 0) system_.threads_.erase(thread_);
  }
  // The windows may still be blocked by another block or a modal window; the notice only makes the
  // front end read the flag again.
  for (int id : affected) system_.window_changed(id);
}

}  // namespace brenvik::runtime
