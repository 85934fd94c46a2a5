// The BLOB operations (BLOB number n from 1, first byte a and last byte b
// from 0) and CLEAR of the record and its memos.

#include <algorithm>
#include <cstring>
#include <limits>

#include "drivers/table/records/memo_storage.h"
#include "drivers/table_driver/driver_blob_values.h"
#include "drivers/table_driver/driver_handlers.h"
#include "runtime/error_codes.h"
#include "runtime/field_description.h"
#include "runtime/packed_decimal.h"

namespace brenvik::table_driver::records {
namespace {

using runtime::TypeCode;

// A field's lowest (fill -1) or highest (fill 1) value, element by element.
void fill_extreme(std::uint8_t* at, const drivers::DrvFLD& field, bool highest) {
  const std::uint32_t size = field.elements == 0 ? field.total_size : field.total_size / field.elements;
  for (std::uint32_t e = 0; e < std::max<std::uint32_t>(field.elements, 1); ++e) {
    std::uint8_t* p = at + e * size;
    switch (field.type) {
      case TypeCode::Short:
      case TypeCode::Long: {
        // Two's complement, little-endian: the sign sits in the last byte.
        std::memset(p, highest ? 0xFF : 0x00, size);
        p[size - 1] = highest ? 0x7F : 0x80;
        break;
      }
      case TypeCode::SReal: {
        const float v = highest ? std::numeric_limits<float>::max() : std::numeric_limits<float>::lowest();
        std::memcpy(p, &v, sizeof v);
        break;
      }
      case TypeCode::Real: {
        const double v = highest ? std::numeric_limits<double>::max() : std::numeric_limits<double>::lowest();
        std::memcpy(p, &v, sizeof v);
        break;
      }
      case TypeCode::Decimal:
      case TypeCode::PDecimal: {
        // All nines; the lowest value carries the negative sign.
        std::memset(p, 0x99, size);
        p[0] = static_cast<std::uint8_t>((highest ? 0x00 : (runtime::kNegativeSign << 4)) | 0x09);
        break;
      }
      default: std::memset(p, highest ? 0xFF : 0x00, size); break;
    }
  }
}

void clear_field(std::uint8_t* record, const drivers::DrvFLD& field, int fill) {
  if (field.type == TypeCode::Group || field.over != 0 || field.total_size == 0) return;
  std::uint8_t* at = record + field.offset;
  if (fill == 0) {
    std::memset(at, field.type == TypeCode::String ? ' ' : 0, field.total_size);
    return;
  }
  fill_extreme(at, field, fill > 0);
}

}  // namespace

int blob_size(Operation& op) {
  drivers::DrvMCB* memo = blob_memo(*op.block, op.number(0));
  if (memo == nullptr) return runtime::kInvalidNumberOfParameters;
  op.value = static_cast<std::int32_t>(table::memo_state(*memo)->blob.size());
  return 0;
}

int blob_yield(Operation& op) {
  drivers::DrvMCB* memo = blob_memo(*op.block, op.number(0));
  if (memo == nullptr) return runtime::kInvalidNumberOfParameters;
  table::MemoState& blob = *table::memo_state(*memo);
  blob.changed = 1;
  const std::int64_t a = op.number(1);
  const std::int64_t b = op.number(2);
  const auto length = static_cast<std::int64_t>(blob.blob.size());
  if (a < 0 || b < a || a > length) return 0;
  const std::int64_t count = std::min(b - a + 1, length - a);
  op.text.assign(reinterpret_cast<const char*>(blob.blob.data() + a), static_cast<std::size_t>(count));
  return 0;
}

// The bytes were popped by the entry (first string); they are written at a,
// the BLOB first grown to a + count when it is shorter.
int blob_take(Operation& op) {
  drivers::DrvMCB* memo = blob_memo(*op.block, op.number(0));
  if (memo == nullptr) return runtime::kInvalidNumberOfParameters;
  table::MemoState& blob = *table::memo_state(*memo);
  const std::int64_t a = op.number(1);
  const std::int64_t b = op.number(2);
  if (a < 0) return runtime::kUnsupportedFileDriverFunction;
  const std::int64_t count = b < a ? 0 : b - a + 1;
  const std::int64_t end = a + count;
  if (end > static_cast<std::int64_t>(table::kMaxBlobSize)) return runtime::kUnsupportedFileDriverFunction;
  if (static_cast<std::uint64_t>(end) > blob.blob.size() &&
      !table::set_blob_size(*memo, static_cast<std::size_t>(end)))
    return runtime::kUnsupportedFileDriverFunction;
  const std::size_t given = std::min<std::size_t>(op.first.size(), static_cast<std::size_t>(count));
  std::memcpy(blob.blob.data() + a, op.first.data(), given);
  // A shorter value than the range leaves zeros, never stale bytes.
  std::memset(blob.blob.data() + a + given, 0, static_cast<std::size_t>(count) - given);
  blob.changed = 1;
  return 0;
}

// CLEAR (fill 0, -1 or 1).
int clear(Operation& op) {
  const std::int32_t fill = op.number(0);
  drivers::DrvFCB& block = *op.block;
  if (block.record != nullptr)
    for (const drivers::DrvFLD& field : block.fields)
      if (field.offset + field.total_size <= block.record_length) clear_field(block.record, field, fill);
  for (drivers::DrvMCB& memo : block.memos) {
    if (table::is_blob(memo)) {
      if (fill == 0) table::free_blob(memo);
      continue;
    }
    if (!memo.value || memo.size == 0) continue;
    const bool binary = table::is_binary(memo);
    const int byte = fill > 0 ? 0xFF : (fill < 0 || binary) ? 0x00 : ' ';
    std::memset(memo.value.get(), byte, memo.size);
  }
  return 0;
}

}  // namespace brenvik::table_driver::records
