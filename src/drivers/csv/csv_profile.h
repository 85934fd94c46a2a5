#pragma once
// What the comma-delimited driver tells the base library about itself, and
// its published capability lists.

#include "drivers/base/capabilities.h"
#include "drivers/base/driver_control_block.h"
#include "drivers/base/registration_record.h"

namespace brenvik::csv {

const drivers::DriverProfile& csv_profile();
const drivers::CapabilityLists& csv_capabilities();
// The exported record (Csv$DrvReg).
const drivers::RegistrationImage& csv_registration();

}  // namespace brenvik::csv
