/*
 * Builds the driver's profile and its capability lists the first time each is asked for, and
 * returns the same objects from then on. The profile carries the limits and the factory for
 * per-file state; the lists come from the published handlers and the text types.
 */
#include "drivers/csv/csv_profile.h"

#include <array>
#include <limits>
#include <memory>
#include <vector>

#include "drivers/csv/csv_file_state.h"
#include "drivers/csv/csv_operation.h"

namespace brenvik::csv {
namespace {

using runtime::TypeCode;

// Columns are text; groups only gather them.
constexpr std::array<TypeCode, 4> kStoredTypes{TypeCode::String, TypeCode::CString, TypeCode::PString,
                                               TypeCode::Group};

drivers::BindingLimits csv_limits() {
  drivers::BindingLimits limits;
  // 2147483647, so a record length stays within a signed 32-bit number.
  limits.record_size = static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max());
  limits.string_length = limits.record_size;
  // No keys and no MEMOs or BLOBs: the first one declared is refused.
  limits.keys = 0;
  limits.memos = 0;
  limits.memo_size = 0;
  limits.key_size = 0;
  return limits;
}

}  // namespace

const drivers::DriverProfile& csv_profile() {
  static const drivers::DriverProfile profile = [] {
    drivers::DriverProfile p;
    p.name = "BASIC";
    p.registration = &csv_registration();
    p.limits = csv_limits();
    // The entry casts a block's extension to CsvFileState, so the factory must create that type.
    p.make_file_extension = [](drivers::DrvFCB&) -> std::unique_ptr<drivers::BlockExtension> {
      return std::make_unique<CsvFileState>();
    };
    return p;
  }();
  return profile;
}

const drivers::CapabilityLists& csv_capabilities() {
  static const drivers::CapabilityLists lists = [] {
    std::vector<drivers::DriverOpcode> handled;
    // Only driver_handlers() is walked, so DESTROY, which sits in the frame table, is not
    // published.
    for (const HandlerEntry& entry : driver_handlers()) handled.push_back(entry.opcode);
    return drivers::CapabilityLists::build(handled, kStoredTypes);
  }();
  return lists;
}

}  // namespace brenvik::csv
