/*
 * Builds the text driver's profile and its capability lists, each once on first call and kept for
 * the life of the program, and checks a declared record against the types the driver stores. The
 * lists come from the handler table, while the field check answers for one file at a time.
 */
#include "drivers/text/text_profile.h"

#include <array>
#include <limits>
#include <memory>
#include <vector>

#include "drivers/base/declaration_error.h"
#include "drivers/text/text_driver_state.h"
#include "drivers/text/text_operation.h"

namespace brenvik::text {
namespace {

using runtime::TypeCode;

constexpr std::array<TypeCode, 2> kStoredTypes{TypeCode::String, TypeCode::Group};

drivers::BindingLimits text_limits() {
  drivers::BindingLimits limits;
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

const drivers::DriverProfile& text_profile() {
  static const drivers::DriverProfile profile = [] {
    drivers::DriverProfile p;
    p.name = "ASCII";
    p.registration = &text_registration();
    p.limits = text_limits();
    // Each call makes a new TextDriverState, so files do not share text options or positions.
    p.make_file_extension = [](drivers::DrvFCB&) -> std::unique_ptr<drivers::BlockExtension> {
      return std::make_unique<TextDriverState>();
    };
    return p;
  }();
  return profile;
}

const drivers::CapabilityLists& text_capabilities() {
  static const drivers::CapabilityLists lists = [] {
    std::vector<drivers::DriverOpcode> handled;
    // Taking the opcodes from the handler table keeps the published list in step with it: a new
    // entry there is listed here without further change.
    for (const HandlerEntry& entry : driver_handlers()) handled.push_back(entry.opcode);
    return drivers::CapabilityLists::build(handled, kStoredTypes);
  }();
  return lists;
}

int check_text_fields(const drivers::DrvFCB& block, const runtime::FileControlBlock& file) {
  for (const drivers::DrvFLD& field : block.fields) {
    // A field of another type passes when `over` is set, since it adds no bytes of its own.
    if (field.type == TypeCode::String || field.type == TypeCode::Group || field.over != 0) continue;
    return drivers::post_field_error(file, field.number + 1, drivers::fault_kind::kType, "TYPE");
  }
  return 0;
}

}  // namespace brenvik::text
