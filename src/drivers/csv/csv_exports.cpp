// The two symbols libcsvdrv.so exports: the entry BASIC and the registration
// record Csv$DrvReg. Everything else in the library is hidden.

#include "drivers/csv/csv_entry.h"
#include "drivers/csv/csv_profile.h"
#include "drivers/csv/csv_registration.h"

BRENVIK_EXPORT_REGISTRATION_RECORD(csv_registration_record, "Csv$DrvReg", brenvik::csv::kCsvDriverRegistration);

extern "C" __attribute__((visibility("default"))) std::int32_t BASIC(std::int32_t opcode,
                                                                      brenvik::runtime::FileControlBlock* file,
                                                                      const brenvik::runtime::ArgumentSlot* args) {
  return brenvik::csv::csv_entry(opcode, file, args);
}

namespace brenvik::csv {

const drivers::RegistrationImage& csv_registration() { return csv_registration_record; }

}  // namespace brenvik::csv
