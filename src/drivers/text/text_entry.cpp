#include "drivers/text/text_entry.h"

#include "drivers/flatfile/flat_file_entry.h"
#include "drivers/text/text_operation.h"
#include "drivers/text/text_profile.h"

namespace brenvik::text {
namespace {

struct TextDriver {
  using Operation = text::Operation;
  static const drivers::DriverProfile& profile() { return text_profile(); }
  // The base binds every type; the line holds only text.
  static int after_attach(drivers::DrvFCB& block, runtime::FileControlBlock& file) {
    return check_text_fields(block, file);
  }
  static Handler find_handler(int opcode) { return text::find_handler(opcode); }
};

}  // namespace

std::int32_t text_entry(std::int32_t opcode, runtime::FileControlBlock* file,
                        const runtime::ArgumentSlot* args) noexcept {
  // text_entry is noexcept, so an exception leaving this call would end the process through
  // std::terminate.
  return flatfile::flat_file_entry<TextDriver>(opcode, file, args);
}

}  // namespace brenvik::text
