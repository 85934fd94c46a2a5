#pragma once
// A window of the model: its controls by number, focus and tab order, timer
// and alert keys. Owned by one procedure thread, which changes it; any thread
// may read it (snapshot). Every change is reported to the window's change
// sink after the window's own lock is released, so that the sink may read
// the window at once.
//
// The controls' order is the tab order. A control's parent (control.h) must
// be defined before it when it is a control of the window, and a tab's
// parent must be a sheet; a sheet with tabs always has one selected (its
// first, unless the program chose another). Whether a control is shown,
// enabled and can take the focus depends on the controls it lies within:
// hiding a group hides what lies in it, and the controls on a tab are shown
// only while that tab is selected.

#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/control.h"

namespace brenvik::runtime {

enum class WindowKind { frame, child, dialog };

// A window's size in dialog units; 0 across or down: what its controls need.
struct WindowSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const WindowSize&, const WindowSize&) = default;
};

struct WindowSpec {
  std::string title;
  WindowKind kind = WindowKind::dialog;
  bool modal = false;
  std::vector<Control> controls;  // in tab order
  WindowSize size{};
  bool resizable = false;  // the user may change its size (a sized event follows)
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
  WindowSize size{};
  bool resizable = false;
  std::set<int> alert_keys;
  std::vector<Control> controls;  // in tab order
};

// Over a snapshot's controls: the number of the control whose use variable
// is `name` (use_matches), 0 for none; whether a control is shown and
// enabled taking the controls it lies within into account (false for an
// unknown number); how many tabs a sheet has.
int find_use(const std::vector<Control>& controls, std::string_view name);
bool control_shown(const std::vector<Control>& controls, int number);
bool control_enabled(const std::vector<Control>& controls, int number);
bool control_can_focus(const std::vector<Control>& controls, int number);
int tab_count(const std::vector<Control>& controls, int sheet);
// The tab (its control number) that `index` (from 1) selects on the sheet; 0 for none.
int tab_at(const std::vector<Control>& controls, int sheet, int index);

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
  // A caret or selection beyond the new text comes back to its end.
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
  // Replaces the items; a selection beyond the new items becomes 0, a first
  // row in view beyond them the first.
  void set_items(int number, std::vector<std::string> items);
  void set_selection(int number, int selection);
  void set_checked(int number, bool checked);
  // Chooses a radio and clears the other radios of its option group.
  void choose_radio(int number);
  // Any change at all, for what the setters do not name; checked afterwards.
  void change_control(int number, const std::function<void(Control&)>& edit);
  // Selects the sheet's tab `index` (from 1); throws std::invalid_argument
  // for a control that is no sheet or an index beyond its tabs.
  void select_tab(int sheet, int index);
  void set_columns(int number, std::vector<ListColumn> columns);
  void set_first_row(int number, int first_row);
  // Entries: the caret and the last character selected from it.
  void set_cursor(int number, int cursor, int select_end = 0);
  void set_key_events(int number, bool on);
  // Keys reported while the control has the focus.
  void alert_control(int number, int key);
  void unalert_control(int number, int key);

  // As the free functions above, on the window's current controls.
  int find_use(std::string_view name) const;
  bool shown(int number) const;
  bool enabled(int number) const;

  // Focus: 0 for none. set_focus refuses (false) a control that cannot take
  // the focus (control_can_focus). Hiding, disabling or skipping the focused
  // control (or what it lies within, or choosing another tab) moves the
  // focus on.
  int focus() const;
  bool set_focus(int number);
  // The next (previous) control that can take the focus, wrapping round;
  // answers the new focus, 0 when no control can take it.
  int focus_next();
  int focus_previous();

  // Throws std::invalid_argument for a negative size.
  void set_size(WindowSize size);
  WindowSize size() const;
  bool resizable() const { return resizable_; }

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
  void check_nesting_locked(const Control& control) const;
  void select_first_tabs_locked();
  int step_focus(int direction);
  void notify() const;

  const int id_;
  const int thread_;
  const WindowKind kind_;
  const bool modal_;
  const bool resizable_;
  const std::function<void(int)> changed_;
  mutable std::mutex mutex_;
  std::string title_;
  std::vector<Control> controls_;  // tab order
  int focus_ = 0;
  int timer_ = 0;
  WindowSize size_;
  std::set<int> alert_keys_;
};

}  // namespace brenvik::runtime
