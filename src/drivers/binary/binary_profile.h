#pragma once
// What the binary driver tells the base library about itself, and its
// published capability lists.

#include "drivers/base/capabilities.h"
#include "drivers/base/driver_control_block.h"
#include "drivers/base/registration_record.h"

namespace brenvik::binary {

const drivers::DriverProfile& binary_profile();
const drivers::CapabilityLists& binary_capabilities();
// The exported record (Dos$DrvReg).
const drivers::RegistrationImage& binary_registration();

}  // namespace brenvik::binary
