#pragma once
// What the text driver keeps per file beyond the flat-file core's state: the
// line end, TAB conversion, CLIP and the Ctrl-Z handling. The defaults hold
// from the moment the control block is bound.

#include <cstdint>
#include <vector>

#include "drivers/base/driver_control_block.h"
#include "drivers/flatfile/flat_file_driver_state.h"

namespace brenvik::text {

// A TAB size that keeps the TAB byte itself in the record.
inline constexpr std::int32_t kKeepTab = -100;
inline constexpr std::int32_t kDefaultTabSize = 8;
inline constexpr std::uint8_t kCtrlZ = 26;
inline constexpr std::uint8_t kTab = 9;
inline constexpr std::uint8_t kBlank = 32;

class TextDriverState : public flatfile::FlatFileDriverState {
 public:
  // Ctrl-Z ends a line and, at a line's start, the file.
  bool ctrl_z_is_eof() const noexcept { return !ctrl_z_is_data; }

  std::vector<std::uint8_t> end_of_record{13, 10};  // never empty
  std::int32_t tab_size = kDefaultTabSize;
  bool clip = true;
  bool ctrl_z_tested = false;  // the first append has looked for a trailing Ctrl-Z
  // CTRLZISEOF off. Kept here because each OPEN resets the core's flags,
  // while a SEND of this option lasts for the whole attachment.
  bool ctrl_z_is_data = false;
};

}  // namespace brenvik::text
