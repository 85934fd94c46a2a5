#pragma once
// The text driver's own options, ENDOFRECORD, CTRLZISEOF, CLIP and TAB, as
// the FILE's driver string sets them at OPEN ("/TAB=4") and as SEND asks for
// or changes them ("CLIP=OFF"). FILEBUFFERS and QUICKSCAN are the flat-file
// core's and pass through to it.
//
// An option is known by the text beginning with its full name; its answer is
// the value before any change.

#include <optional>
#include <string>
#include <string_view>

#include "drivers/base/driver_control_block.h"
#include "drivers/text/text_driver_state.h"

namespace brenvik::text {

// One of the text driver's own options; none when `name` names none of them.
// `value` none asks only.
std::optional<std::string> text_option(TextDriverState& state, std::string_view name,
                                       std::optional<std::string_view> value);

// A SEND text that is no command: upper-cased, then one option of the text
// driver or of the flat-file core; "" for any other text.
std::string send_text_option(drivers::DrvFCB& block, TextDriverState& state, std::string_view text);

// The text driver's own options of a driver string, in order (the core
// applies its own when it opens the file).
void apply_text_driver_string(TextDriverState& state, std::string_view driver_string);

}  // namespace brenvik::text
