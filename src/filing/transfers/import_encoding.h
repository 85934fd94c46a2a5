#pragma once
// The character set of an import file. Other software writes these files
// in Windows-1252, which is what the drivers and every record hold; a file
// in UTF-8 (one that starts with a byte-order mark, or one that is valid
// UTF-8 and holds letters outside ASCII) is converted to Windows-1252
// before a driver reads it, so that its letters arrive whole and the
// fixed columns stay in place. A letter that Windows-1252 has no byte for
// refuses the file, naming the record and the letter: storing it as "?"
// would lose the name without a word.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace brenvik::filing::transfers {

struct ImportText {
  bool converted = false;    // the file was UTF-8
  std::string cp1252;        // when converted: the file's text in Windows-1252
  std::optional<std::string> refusal;  // why the file cannot be imported
};

// `bytes`: the whole file. `empty_lines_are_records`: whether an empty line
// counts as a record (the fixed-column file) or not (the comma-separated
// file), for the record number a refusal names.
ImportText decode_import_file(std::string_view bytes, bool empty_lines_are_records);

}  // namespace brenvik::filing::transfers
