/*
 * Builds the driver's profile and its capability lists once each, on the first call, and hands out
 * references that stay valid until the program ends.
 */
#include "drivers/csv/csv_profile.h"

#include <array>

#include "drivers/csv/csv_file_state.h"
#include "drivers/csv/csv_operation.h"
#include "drivers/flatfile/flat_file_profile.h"

namespace brenvik::csv {
namespace {

using runtime::TypeCode;

// Columns are text; groups only gather them.
constexpr std::array<TypeCode, 4> kStoredTypes{TypeCode::String, TypeCode::CString, TypeCode::PString,
                                               TypeCode::Group};

}  // namespace

const drivers::DriverProfile& csv_profile() {
  static const drivers::DriverProfile profile = flatfile::flat_file_profile<CsvFileState>("BASIC", csv_registration());
  return profile;
}

const drivers::CapabilityLists& csv_capabilities() {
  // The operations come from the handler table NEXT and OPEN are found in, so the two cannot drift
  // apart.
  static const drivers::CapabilityLists lists = flatfile::flat_file_capabilities(driver_handlers(), kStoredTypes);
  return lists;
}

}  // namespace brenvik::csv
