#include "drivers/binary/binary_entry.h"

#include "drivers/binary/binary_operation.h"
#include "drivers/binary/binary_profile.h"
#include "drivers/flatfile/flat_file_entry.h"

namespace brenvik::binary {
namespace {

struct BinaryDriver : flatfile::EntryDefaults {
  using Operation = binary::Operation;
  static const drivers::DriverProfile& profile() { return binary_profile(); }
  static Handler find_handler(int opcode) { return binary::find_handler(opcode); }
};

}  // namespace

// Since this is noexcept, an exception that escapes the shared entry ends the process instead of
// crossing the C interface.
std::int32_t binary_entry(std::int32_t opcode, runtime::FileControlBlock* file,
                          const runtime::ArgumentSlot* args) noexcept {
  return flatfile::flat_file_entry<BinaryDriver>(opcode, file, args);
}

}  // namespace brenvik::binary
