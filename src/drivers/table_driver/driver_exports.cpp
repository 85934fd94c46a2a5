// The two symbols libbqtdrv.so exports: the entry BRISQUET and the
// registration record BQT_DrvReg. Everything else in the library is hidden.

#include "drivers/base/registration_record.h"
#include "drivers/table_driver/driver_entry.h"
#include "drivers/table_driver/driver_profile.h"

BRENVIK_EXPORT_REGISTRATION_RECORD(table_registration_record, "BQT_DrvReg",
                                   brenvik::drivers::kTableDriverRegistration);

extern "C" __attribute__((visibility("default"))) std::int32_t BRISQUET(std::int32_t opcode,
                                                                         brenvik::runtime::FileControlBlock* file,
                                                                         const brenvik::runtime::ArgumentSlot* args) {
  return brenvik::table_driver::table_entry(opcode, file, args);
}

namespace brenvik::table_driver {

const drivers::RegistrationImage& table_registration() { return table_registration_record; }
runtime::DriverEntry entry_function() { return &BRISQUET; }

}  // namespace brenvik::table_driver
