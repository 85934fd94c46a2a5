/*
 * Builds two objects on first use and returns references to them: the profile with the driver's
 * name, registration record, limits and extension factory, and the capability lists derived from
 * the handler table and the stored types. Both are function-local statics, so later calls return
 * the same object.
 */
#include "drivers/binary/binary_profile.h"

#include <array>
#include <limits>
#include <memory>
#include <vector>

#include "drivers/binary/binary_operation.h"
#include "drivers/flatfile/flat_file_driver_state.h"

namespace brenvik::binary {
namespace {

using runtime::TypeCode;

constexpr std::array<TypeCode, 17> kStoredTypes{
    TypeCode::Byte,    TypeCode::Short,    TypeCode::UShort,  TypeCode::Date,    TypeCode::Time,
    TypeCode::Long,    TypeCode::ULong,    TypeCode::SReal,   TypeCode::Real,    TypeCode::Decimal,
    TypeCode::PDecimal, TypeCode::BFloat4, TypeCode::BFloat8, TypeCode::String,  TypeCode::CString,
    TypeCode::PString, TypeCode::Group,
};

drivers::BindingLimits binary_limits() {
  drivers::BindingLimits limits;
  // 2147483647, the largest length that still fits a signed 32-bit number.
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

const drivers::DriverProfile& binary_profile() {
  static const drivers::DriverProfile profile = [] {
    drivers::DriverProfile p;
    p.name = "DOS";
    p.registration = &binary_registration();
    p.limits = binary_limits();
    // Gives a control block the plain flat-file state, since this driver adds no fields of its
    // own.
    p.make_file_extension = [](drivers::DrvFCB&) -> std::unique_ptr<drivers::BlockExtension> {
      return std::make_unique<flatfile::FlatFileDriverState>();
    };
    return p;
  }();
  return profile;
}

const drivers::CapabilityLists& binary_capabilities() {
  static const drivers::CapabilityLists lists = [] {
    std::vector<drivers::DriverOpcode> handled;
    // Read from the handler table, so an operation added there is published without a second list
    // to edit.
    for (const HandlerEntry& entry : driver_handlers()) handled.push_back(entry.opcode);
    return drivers::CapabilityLists::build(handled, kStoredTypes);
  }();
  return lists;
}

}  // namespace brenvik::binary
