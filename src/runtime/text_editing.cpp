/*
 * Works out the text, caret and selection that follow from one key press, without touching a
 * control. Both entry points turn the 1-based caret and selection into a clamped index range with
 * span_of(), cut and join the text around it, and build the result with at(), which clears the
 * selection.
 */
#include "runtime/text_editing.h"

#include <algorithm>

#include "runtime/key_codes.h"

namespace brenvik::runtime {
namespace {

// The caret as an index (0-based) and the end of the selection after it.
struct Span {
  std::size_t from;
  std::size_t to;  // one past the last selected character; == from: none
};

// For "hello" with cursor 2 and select_end 4 this gives from 1 and to 4, so "ell" is selected. A
// select_end equal to the cursor selects one character, and positions past the text are cut back
// to its length.
Span span_of(const TextEdit& edit) {
  const std::size_t length = edit.text.size();
  const std::size_t from =
      edit.cursor <= 0 ? length : std::min(length, static_cast<std::size_t>(edit.cursor - 1));
  std::size_t to = from;
  if (edit.select_end > edit.cursor - 1 && edit.cursor > 0) {
    to = std::min(length, static_cast<std::size_t>(edit.select_end));
  }
  return {from, std::max(from, to)};
}

TextEdit at(std::string text, std::size_t index) {
  TextEdit edit;
  edit.text = std::move(text);
  edit.cursor = static_cast<int>(index) + 1;
  edit.select_end = 0;
  return edit;
}

}  // namespace

TextEdit type_character(TextEdit edit, char c, int max_length) {
  const Span s = span_of(edit);
  std::string text = edit.text.substr(0, s.from) + c + edit.text.substr(s.to);
  // Only the new character is dropped; the selected text is still removed.
  if (max_length > 0 && static_cast<int>(text.size()) > max_length) {
    return at(edit.text.substr(0, s.from) + edit.text.substr(s.to), s.from);
  }
  return at(std::move(text), s.from + 1);
}

std::optional<TextEdit> edit_with_key(TextEdit edit, int key) {
  const Span s = span_of(edit);
  const std::size_t length = edit.text.size();
  switch (key) {
    case key::kHome: return at(edit.text, 0);
    case key::kEnd: return at(edit.text, length);
    case key::kLeft: return at(edit.text, s.from == 0 ? 0 : s.from - 1);
    case key::kRight: return at(edit.text, std::min(length, s.from + 1));
    case key::kBackspace:
      if (s.to > s.from) return at(edit.text.substr(0, s.from) + edit.text.substr(s.to), s.from);
      // Nothing to delete, yet the key counts as handled: nullopt is kept for keys not known here.
      if (s.from == 0) return at(edit.text, 0);
      return at(edit.text.substr(0, s.from - 1) + edit.text.substr(s.from), s.from - 1);
    case key::kDelete:
      if (s.to > s.from) return at(edit.text.substr(0, s.from) + edit.text.substr(s.to), s.from);
      if (s.from == length) return at(edit.text, s.from);
      return at(edit.text.substr(0, s.from) + edit.text.substr(s.from + 1), s.from);
    default: return std::nullopt;
  }
}

}  // namespace brenvik::runtime
