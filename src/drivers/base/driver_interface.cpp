/*
 * Frees each counted object on its last release, the interface then releasing its class object
 * too, and answers an import from the thread's error state.
 */
#include "drivers/base/driver_interface.h"

#include "runtime/file_statements.h"
#include "runtime/thread_context.h"

namespace brenvik::drivers {

std::uint32_t DriverClass::release() noexcept {
  if (count_ == 0) {
    delete this;
    return 0;
  }
  // With two references count_ goes from 1 to 0 and the answer is 1.
  --count_;
  return count_ + 1;
}

DriverInterface::~DriverInterface() { class_.release(); }

std::uint32_t DriverInterface::release() noexcept {
  if (count_ == 0) {
    delete this;
    return 0;
  }
  --count_;
  return count_ + 1;
}

int DriverInterface::import_file(runtime::FileControlBlock& file) {
  runtime::ErrorState& errors = runtime::current_thread_context().errors();
  // Without this, an error left from earlier could be answered as this import's.
  errors.clear_error();
  (void)runtime::file_send(file, "IMPORTFILE");
  return errors.error_code();
}

}  // namespace brenvik::drivers
