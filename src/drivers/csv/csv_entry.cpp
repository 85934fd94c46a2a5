#include "drivers/csv/csv_entry.h"

#include "drivers/csv/csv_operation.h"
#include "drivers/csv/csv_profile.h"
#include "drivers/flatfile/flat_file_entry.h"

namespace brenvik::csv {
namespace {

struct CsvDriver : flatfile::EntryDefaults {
  using Operation = csv::Operation;
  static const drivers::DriverProfile& profile() { return csv_profile(); }
  static Handler find_handler(int opcode) { return csv::find_handler(opcode); }
};

}  // namespace

std::int32_t csv_entry(std::int32_t opcode, runtime::FileControlBlock* file,
                       const runtime::ArgumentSlot* args) noexcept {
  return flatfile::flat_file_entry<CsvDriver>(opcode, file, args);
}

}  // namespace brenvik::csv
