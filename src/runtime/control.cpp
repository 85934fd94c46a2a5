/*
 * Builds single controls, checks that their properties agree, and answers questions about focus,
 * list rows and use names. Nothing here keeps state: each function works from its arguments alone,
 * and check_control throws at the first rule broken. list_cells and list_row are the two
 * directions of one row format, with kCellSeparator between the cells.
 */
#include "runtime/control.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <string>
#include <utility>

#include "runtime/picture.h"

namespace brenvik::runtime {
namespace {

void check_picture(const std::string& name, const std::string& picture) {
  if (!picture.empty() && !Picture::parse(picture)) {
    throw std::invalid_argument(name + ": unknown picture \"" + picture + "\"");
  }
}

std::string_view without_query(std::string_view name) {
  if (!name.empty() && name.front() == '?') name.remove_prefix(1);
  return name;
}

}  // namespace

Control make_control(int number, ControlKind kind, std::string text) {
  Control c;
  c.number = number;
  c.kind = kind;
  c.text = std::move(text);
  return c;
}

// A kind not listed here falls to the default and cannot hold the focus, so a new kind the user
// works with must be added to the switch.
bool focusable_kind(ControlKind kind) {
  switch (kind) {
    case ControlKind::button:
    case ControlKind::entry:
    case ControlKind::check:
    case ControlKind::radio:
    case ControlKind::list:
    case ControlKind::combo:
    case ControlKind::sheet:
    case ControlKind::spin:
    case ControlKind::text:
      return true;
    default:
      return false;
  }
}

bool takes_focus(const Control& control) {
  return focusable_kind(control.kind) && !control.hidden && !control.disabled && !control.skip;
}

void check_control(const Control& control) {
  const std::string name = "control " + std::to_string(control.number);
  // Tested before the parent, whose default 0 means the window: number 0 would otherwise be
  // reported as lying within itself.
  if (control.number == 0) throw std::invalid_argument("control number 0 is not a control");
  if (control.parent == control.number) throw std::invalid_argument(name + ": lies within itself");
  check_picture(name, control.picture);
  const bool list = control.kind == ControlKind::list;
  // A sheet's selection counts its tabs, which only the window knows.
  if (control.kind != ControlKind::sheet &&
      (control.selection < 0 || control.selection > static_cast<int>(control.items.size()))) {
    throw std::invalid_argument(name + ": selection " + std::to_string(control.selection) +
                                " outside its " + std::to_string(control.items.size()) + " items");
  }
  if (control.kind == ControlKind::sheet && control.selection < 0) {
    throw std::invalid_argument(name + ": negative tab");
  }
  const int length = static_cast<int>(control.text.size());
  // The caret counts from 1 and may stand after the last character, hence length + 1: "abc" allows
  // 0 to 4. The selection end names a character instead, so below it stops at 3.
  if (control.cursor < 0 || control.cursor > length + 1) {
    throw std::invalid_argument(name + ": cursor " + std::to_string(control.cursor) +
                                " outside its text of " + std::to_string(length));
  }
  if (control.select_end < 0 || control.select_end > length) {
    throw std::invalid_argument(name + ": selection end " + std::to_string(control.select_end) +
                                " outside its text of " + std::to_string(length));
  }
  if (control.max_length < 0) throw std::invalid_argument(name + ": negative length");
  if ((control.default_button || control.escape_button) && control.kind != ControlKind::button) {
    throw std::invalid_argument(name + ": only a button is a default or Escape button");
  }
  if (control.range_low > control.range_high) {
    throw std::invalid_argument(name + ": range " + std::to_string(control.range_low) + " to " +
                                std::to_string(control.range_high) + " is upside down");
  }
  if (control.step <= 0) throw std::invalid_argument(name + ": step must be above 0");
  // On other kinds first_row and thumb must keep their default 0, so the range checks on them
  // further down can run for every kind.
  if (!list && (!control.columns.empty() || control.paged || control.first_row != 0 || control.thumb != 0)) {
    throw std::invalid_argument(name + ": columns, rows in view and paging belong to lists");
  }
  for (const ListColumn& column : control.columns) {
    if (column.width < 0) throw std::invalid_argument(name + ": negative column width");
    check_picture(name, column.picture);
  }
  if (control.first_row < 0 || control.first_row > static_cast<int>(control.items.size())) {
    throw std::invalid_argument(name + ": first row " + std::to_string(control.first_row) +
                                " outside its " + std::to_string(control.items.size()) + " rows");
  }
  if (control.thumb < 0 || control.thumb > 100) {
    throw std::invalid_argument(name + ": thumb " + std::to_string(control.thumb) + " outside 0 to 100");
  }
}

std::vector<std::string> list_cells(std::string_view row) {
  std::vector<std::string> cells;
  for (;;) {
    const std::size_t at = row.find(kCellSeparator);
    // At the last cell `at` is npos and substr takes the rest. An empty row thus gives one empty
    // cell, and a row ending in a separator gives an empty last cell.
    cells.emplace_back(row.substr(0, at));
    if (at == std::string_view::npos) return cells;
    row.remove_prefix(at + 1);
  }
}

std::string list_row(const std::vector<std::string>& cells) {
  std::string row;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    // Separators stand only between cells, so list_cells gives the same cells back as long as
    // there is at least one and none contains the separator.
    if (i > 0) row += kCellSeparator;
    row += cells[i];
  }
  return row;
}

int list_visible_rows(const Control& list) {
  const bool header = std::any_of(list.columns.begin(), list.columns.end(),
                                  [](const ListColumn& c) { return !c.header.empty(); });
  // One column with a header text is enough to cost a row: 45 units give 4 rows without a header
  // and (45 - 10) / 10 = 3 with one.
  const int room = list.position.height - (header ? kListRowHeight : 0);
  return std::max(1, room / kListRowHeight);
}

bool use_matches(const Control& control, std::string_view name) {
  const std::string_view a = without_query(control.use);
  const std::string_view b = without_query(name);
  // The sizes are compared after the "?" is gone, so "?Name" can match "NAME". With `a` not empty,
  // equal sizes also rule out an empty `b`.
  if (a.empty() || a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // tolower is undefined for negative values other than EOF, so bytes from 0x80 up go through
    // unsigned char first.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace brenvik::runtime
