// The meaning the model gives to a key the user presses (window_system.h).

#include <algorithm>

#include "runtime/key_codes.h"
#include "runtime/window_event.h"
#include "runtime/window_system.h"

namespace brenvik::runtime {
namespace {

namespace ev = window_event;

// The first shown, enabled button with the flag; 0 for none.
int button_with(const std::vector<Control>& controls, bool Control::*flag) {
  for (const Control& c : controls) {
    if (c.kind == ControlKind::button && c.*flag && control_shown(controls, c.number) &&
        control_enabled(controls, c.number)) {
      return c.number;
    }
  }
  return 0;
}

}  // namespace

// Works on the caller's snapshot of the list, with rows counted from 1. False means the key moves
// nothing here or a step was refused; user_key then tries the list's key_events.
bool WindowSystem::list_key(int id, const Control& list, int key) {
  const int rows = static_cast<int>(list.items.size());
  const int at = list.selection;
  // The program owns the rows of a paged list, so Up and Down move the highlight within them and
  // at an edge ask for a scroll. With 10 rows, Down at 9 selects 10 and posts a new selection;
  // Down at 10 posts kScrollDown and leaves the highlight alone.
  if (list.paged) {
    int code = 0;
    switch (key) {
      case key::kUp:
        if (at > 1) return set_user_selection(id, list.number, at - 1) &&
                           post_user_event(id, Event{ev::kNewSelection, list.number, key});
        code = ev::kScrollUp;
        break;
      case key::kDown:
        if (at < rows) return set_user_selection(id, list.number, at + 1) &&
                              post_user_event(id, Event{ev::kNewSelection, list.number, key});
        code = ev::kScrollDown;
        break;
      case key::kPageUp: code = ev::kPageUp; break;
      case key::kPageDown: code = ev::kPageDown; break;
      case key::kHome: code = ev::kScrollTop; break;
      case key::kEnd: code = ev::kScrollBottom; break;
      default: return false;
    }
    return post_user_event(id, Event{code, list.number, 0});
  }
  const int in_view = list_visible_rows(list);
  int target = at;
  switch (key) {
    case key::kUp: target = at - 1; break;
    case key::kDown: target = at + 1; break;
    case key::kPageUp: target = at - in_view; break;
    case key::kPageDown: target = at + in_view; break;
    case key::kHome: target = 1; break;
    case key::kEnd: target = rows; break;
    default: return false;
  }
  // Must come before the clamp, whose upper bound may not be below its lower bound of 1.
  if (rows == 0) return true;  // the list's key, with nothing to move
  // With 12 rows, 5 in view and row 10 highlighted, PageDown aims at 15 and lands on 12; pressed
  // again, it posts nothing.
  target = std::clamp(target, 1, rows);
  if (target == at) return true;
  return set_user_selection(id, list.number, target) &&
         post_user_event(id, Event{ev::kNewSelection, list.number, key});
}

bool WindowSystem::user_key(int id, int key) {
  std::shared_ptr<Window> w = window(id);
  // A newer window of the same thread takes the events even when it is not modal, so being
  // unblocked is not enough.
  if (w == nullptr || blocked(id) || top_window(w->thread()) != id) return false;
  const WindowSnapshot s = w->snapshot();
  const Control* focused = nullptr;
  for (const Control& c : s.controls) {
    if (c.number == s.focus) focused = &c;
  }
  // Tested before the built-in meanings, so an alerted Tab, Enter or Escape reaches the program
  // and does nothing else here.
  if (s.alert_keys.count(key) != 0 || (focused != nullptr && focused->alert_keys.count(key) != 0)) {
    return post_user_event(id, Event{ev::kAlertKey, s.focus, key});
  }
  const auto press = [&](int control) {
    return control != 0 && post_user_event(id, Event{ev::kAccepted, control, key});
  };
  if (key == key::kTab || key == (key::kTab | key::kShift)) {
    const int before = s.focus;
    const int now = key == key::kTab ? w->focus_next() : w->focus_previous();
    if (now == 0) return false;
    // When the focus comes back to the same control, the key is used up without an event.
    if (now != before) post_user_event(id, Event{ev::kSelected, now, 0});
    return true;
  }
  if (key == key::kEnter) {
    if (focused != nullptr && focused->kind == ControlKind::button) return press(focused->number);
    if (focused != nullptr && focused->kind == ControlKind::list) return press(focused->number);
    if (focused != nullptr && focused->kind == ControlKind::text) return false;
    return press(button_with(s.controls, &Control::default_button));
  }
  if (key == key::kEscape) return press(button_with(s.controls, &Control::escape_button));
  if (focused != nullptr && focused->kind == ControlKind::list) {
    // Movement comes first, so a list that asks for keys still gets Up or Home as a move.
    if (list_key(id, *focused, key)) return true;
    // A locator's typing.
    if (focused->key_events) return post_user_event(id, Event{ev::kAlertKey, focused->number, key});
  }
  return false;
}

}  // namespace brenvik::runtime
