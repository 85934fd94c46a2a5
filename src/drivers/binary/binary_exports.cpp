// The two symbols libbindrv.so exports: the entry DOS and the registration
// record Dos$DrvReg. Everything else in the library is hidden.

#include "drivers/base/registration_record.h"
#include "drivers/binary/binary_entry.h"
#include "drivers/binary/binary_profile.h"

BRENVIK_EXPORT_REGISTRATION_RECORD(binary_registration_record, "Dos$DrvReg",
                                   brenvik::drivers::kBinaryDriverRegistration);

extern "C" __attribute__((visibility("default"))) std::int32_t DOS(std::int32_t opcode,
                                                                    brenvik::runtime::FileControlBlock* file,
                                                                    const brenvik::runtime::ArgumentSlot* args) {
  return brenvik::binary::binary_entry(opcode, file, args);
}

namespace brenvik::binary {

const drivers::RegistrationImage& binary_registration() { return binary_registration_record; }

}  // namespace brenvik::binary
