#pragma once
// What the table driver tells the base library about itself, its published
// capability lists and its exported registration record.

#include "drivers/base/capabilities.h"
#include "drivers/base/driver_control_block.h"
#include "drivers/base/registration_record.h"

namespace brenvik::table_driver {

const drivers::DriverProfile& table_profile();
const drivers::CapabilityLists& table_capabilities();
// The exported record (BQT_DrvReg).
const drivers::RegistrationImage& table_registration();
// The default extension a name without one gets.
inline constexpr const char* kDefaultExtension = ".BQT";

}  // namespace brenvik::table_driver
