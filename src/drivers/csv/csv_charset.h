#pragma once
// Which bytes a comma-delimited file may hold. The files are Windows-1252
// text: a byte is refused when it cannot be a character of such a file, so a
// binary file or one in another encoding is reported instead of imported.

#include <cstdint>

namespace brenvik::csv {

// Refused: NUL and the other C0 control characters except TAB, LF and CR
// (CR is checked by the reader: only as part of CR LF or inside quotes),
// DEL, and the five bytes Windows-1252 leaves undefined (0x81, 0x8D, 0x8F,
// 0x90, 0x9D). A file in the OEM code page defines every byte from 0x80 up,
// so `oem` keeps only the control-character rule.
bool is_valid_text_byte(std::uint8_t byte, bool oem) noexcept;

}  // namespace brenvik::csv
