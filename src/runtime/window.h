#pragma once
// A window of the model: its controls by number, focus and tab order, timer
// and alert keys. Owned by one procedure thread, which changes it; any thread
// may read it (snapshot). Every change is reported to the window's change
// sink after the window's own lock is released, so that the sink may read
// the window at once.

#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "runtime/control.h"

namespace brenvik::runtime {

enum class WindowKind { frame, child, dialog };

struct WindowSpec {
  std::string title;
  WindowKind kind = WindowKind::dialog;
  bool modal = false;
  std::vector<Control> controls;  // in tab order
};

struct WindowSnapshot {
  int id = 0;
  int thread = 0;
  WindowKind kind = WindowKind::dialog;
  std::string title;
  bool modal = false;
  bool blocked = false;  // set by the window system: a modal window of its thread is above it
  int focus = 0;         // 0: no control has the focus
  int timer_hundredths = 0;
  std::set<int> alert_keys;
  std::vector<Control> controls;  // in tab order
};

class Window {
 public:
  // `changed` is called with the window's id after each change.
  Window(int id, int thread, WindowSpec spec, std::function<void(int)> changed);
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  int id() const { return id_; }
  int thread() const { return thread_; }
  WindowKind kind() const { return kind_; }
  bool modal() const { return modal_; }

  WindowSnapshot snapshot() const;
  std::string title() const;
  void set_title(std::string title);

  // Throws std::invalid_argument for a number already used or bad properties.
  void add_control(Control control);
  bool has_control(int number) const;
  // Throws std::out_of_range for an unknown number.
  Control control(int number) const;

  // Each throws std::out_of_range for an unknown number and
  // std::invalid_argument for a value the control cannot take; nothing is
  // changed then.
  void set_text(int number, std::string text);
  void set_hidden(int number, bool hidden);
  void set_disabled(int number, bool disabled);
  void set_read_only(int number, bool read_only);
  void set_skip(int number, bool skip);
  void set_colours(int number, std::optional<std::uint32_t> foreground,
                   std::optional<std::uint32_t> background);
  void set_font(int number, ControlFont font);
  void set_position(int number, ControlPosition position);
  void set_picture(int number, std::string picture);
  // Replaces the items; a selection beyond the new items becomes 0.
  void set_items(int number, std::vector<std::string> items);
  void set_selection(int number, int selection);
  void set_checked(int number, bool checked);
  // Chooses a radio and clears the other radios of its option group.
  void choose_radio(int number);
  // Any change at all, for what the setters do not name; checked afterwards.
  void change_control(int number, const std::function<void(Control&)>& edit);

  // Focus: 0 for none. set_focus refuses (false) a control that cannot take
  // the focus. Hiding, disabling or skipping the focused control moves the
  // focus on.
  int focus() const;
  bool set_focus(int number);
  // The next (previous) control that can take the focus, wrapping round;
  // answers the new focus, 0 when no control can take it.
  int focus_next();
  int focus_previous();

  // The timer period in hundredths of a second; 0 switches it off.
  void set_timer(int hundredths);
  int timer() const;

  void alert(int key);
  void unalert(int key);
  bool alerted(int key) const;

 private:
  Control* find_locked(int number);
  const Control* find_locked(int number) const;
  void edit(int number, const std::function<void(Control&)>& change);
  void keep_focus_valid_locked();
  int step_focus(int direction);
  void notify() const;

  const int id_;
  const int thread_;
  const WindowKind kind_;
  const bool modal_;
  const std::function<void(int)> changed_;
  mutable std::mutex mutex_;
  std::string title_;
  std::vector<Control> controls_;  // tab order
  int focus_ = 0;
  int timer_ = 0;
  std::set<int> alert_keys_;
};

}  // namespace brenvik::runtime
