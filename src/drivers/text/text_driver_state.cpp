/*
 * Gets the text driver's state from the control block's extension.
 */
#include "drivers/text/text_driver_state.h"

namespace brenvik::text {

TextDriverState* text_state(drivers::DrvFCB& block) { return drivers::extension_as<TextDriverState>(block.extension); }

}  // namespace brenvik::text
