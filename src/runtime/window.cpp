/*
 * Holds a window's controls in one vector and, whenever a control is added or edited, restores two
 * rules: a sheet with tabs has one selected, and the focus is on a control that can take it or is
 * 0. The setters of control properties hand a small lambda to edit, which changes a copy under the
 * lock, checks it, stores it and repairs selection and focus. Changes are reported through notify
 * once the lock is released. The free functions work on a plain vector, so they serve a snapshot
 * as well as the live controls.
 */
#include "runtime/window.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace brenvik::runtime {
namespace {

const Control* find_in(const std::vector<Control>& controls, int number) {
  auto it = std::find_if(controls.begin(), controls.end(),
                         [&](const Control& c) { return c.number == number; });
  return it == controls.end() ? nullptr : &*it;
}

// Calls `visit` for the control and each control it lies within, innermost
// first, until it answers false; answers whether every visit answered true.
// The window refuses cycles, but a bounded walk costs nothing.
template <class Visit>
bool each_level(const std::vector<Control>& controls, const Control& control, Visit&& visit) {
  const Control* at = &control;
  // An unknown parent ends the walk just as parent 0 does, so such a control counts as outermost.
  // The bound allows one visit more than there are controls, enough for the deepest nesting.
  for (std::size_t depth = 0; at != nullptr && depth <= controls.size(); ++depth) {
    if (!visit(*at)) return false;
    if (at->parent == 0) break;
    at = find_in(controls, at->parent);
  }
  return true;
}

// An entry in a group on tab 12 of sheet 10 is visited as entry, group, tab, sheet; one hidden
// level, or another tab being selected, is enough to hide it.
bool shown_in(const std::vector<Control>& controls, const Control& control) {
  // A tab's caption shows whichever tab is selected; what lies on it does not.
  return each_level(controls, control, [&](const Control& c) {
    if (c.hidden) return false;
    // Only a tab met on the way up must be the selected one. Comparing addresses works because the
    // walk begins at the very object passed in.
    if (c.kind != ControlKind::tab || &c == &control) return true;
    const Control* sheet = find_in(controls, c.parent);
    return sheet == nullptr || tab_at(controls, sheet->number, sheet->selection) == c.number;
  });
}

bool enabled_in(const std::vector<Control>& controls, const Control& control) {
  return each_level(controls, control, [](const Control& c) { return !c.disabled; });
}

// The one focus rule that set_focus, step_focus and keep_focus_valid_locked share.
bool can_focus_in(const std::vector<Control>& controls, const Control& control) {
  return takes_focus(control) && shown_in(controls, control) && enabled_in(controls, control);
}

}  // namespace

// Of several matching controls the first in tab order wins; hidden and disabled ones count too.
int find_use(const std::vector<Control>& controls, std::string_view name) {
  for (const Control& c : controls) {
    if (use_matches(c, name)) return c.number;
  }
  return 0;
}

bool control_shown(const std::vector<Control>& controls, int number) {
  const Control* c = find_in(controls, number);
  return c != nullptr && shown_in(controls, *c);
}

bool control_enabled(const std::vector<Control>& controls, int number) {
  const Control* c = find_in(controls, number);
  return c != nullptr && enabled_in(controls, *c);
}

bool control_can_focus(const std::vector<Control>& controls, int number) {
  const Control* c = find_in(controls, number);
  return c != nullptr && can_focus_in(controls, *c);
}

// Counts direct tabs only: a sheet nested on one of these tabs has its own.
int tab_count(const std::vector<Control>& controls, int sheet) {
  return static_cast<int>(std::count_if(controls.begin(), controls.end(), [&](const Control& c) {
    return c.kind == ControlKind::tab && c.parent == sheet;
  }));
}

int tab_at(const std::vector<Control>& controls, int sheet, int index) {
  int seen = 0;
  for (const Control& c : controls) {
    // The counter moves only for tabs of this sheet, whatever stands between them. With tabs 11
    // and 20 on sheet 10, index 2 answers 20; index 0 matches nothing, as the count is already 1
    // at the first tab.
    if (c.kind == ControlKind::tab && c.parent == sheet && ++seen == index) return c.number;
  }
  return 0;
}

// Takes no lock, as no other thread can know the window yet, and reports nothing to the sink. A
// bad control or size throws, so no half-built window is left.
Window::Window(int id, int thread, WindowSpec spec, std::function<void(int)> changed)
    : id_(id),
      thread_(thread),
      kind_(spec.kind),
      modal_(spec.modal),
      resizable_(spec.resizable),
      changed_(std::move(changed)),
      title_(std::move(spec.title)) {
  for (Control& control : spec.controls) {
    check_control(control);
    if (find_locked(control.number) != nullptr) {
      throw std::invalid_argument("window: control " + std::to_string(control.number) +
                                  " defined twice");
    }
    // Sees only the controls stored so far, so the spec's order matters: a tab placed ahead of its
    // sheet is refused.
    check_nesting_locked(control);
    controls_.push_back(std::move(control));
  }
  // Tabs before focus: the selected tab decides which controls are shown, and so which can take
  // the focus.
  select_first_tabs_locked();
  keep_focus_valid_locked();
  if (spec.size.width < 0 || spec.size.height < 0) throw std::invalid_argument("window: negative size");
  size_ = spec.size;
}

// Call with the lock released: the mutex is not recursive, and a sink that reads the window would
// lock it a second time on the same thread.
void Window::notify() const {
  if (changed_) changed_(id_);
}

// One lock covers all the copying, so the fields belong to the same moment. `blocked` keeps its
// default here.
WindowSnapshot Window::snapshot() const {
  std::lock_guard lock(mutex_);
  WindowSnapshot s;
  s.id = id_;
  s.thread = thread_;
  s.kind = kind_;
  s.title = title_;
  s.modal = modal_;
  s.focus = focus_;
  s.timer_hundredths = timer_;
  s.size = size_;
  s.resizable = resizable_;
  s.alert_keys = alert_keys_;
  s.controls = controls_;
  return s;
}

std::string Window::title() const {
  std::lock_guard lock(mutex_);
  return title_;
}

void Window::set_title(std::string title) {
  {
    std::lock_guard lock(mutex_);
    // The same title again leaves here, so the sink hears nothing; size, timer and alert keys
    // follow the same pattern.
    if (title_ == title) return;
    title_ = std::move(title);
  }
  notify();
}

// The caller holds the lock, or is the constructor. The pointer is good only until the lock is
// released or controls_ grows.
Control* Window::find_locked(int number) {
  auto it = std::find_if(controls_.begin(), controls_.end(),
                         [&](const Control& c) { return c.number == number; });
  return it == controls_.end() ? nullptr : &*it;
}

const Control* Window::find_locked(int number) const {
  return const_cast<Window*>(this)->find_locked(number);
}

// Judges the control against the stored ones and changes nothing, so callers run it before they
// store.
void Window::check_nesting_locked(const Control& control) const {
  const std::string name = "window: control " + std::to_string(control.number);
  const Control* parent = control.parent == 0 ? nullptr : find_locked(control.parent);
  if (control.kind == ControlKind::tab && (parent == nullptr || parent->kind != ControlKind::sheet)) {
    throw std::invalid_argument(name + " is a tab outside a sheet");
  }
  if (control.kind == ControlKind::sheet) {
    const int tabs = tab_count(controls_, control.number);
    // With three tabs, selection 3 passes and 4 is refused; 0 passes and is left to
    // select_first_tabs_locked.
    if (control.selection > tabs) {
      throw std::invalid_argument(name + ": tab " + std::to_string(control.selection) +
                                  " of a sheet with " + std::to_string(tabs) + " tabs");
    }
  }
  // A parent defined after its child would allow cycles: refused, except
  // that an unknown parent (radios grouped without a frame) is left alone.
  if (parent != nullptr) {
    // Climbs the stored parents from the new one. If group 5 lies in group 3, moving 3 into 5
    // starts at 5, finds parent 3 and throws. Adding is covered too: 8 may name an unknown parent
    // 7, but 7 can then not be added inside 8.
    for (const Control* up = parent; up != nullptr && up->parent != 0; up = find_locked(up->parent)) {
      if (up->parent == control.number) throw std::invalid_argument(name + " lies within itself");
    }
  }
}

// Goes over all sheets, since a tab just added may be the first of a sheet defined earlier. A
// selection already made stays.
void Window::select_first_tabs_locked() {
  for (Control& c : controls_) {
    if (c.kind == ControlKind::sheet && c.selection == 0 && tab_count(controls_, c.number) > 0) {
      c.selection = 1;
    }
  }
}

void Window::add_control(Control control) {
  check_control(control);
  {
    std::lock_guard lock(mutex_);
    if (find_locked(control.number) != nullptr) {
      throw std::invalid_argument("window: control " + std::to_string(control.number) +
                                  " defined twice");
    }
    check_nesting_locked(control);
    controls_.push_back(std::move(control));
    select_first_tabs_locked();
    // If nothing had the focus, the new control gets it when it can take it. A hidden newcomer
    // that earlier controls already name as parent can also take the focus away from one of them.
    keep_focus_valid_locked();
  }
  notify();
}

bool Window::has_control(int number) const {
  std::lock_guard lock(mutex_);
  return find_locked(number) != nullptr;
}

Control Window::control(int number) const {
  std::lock_guard lock(mutex_);
  const Control* c = find_locked(number);
  if (c == nullptr) throw std::out_of_range("window: no control " + std::to_string(number));
  // A copy, because a pointer into controls_ would outlive the lock.
  return *c;
}

// `change` runs while the lock is held, so it must not call the window's locking methods. A throw
// from it or from a check comes before the store and leaves the control as it was.
void Window::edit(int number, const std::function<void(Control&)>& change) {
  {
    std::lock_guard lock(mutex_);
    Control* c = find_locked(number);
    if (c == nullptr) throw std::out_of_range("window: no control " + std::to_string(number));
    Control changed = *c;
    change(changed);
    if (changed.number != number) {
      throw std::invalid_argument("window: a control's number cannot change");
    }
    check_control(changed);  // throws before anything is stored
    // An edit without effect ends here unreported, such as alerting a key the control already has.
    if (changed == *c) return;
    // Other fields play no part in nesting, so a change of text or colour skips the walk.
    if (changed.parent != c->parent || changed.kind != c->kind || changed.selection != c->selection) {
      check_nesting_locked(changed);
    }
    *c = std::move(changed);
    // A sheet set to 0 gets its first tab back here; then the focus moves on if the edit hid or
    // disabled its control or something around it.
    select_first_tabs_locked();
    keep_focus_valid_locked();
  }
  notify();
}

void Window::set_text(int number, std::string text) {
  edit(number, [&](Control& c) {
    c.text = std::move(text);
    // A caret or selection beyond a shorter text comes back within it.
    const int length = static_cast<int>(c.text.size());
    // The caret may stand one past the last character, the selection end may not: for a text of
    // length 3, a caret at 9 becomes 4 and a selection end at 9 becomes 3.
    if (c.cursor > length + 1) c.cursor = length + 1;
    if (c.select_end > length) c.select_end = length;
  });
}
void Window::set_hidden(int number, bool hidden) {
  edit(number, [&](Control& c) { c.hidden = hidden; });
}
void Window::set_disabled(int number, bool disabled) {
  edit(number, [&](Control& c) { c.disabled = disabled; });
}
void Window::set_read_only(int number, bool read_only) {
  edit(number, [&](Control& c) { c.read_only = read_only; });
}
void Window::set_skip(int number, bool skip) {
  edit(number, [&](Control& c) { c.skip = skip; });
}
void Window::set_colours(int number, std::optional<std::uint32_t> foreground,
                         std::optional<std::uint32_t> background) {
  edit(number, [&](Control& c) {
    c.foreground = foreground;
    c.background = background;
  });
}
void Window::set_font(int number, ControlFont font) {
  edit(number, [&](Control& c) { c.font = std::move(font); });
}
void Window::set_position(int number, ControlPosition position) {
  edit(number, [&](Control& c) { c.position = position; });
}
void Window::set_picture(int number, std::string picture) {
  edit(number, [&](Control& c) { c.picture = std::move(picture); });
}
void Window::set_items(int number, std::vector<std::string> items) {
  edit(number, [&](Control& c) {
    c.items = std::move(items);
    const int rows = static_cast<int>(c.items.size());
    // When two items replace five, selection 4 becomes 0 and first row 4 becomes 1; with no items
    // both become 0. Values within the new rows stay, though other items may stand there now.
    if (c.selection > rows) c.selection = 0;
    if (c.first_row > rows) c.first_row = rows == 0 ? 0 : 1;
  });
}
void Window::set_selection(int number, int selection) {
  edit(number, [&](Control& c) { c.selection = selection; });
}
// Touches this control alone; choose_radio is what clears the rest of a group.
void Window::set_checked(int number, bool checked) {
  edit(number, [&](Control& c) { c.checked = checked; });
}
void Window::change_control(int number, const std::function<void(Control&)>& change) {
  edit(number, change);
}

void Window::select_tab(int sheet, int index) {
  edit(sheet, [&](Control& c) {
    if (c.kind != ControlKind::sheet) {
      throw std::invalid_argument("window: control " + std::to_string(sheet) + " is no sheet");
    }
    // 0 has to be refused here, since edit would accept it and then select the first tab.
    if (index < 1) throw std::invalid_argument("window: tab " + std::to_string(index));
    c.selection = index;  // beyond the tabs: refused by the nesting check
  });
}
void Window::set_columns(int number, std::vector<ListColumn> columns) {
  edit(number, [&](Control& c) { c.columns = std::move(columns); });
}
void Window::set_first_row(int number, int first_row) {
  edit(number, [&](Control& c) { c.first_row = first_row; });
}
void Window::set_cursor(int number, int cursor, int select_end) {
  edit(number, [&](Control& c) {
    c.cursor = cursor;
    c.select_end = select_end;
  });
}
void Window::set_key_events(int number, bool on) {
  edit(number, [&](Control& c) { c.key_events = on; });
}
void Window::alert_control(int number, int key) {
  edit(number, [&](Control& c) { c.alert_keys.insert(key); });
}
void Window::unalert_control(int number, int key) {
  edit(number, [&](Control& c) { c.alert_keys.erase(key); });
}

int Window::find_use(std::string_view name) const {
  std::lock_guard lock(mutex_);
  // Qualified, because the member of the same name hides the free function.
  return runtime::find_use(controls_, name);
}

bool Window::shown(int number) const {
  std::lock_guard lock(mutex_);
  return control_shown(controls_, number);
}

bool Window::enabled(int number) const {
  std::lock_guard lock(mutex_);
  return control_enabled(controls_, number);
}

// Bypasses edit, as one choice changes several controls under one lock and gives one report, even
// when the radio was already chosen.
void Window::choose_radio(int number) {
  {
    std::lock_guard lock(mutex_);
    Control* radio = find_locked(number);
    if (radio == nullptr) throw std::out_of_range("window: no control " + std::to_string(number));
    if (radio->kind != ControlKind::radio) {
      throw std::invalid_argument("window: control " + std::to_string(number) + " is no radio");
    }
    for (Control& c : controls_) {
      // Equal parents make a group, so radios with parent 0 belong together. Choosing 12 among 11,
      // 12 and 13 sets 12 and clears the others in one pass.
      if (c.kind == ControlKind::radio && c.parent == radio->parent) c.checked = (&c == radio);
    }
  }
  notify();
}

void Window::keep_focus_valid_locked() {
  const Control* current = find_locked(focus_);
  if (current != nullptr && can_focus_in(controls_, *current)) return;
  // Forward from where the focus was, else from the start.
  auto start = std::find_if(controls_.begin(), controls_.end(),
                            [&](const Control& c) { return c.number == focus_; });
  const std::size_t n = controls_.size();
  const std::size_t from = start == controls_.end() ? 0 : static_cast<std::size_t>(start - controls_.begin());
  focus_ = 0;
  // With controls 1, 2, 3 and the focus on 2 when it is hidden, the order tried is 2, 3, 1. If
  // none will do, focus_ stays 0; an empty window skips the loop and so never divides by zero.
  for (std::size_t i = 0; i < n; ++i) {
    const Control& c = controls_[(from + i) % n];
    if (can_focus_in(controls_, c)) {
      focus_ = c.number;
      return;
    }
  }
}

int Window::focus() const {
  std::lock_guard lock(mutex_);
  return focus_;
}

bool Window::set_focus(int number) {
  {
    std::lock_guard lock(mutex_);
    const Control* c = find_locked(number);
    if (c == nullptr || !can_focus_in(controls_, *c)) return false;
    // Already focused counts as success, with nothing to report.
    if (focus_ == number) return true;
    focus_ = number;
  }
  notify();
  return true;
}

int Window::step_focus(int direction) {
  int result = 0;
  bool moved = false;
  {
    std::lock_guard lock(mutex_);
    const auto n = static_cast<int>(controls_.size());
    int at = -1;
    for (int i = 0; i < n; ++i) {
      if (controls_[static_cast<std::size_t>(i)].number == focus_) at = i;
    }
    // Without a focus, the start is set so that the first step lands on the first control going
    // forward and on the last going back.
    if (at < 0) at = direction > 0 ? n - 1 : 0;
    // Step n comes back to the start itself, so a lone candidate keeps the focus and `moved` stays
    // false.
    for (int step = 1; step <= n; ++step) {
      // A remainder can be negative in C++: one back from 0 among three gives -1, and adding 3
      // makes it 2, the last control.
      const Control& c = controls_[static_cast<std::size_t>(((at + direction * step) % n + n) % n)];
      if (can_focus_in(controls_, c)) {
        moved = c.number != focus_;
        focus_ = c.number;
        break;
      }
    }
    result = focus_;
  }
  if (moved) notify();
  return result;
}

int Window::focus_next() { return step_focus(+1); }
int Window::focus_previous() { return step_focus(-1); }

void Window::set_size(WindowSize size) {
  if (size.width < 0 || size.height < 0) throw std::invalid_argument("window: negative size");
  {
    std::lock_guard lock(mutex_);
    if (size_ == size) return;
    size_ = size;
  }
  notify();
}

WindowSize Window::size() const {
  std::lock_guard lock(mutex_);
  return size_;
}

// Only stores the period and reports it; no clock runs here.
void Window::set_timer(int hundredths) {
  if (hundredths < 0) throw std::invalid_argument("window: negative timer period");
  {
    std::lock_guard lock(mutex_);
    if (timer_ == hundredths) return;
    timer_ = hundredths;
  }
  notify();
}

int Window::timer() const {
  std::lock_guard lock(mutex_);
  return timer_;
}

void Window::alert(int key) {
  {
    std::lock_guard lock(mutex_);
    if (!alert_keys_.insert(key).second) return;
  }
  notify();
}

void Window::unalert(int key) {
  {
    std::lock_guard lock(mutex_);
    // erase answers how many keys it removed; 0 means the key was not set, so there is no change
    // to report.
    if (alert_keys_.erase(key) == 0) return;
  }
  notify();
}

bool Window::alerted(int key) const {
  std::lock_guard lock(mutex_);
  return alert_keys_.count(key) != 0;
}

}  // namespace brenvik::runtime
