/*
 * Builds the driver's profile and capability lists from the flat-file core's templates, and checks
 * a declaration's fields. Both tables are function statics, built on the first call and shared by
 * reference afterwards; the lists take their operations from driver_handlers().
 */
#include "drivers/text/text_profile.h"

#include <array>

#include "drivers/base/declaration_error.h"
#include "drivers/flatfile/flat_file_profile.h"
#include "drivers/text/text_driver_state.h"
#include "drivers/text/text_operation.h"

namespace brenvik::text {
namespace {

using runtime::TypeCode;

constexpr std::array<TypeCode, 2> kStoredTypes{TypeCode::String, TypeCode::Group};

}  // namespace

const drivers::DriverProfile& text_profile() {
  static const drivers::DriverProfile profile =
      flatfile::flat_file_profile<TextDriverState>("ASCII", text_registration());
  return profile;
}

const drivers::CapabilityLists& text_capabilities() {
  static const drivers::CapabilityLists lists = flatfile::flat_file_capabilities(driver_handlers(), kStoredTypes);
  return lists;
}

int check_text_fields(const drivers::DrvFCB& block, const runtime::FileControlBlock& file) {
  for (const drivers::DrvFLD& field : block.fields) {
    // A field of another type passes only when it lies over another, as a number declared over a
    // STRING does.
    if (field.type == TypeCode::String || field.type == TypeCode::Group || field.over != 0) continue;
    return drivers::post_field_error(file, field.number + 1, drivers::fault_kind::kType, "TYPE");
  }
  return 0;
}

}  // namespace brenvik::text
