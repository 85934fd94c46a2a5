#pragma once
// What the text driver tells the base library about itself, its published
// capability lists, and the record declaration it accepts.

#include "drivers/base/capabilities.h"
#include "drivers/base/driver_control_block.h"
#include "drivers/base/registration_record.h"
#include "runtime/file_control_block.h"

namespace brenvik::text {

const drivers::DriverProfile& text_profile();
const drivers::CapabilityLists& text_capabilities();
// The exported record (Asc$DrvReg).
const drivers::RegistrationImage& text_registration();

// The record is only a view of the line: STRING and GROUP fields, others
// only over earlier bytes. Answers 0, or posts and answers 47 ("TYPE") for
// the first field that breaks the rule.
int check_text_fields(const drivers::DrvFCB& block, const runtime::FileControlBlock& file);

}  // namespace brenvik::text
