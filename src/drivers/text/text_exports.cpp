// The two symbols libtextdrv.so exports: the entry ASCII and the
// registration record Asc$DrvReg. Everything else in the library is hidden.

#include "drivers/base/registration_record.h"
#include "drivers/text/text_entry.h"
#include "drivers/text/text_profile.h"

BRENVIK_EXPORT_REGISTRATION_RECORD(text_registration_record, "Asc$DrvReg",
                                   brenvik::drivers::kTextDriverRegistration);

extern "C" __attribute__((visibility("default"))) std::int32_t ASCII(std::int32_t opcode,
                                                                      brenvik::runtime::FileControlBlock* file,
                                                                      const brenvik::runtime::ArgumentSlot* args) {
  return brenvik::text::text_entry(opcode, file, args);
}

namespace brenvik::text {

const drivers::RegistrationImage& text_registration() { return text_registration_record; }

}  // namespace brenvik::text
