// The property operations of the table driver: the base library answers
// what every driver shares; what it declines, the table driver answers with
// its own file properties (damage, FULLBUILD, the table file's size) and,
// for BLOBs, with the BLOB value's size, value and touched flag.

#include <cstdint>
#include <optional>
#include <string>

#include "drivers/base/file_state.h"
#include "drivers/base/properties.h"
#include "drivers/base/property_numbers.h"
#include "drivers/table/records/memo_storage.h"
#include "drivers/table_driver/driver_blob_values.h"
#include "drivers/table_driver/driver_handlers.h"
#include "drivers/table_driver/driver_profile.h"
#include "runtime/error_codes.h"

namespace brenvik::table_driver::properties {
namespace {

namespace P = drivers::property;

// The BLOB properties the BLOB handlers answer beyond the memo ones.
inline constexpr std::int32_t kBlobMemoryHandle = 31894;
inline constexpr std::int32_t kBlobTouched = 31899;

drivers::PropertyContext context() {
  drivers::PropertyContext c;
  c.registration = &table_registration();
  c.capabilities = &table_capabilities();
  c.default_extension = ".bqt";
  return c;
}

// The table file's size, or none without an open table.
std::optional<std::uint64_t> table_file_size(Operation& op) {
  const table::TableState* table = op.table();
  if ((op.block->state & drivers::file_state::kOpen) == 0 || table == nullptr || table->file == nullptr)
    return std::nullopt;
  return table->file->physical().length();
}

std::optional<std::string> own_file_property(Operation& op, std::int32_t number, int& error) {
  switch (number) {
    case P::kFullBuild: return op.state->options.full_build ? std::string("1") : std::string();
    case P::kTableSize: {
      const auto size = table_file_size(op);
      if (!size) {
        error = runtime::kFileNotOpen;
        return std::string();
      }
      return std::to_string(*size);
    }
    default: return std::nullopt;
  }
}

bool set_own_file_property(Operation& op, std::int32_t number, std::string_view value) {
  switch (number) {
    case P::kClearDamage:
      op.state->damage = 0;
      if (table::TableState* table = op.table()) table->damaged = false;
      return true;
    case P::kFullBuild: op.state->options.full_build = !value.empty(); return true;
    default: return false;
  }
}

// What the memo properties leave of a BLOB: its size, value and touched flag.
std::optional<std::string> get_blob_part(Operation& op, std::int32_t number, std::int64_t blob_number) {
  drivers::DrvMCB* memo = blob_memo(*op.block, blob_number);
  if (memo == nullptr) return std::nullopt;
  table::MemoState* blob = table::memo_state(*memo);
  switch (number) {
    case P::kSize: return std::to_string(blob->blob.size());
    case P::kValue:
    case P::kValueToo: return std::string(blob->blob.begin(), blob->blob.end());
    // No movable memory blocks on this system: there is no handle to give.
    case kBlobMemoryHandle: return std::string("0");
    case kBlobTouched: return std::to_string(blob->changed != 0 ? 1 : 0);
    default: return std::string("0");
  }
}

std::optional<int> set_blob_part(Operation& op, std::int32_t number, std::int64_t blob_number,
                                 std::string_view value) {
  drivers::DrvMCB* memo = blob_memo(*op.block, blob_number);
  if (memo == nullptr) return std::nullopt;
  table::MemoState* blob = table::memo_state(*memo);
  switch (number) {
    case P::kSize: {
      const std::optional<std::uint64_t> size = digits_value(value);
      if (size.value_or(0) > table::kMaxBlobSize || !table::set_blob_size(*memo, static_cast<std::size_t>(size.value_or(0))))
        return runtime::kUnsupportedFileDriverFunction;
      blob->changed = 1;
      return 0;
    }
    case P::kValue:
    case P::kValueToo:
      if (!replace_blob(*memo, value)) return runtime::kUnsupportedFileDriverFunction;
      blob->changed = 1;
      return 0;
    case kBlobMemoryHandle: {
      // A handle of 0 empties the BLOB; no other handle can exist here.
      const std::optional<std::uint64_t> handle = digits_value(value);
      if (handle.value_or(0) != 0) return runtime::kUnsupportedFileDriverFunction;
      table::free_blob(*memo);
      blob->changed = 1;
      return 0;
    }
    default: return 0;
  }
}

}  // namespace

// SET_PROPERTY: the value was popped first, the property second.
int set(Operation& op) {
  const std::string_view value = op.first;
  const std::string_view property = op.second;
  const std::int32_t index = op.number(0);
  const std::optional<drivers::SetOutcome> outcome =
      drivers::set_property(*op.block, context(), property, value, index);
  if (outcome) {
    op.block_released = outcome->block_released;
    return outcome->error;
  }
  const std::optional<std::int32_t> number = drivers::property_number(property);
  if (!number) return 0;
  if (index == 0 && set_own_file_property(op, *number, value)) return 0;
  if (index < 0) {
    if (auto rc = set_blob_part(op, *number, -static_cast<std::int64_t>(index), value)) return *rc;
  }
  return 0;  // unknown: changes nothing
}

int get(Operation& op) {
  const std::string_view property = op.first;
  const std::int32_t index = op.number(0);
  if (auto answer = drivers::get_property(*op.block, context(), property, index)) {
    op.text = std::move(*answer);
    return 0;
  }
  const std::optional<std::int32_t> number = drivers::property_number(property);
  if (!number) return 0;
  int error = 0;
  if (index == 0) {
    if (auto answer = own_file_property(op, *number, error)) {
      op.text = std::move(*answer);
      return error;
    }
  } else if (index < 0) {
    if (auto answer = get_blob_part(op, *number, -static_cast<std::int64_t>(index))) op.text = std::move(*answer);
  }
  return 0;
}

int set_key(Operation& op) {
  if (op.key == nullptr) return runtime::kInvalidKeyFile;
  return drivers::set_key_property(*op.key, op.second, op.first, op.number(1));
}

int get_key(Operation& op) {
  if (op.key == nullptr) return runtime::kInvalidKeyFile;
  if (auto answer = drivers::get_key_property(*op.key, op.first, op.number(1))) op.text = std::move(*answer);
  return 0;
}

// BLOB_SET_PROP and BLOB_GET_PROP name the BLOB by its number in the first
// slot; the memo properties answer first.
int set_blob(Operation& op) {
  const std::int32_t blob = op.number(0);
  if (auto outcome = drivers::set_blob_property(*op.block, op.second, op.first, blob)) return outcome->error;
  const std::optional<std::int32_t> number = drivers::property_number(op.second);
  if (!number) return 0;
  return set_blob_part(op, *number, blob, op.first).value_or(0);
}

int get_blob(Operation& op) {
  const std::int32_t blob = op.number(0);
  if (auto answer = drivers::get_blob_property(*op.block, op.first, blob)) {
    op.text = std::move(*answer);
    return 0;
  }
  const std::optional<std::int32_t> number = drivers::property_number(op.first);
  if (!number) {
    op.text = "0";
    return 0;
  }
  op.text = get_blob_part(op, *number, blob).value_or("0");
  return 0;
}

}  // namespace brenvik::table_driver::properties
