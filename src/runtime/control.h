#pragma once
// One control of a window and its properties. Positions and sizes are in
// dialog units; colours are 0xRRGGBB, absent meaning the system colour.
//
// The model of controls, for the code that builds windows on it:
//
// - Every property is what the screen shows: `text` is an entry's screen
//   text (the program's "display" formats a variable into it through the
//   picture), a list row holds the texts of its cells already formatted.
// - Nesting: `parent` names the control a control lies within, 0 for the
//   window itself: a tab's sheet, a radio's option group, or the tab, group
//   box or option group a control is placed on. A control is shown when it
//   and every control it lies within are not hidden and every tab above it is
//   its sheet's selected tab; it is enabled when neither it nor any control
//   above it is disabled (window.h answers both). Radios with the same parent
//   form one group even when that parent is not a control of the window.
// - Kinds and the properties each uses:
//     label (a prompt), group (a frame with a caption), image, region: text;
//     button: text; `default_button` (Enter presses it) and `escape_button`
//       (Escape presses it);
//     entry: text, picture, `max_length`, `cursor` and `select_end`, and
//       `key_events` (each keystroke is posted, see window_event.h);
//     text (several lines; line breaks are '\n'): text, `max_length`;
//     spin: text (the value as shown), picture, `range_low` to `range_high`
//       in steps of `step`;
//     check: text, checked; radio: text, checked, parent (its option);
//     option: text (a frame around its radios);
//     combo (a drop list: the user chooses, never types): items, selection;
//     list: items (one a row; cells separated by kCellSeparator), selection
//       (the highlighted row), `columns` (header, width and picture of each
//       cell), `first_row` (the row shown at the top), `paged` (below) and
//       `key_events` (each key that does not move the highlight reaches the
//       program as an alert key: a locator's typing);
//     a list that alerts the left mouse button is told of a click on a row
//       by an alert-key event, after the row became the selection;
//       `clicked_column` says which of its columns was clicked;
//     sheet: selection (its selected tab, counted from 1 among the tabs whose
//       parent it is); tab: text (its caption);
//     progress: `range_low` to `range_high`, `progress`.
// - A list shows list_visible_rows() rows from `first_row`. A list that is
//   `paged` holds only the rows in view: the program fills it a page at a
//   time, the user's moves beyond those rows reach the program as scroll
//   events, and `thumb` (0 to 100) places the scroll bar's thumb.
// - `use` names the variable a control shows as the program writes it
//   ("USR:USERNAME", "?L:SUBMISSIONNUM"); scripts and tests find controls
//   by it (use_matches).
// - `alert_keys` of a control are keys reported to the program (alert-key
//   events) while the control has the focus, instead of what they would do.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace brenvik::runtime {

enum class ControlKind {
  button, entry, label, check, radio, option, list, combo, group, region, image,
  sheet, tab, spin, text, progress,
};

struct ControlFont {
  std::string face{};  // empty: the window's font
  int points = 0;
  bool bold = false;
  bool italic = false;
  friend bool operator==(const ControlFont&, const ControlFont&) = default;
};

struct ControlPosition {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const ControlPosition&, const ControlPosition&) = default;
};

// One column of a list.
struct ListColumn {
  std::string header{};   // empty for every column: the list has no header
  int width = 0;          // dialog units; 0: what is left
  std::string picture{};  // the picture the cells were formatted with (numbers align right)
  friend bool operator==(const ListColumn&, const ListColumn&) = default;
};

inline constexpr char kCellSeparator = '\t';
// The height of a list row and of its header, in dialog units.
inline constexpr int kListRowHeight = 10;

struct Control {
  int number = 0;  // never 0; menu items use negative numbers, controls positive
  ControlKind kind = ControlKind::label;
  std::string text{};  // the screen text (an entry's contents, a button's caption)
  std::string tip{};
  std::string use{};   // the variable shown, as the program names it
  bool hidden = false;
  bool disabled = false;
  bool read_only = false;
  bool skip = false;  // left out of the tab order
  std::optional<std::uint32_t> foreground{};
  std::optional<std::uint32_t> background{};
  ControlFont font{};
  ControlPosition position{};
  std::string picture{};           // empty: shown as it stands
  std::vector<std::string> items{};// list rows and combo contents
  int selection = 0;               // 1-based; 0 when nothing is selected (sheet: its tab)
  bool checked = false;            // check box ticked, radio chosen
  int parent = 0;                  // the control it lies within, 0: the window

  // Entries and texts.
  int max_length = 0;  // characters; 0: no limit but the picture's
  bool password = false;  // an entry whose text the screen never shows (a file's owner)
  int cursor = 0;      // the caret stands before character `cursor` (from 1); 0: after the text
  int select_end = 0;  // the last character selected from the cursor on; below the cursor: none
  bool key_events = false;
  std::set<int> alert_keys{};

  // Buttons.
  bool default_button = false;
  bool escape_button = false;

  // Spins and progress bars.
  int range_low = 0;
  int range_high = 0;  // both 0: no range (a progress bar then counts to 100)
  int step = 1;
  int progress = 0;

  // Lists.
  std::vector<ListColumn> columns{};
  int first_row = 0;  // 1-based; 0 for the first (and when the list is empty)
  int clicked_column = 0;  // the column (from 1) of the user's last left click on a row
  bool paged = false;
  int thumb = 0;

  friend bool operator==(const Control&, const Control&) = default;
};

// A control with the given number, kind and text and every other property
// at its default.
Control make_control(int number, ControlKind kind, std::string text = {});

// Whether the kind is one the user works with (can hold the focus at all).
bool focusable_kind(ControlKind kind);

// Whether the control can hold the focus by its own properties: a kind the
// user works with, not hidden, disabled or skipped. The window also asks
// the controls it lies within (Window::can_focus).
bool takes_focus(const Control& control);

// Throws std::invalid_argument when the properties contradict each other:
// number 0, a picture this runtime cannot read, a selection outside the
// items, a cursor outside the text, a property of another kind (columns on
// a control that is no list, a default button that is no button), a range
// upside down, a control within itself.
void check_control(const Control& control);

// A list row's cells and back.
std::vector<std::string> list_cells(std::string_view row);
std::string list_row(const std::vector<std::string>& cells);

// How many rows a list shows at once, from its height (at least 1).
int list_visible_rows(const Control& list);

// Whether `name` names the control's use variable: letter case and a
// leading "?" on either side are ignored. Never true for an empty name.
bool use_matches(const Control& control, std::string_view name);

}  // namespace brenvik::runtime
