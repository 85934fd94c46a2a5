#include "drivers/binary/binary_profile.h"

#include <array>

#include "drivers/binary/binary_operation.h"
#include "drivers/flatfile/flat_file_profile.h"

namespace brenvik::binary {
namespace {

using runtime::TypeCode;

constexpr std::array<TypeCode, 17> kStoredTypes{
    TypeCode::Byte,    TypeCode::Short,    TypeCode::UShort,  TypeCode::Date,    TypeCode::Time,
    TypeCode::Long,    TypeCode::ULong,    TypeCode::SReal,   TypeCode::Real,    TypeCode::Decimal,
    TypeCode::PDecimal, TypeCode::BFloat4, TypeCode::BFloat8, TypeCode::String,  TypeCode::CString,
    TypeCode::PString, TypeCode::Group,
};

}  // namespace

const drivers::DriverProfile& binary_profile() {
  static const drivers::DriverProfile profile =
      flatfile::flat_file_profile<flatfile::FlatFileDriverState>("DOS", binary_registration());
  return profile;
}

const drivers::CapabilityLists& binary_capabilities() {
  static const drivers::CapabilityLists lists = flatfile::flat_file_capabilities(driver_handlers(), kStoredTypes);
  return lists;
}

}  // namespace brenvik::binary
