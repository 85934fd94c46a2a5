#pragma once
// Where a development tool leaves the dialogs the drivers show it. The
// runtime is the one library every driver and the tool share, so the slot
// lives here; the drivers' base library gives it its type (dev_dialogs.h).

namespace brenvik::runtime {

void set_dev_dialog_slot(void* dialogs) noexcept;
void* dev_dialog_slot() noexcept;

}  // namespace brenvik::runtime
