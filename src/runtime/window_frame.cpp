/*
 * Holds the frame's menu, toolbar, status bar, placement and list of children behind one mutex,
 * and turns menu choices and toolbar presses into events. Edits go through change, which reports
 * to the window system once the lock is released; WindowSystem calls the opened and closed methods
 * as windows come and go. Paths that need the system copy what they want under the lock and call
 * it afterwards, so the two locks are not nested. A toolbar press goes first to the frame's
 * thread, whose handler may pass it on with hand_to_active_child.
 */
#include "runtime/window_frame.h"

#include <algorithm>

#include "runtime/window_event.h"
#include "runtime/window_system.h"

namespace brenvik::runtime {

// The notice must come after the inner block: the front end may take a snapshot from within it,
// which locks mutex_ again on the same thread. An edit that throws releases the lock and sends no
// notice.
template <class F>
void Frame::change(F&& edit) {
  {
    std::lock_guard lock(mutex_);
    edit();
  }
  system_.frame_changed();
}

int Frame::window() const {
  std::lock_guard lock(mutex_);
  return window_;
}

int Frame::thread() const {
  std::lock_guard lock(mutex_);
  return thread_;
}

int Frame::active_child() const {
  std::lock_guard lock(mutex_);
  return children_.empty() ? 0 : children_.back().first;
}

int Frame::active_child_thread() const {
  std::lock_guard lock(mutex_);
  return children_.empty() ? 0 : children_.back().second;
}

bool Frame::set_active_child(int window) {
  {
    std::lock_guard lock(mutex_);
    auto it = std::find_if(children_.begin(), children_.end(),
                           [&](const auto& child) { return child.first == window; });
    if (it == children_.end()) return false;
    if (it + 1 == children_.end()) return true;
    // Moves the chosen child to the end and keeps the order of the others: with 3, 5, 7 open and 3
    // chosen, the list becomes 5, 7, 3. Closing 3 later makes 7 active again.
    std::rotate(it, it + 1, children_.end());
  }
  system_.frame_changed();
  return true;
}

void Frame::frame_opened(int window, int thread) {
  change([&] {
    window_ = window;
    thread_ = thread;
  });
}

void Frame::child_opened(int window, int thread) {
  change([&] { children_.emplace_back(window, thread); });
}

// WindowSystem calls this for dialogs too; their ids match nothing here and only the notice goes
// out. When the active child goes, the one before it in the list becomes active.
void Frame::window_closed(int window) {
  {
    std::lock_guard lock(mutex_);
    if (window == window_) {
      window_ = 0;
      thread_ = 0;
    }
    std::erase_if(children_, [&](const auto& child) { return child.first == window; });
  }
  system_.frame_changed();
}

void Frame::add_menu_item(MenuItem item) {
  change([&] { menu_.add(std::move(item)); });
}

MenuItem Frame::menu_item(int number) const {
  std::lock_guard lock(mutex_);
  const MenuItem* item = menu_.find(number);
  if (item == nullptr) throw std::out_of_range("no menu item " + std::to_string(number));
  return *item;
}

void Frame::set_menu_text(int number, std::string text) {
  change([&] { menu_.at(number).text = std::move(text); });
}
void Frame::set_menu_hidden(int number, bool hidden) {
  change([&] { menu_.at(number).hidden = hidden; });
}
void Frame::set_menu_disabled(int number, bool disabled) {
  change([&] { menu_.at(number).disabled = disabled; });
}
void Frame::remove_standard_action(int number) {
  change([&] { menu_.at(number).action = StandardAction::none; });
}

MenuOutcome Frame::choose_menu_item(int number) {
  StandardAction action = StandardAction::none;
  int frame_window = 0;
  {
    std::lock_guard lock(mutex_);
    if (!menu_.selectable(number)) return {};
    action = menu_.find(number)->action;
    frame_window = window_;
  }
  // A modal window of the frame's thread (or its message box) holds the menu.
  if (frame_window == 0 || system_.blocked(frame_window)) return {};
  if (action == StandardAction::exit) {
    // post_user_event also demands that the frame window be the top one of its thread, which the
    // plain post used for other items does not.
    system_.post_user_event(frame_window, Event{window_event::kCloseRequest, 0, 0});
    return {MenuChoice::standard_action, action};
  }
  if (action != StandardAction::none) return {MenuChoice::standard_action, action};
  // Menu items are not controls of the frame window: posted to its thread.
  if (!system_.post(system_.window_thread(frame_window), Event{window_event::kAccepted, number, 0})) {
    return {};
  }
  return {MenuChoice::posted, StandardAction::none};
}

void Frame::add_toolbar_button(ToolbarButton button) {
  change([&] { toolbar_.add(std::move(button)); });
}

ToolbarButton Frame::toolbar_button(int number) const {
  std::lock_guard lock(mutex_);
  const ToolbarButton* b = toolbar_.find(number);
  if (b == nullptr) throw std::out_of_range("no toolbar button " + std::to_string(number));
  return *b;
}

void Frame::set_toolbar_hidden(int number, bool hidden) {
  change([&] { toolbar_.at(number).hidden = hidden; });
}
void Frame::set_toolbar_disabled(int number, bool disabled) {
  change([&] { toolbar_.at(number).disabled = disabled; });
}

bool Frame::press_toolbar_button(int number) {
  int frame_thread = 0;
  int frame_window = 0;
  {
    std::lock_guard lock(mutex_);
    const ToolbarButton* b = toolbar_.find(number);
    if (b == nullptr || b->hidden || b->disabled || window_ == 0) return false;
    frame_thread = thread_;
    frame_window = window_;
  }
  if (system_.blocked(frame_window)) return false;
  return system_.post(frame_thread, Event{window_event::kAccepted, number, 0});
}

bool Frame::hand_to_active_child(const Event& event) {
  int target = 0;
  {
    std::lock_guard lock(mutex_);
    if (event.code != window_event::kAccepted || toolbar_.find(event.control) == nullptr) {
      return false;
    }
    // For a child on the frame's own thread a post would only bring the event back to the same
    // queue, so false leaves it to the frame's handler.
    if (children_.empty() || children_.back().second == thread_) return false;
    target = children_.back().second;
  }
  return system_.post(target, event);
}

void Frame::set_status_zones(const std::vector<int>& widths) {
  change([&] { status_.set_zones(widths); });
}
void Frame::set_status_text(int zone, std::string text) {
  change([&] { status_.set_text(zone, std::move(text)); });
}
std::string Frame::status_text(int zone) const {
  std::lock_guard lock(mutex_);
  return status_.text(zone);
}

void Frame::set_placement(FramePlacement placement) {
  change([&] {
    placement_ = placement;
    // The count moves even when the same place is asked for twice, so a front end that compares
    // counts applies it again after the user has moved the frame.
    ++placement_asks_;
  });
}

void Frame::set_user_placement(FramePlacement placement) {
  std::lock_guard lock(mutex_);
  placement_ = placement;
}

std::optional<FramePlacement> Frame::placement() const {
  std::lock_guard lock(mutex_);
  return placement_;
}

FrameSnapshot Frame::snapshot() const {
  // Re-armed before the state is read: a change made in between sends a fresh notice, whereas
  // re-arming afterwards could swallow one that this copy misses.
  system_.frame_taken();
  std::lock_guard lock(mutex_);
  FrameSnapshot s;
  s.window = window_;
  s.thread = thread_;
  s.active_child = children_.empty() ? 0 : children_.back().first;
  s.menu = menu_.items();
  s.toolbar = toolbar_.buttons();
  s.status = status_.zones();
  s.placement = placement_;
  s.placement_asks = placement_asks_;
  return s;
}

}  // namespace brenvik::runtime
