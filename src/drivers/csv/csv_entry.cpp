/*
 * Plugs the comma-delimited driver into the shared flat-file entry: CsvDriver supplies the types
 * and static functions, and csv_entry runs the template with them.
 */
#include "drivers/csv/csv_entry.h"

#include "drivers/csv/csv_operation.h"
#include "drivers/csv/csv_profile.h"
#include "drivers/flatfile/flat_file_entry.h"

namespace brenvik::csv {
namespace {

struct CsvDriver {
  using Operation = csv::Operation;
  static const drivers::DriverProfile& profile() { return csv_profile(); }
  // The cast relies on the profile's factory, which makes a CsvFileState for the block.
  static auto* state(drivers::DrvFCB& block) { return drivers::extension_as<CsvFileState>(block.extension); }
  static int after_attach(drivers::DrvFCB&, runtime::FileControlBlock&) { return 0; }
  // An empty code means the handler gave no detail, and the error state is left alone.
  static void post_detail(const Operation& op, runtime::ErrorState& errors) {
    if (!op.detail_code.empty()) errors.set_file_error(op.detail_code, op.detail);
  }
  static Handler find_handler(int opcode) { return csv::find_handler(opcode); }
};

}  // namespace

std::int32_t csv_entry(std::int32_t opcode, runtime::FileControlBlock* file,
                       const runtime::ArgumentSlot* args) noexcept {
  return flatfile::flat_file_entry<CsvDriver>(opcode, file, args);
}

}  // namespace brenvik::csv
