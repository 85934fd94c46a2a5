#pragma once
// What a key does to the text of an entry, as a front end without a screen
// types: the text, the caret (from 1) and the selection from the caret to
// `select_end` (control.h). A typed character replaces the selection.

#include <optional>
#include <string>

namespace brenvik::runtime {

struct TextEdit {
  std::string text;
  int cursor = 0;      // 0: after the text
  int select_end = 0;  // below the cursor: nothing selected
  friend bool operator==(const TextEdit&, const TextEdit&) = default;
};

// `max_length` 0: no limit; a character beyond the limit is dropped.
TextEdit type_character(TextEdit edit, char c, int max_length = 0);
// Home, End, Left, Right, Backspace and Delete; nullopt for any other key.
std::optional<TextEdit> edit_with_key(TextEdit edit, int key);

}  // namespace brenvik::runtime
