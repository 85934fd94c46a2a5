/*
 * Flattens a bound record's text fields into a list of columns and copies parsed text into them.
 * columns_of checks each element against the record length, and fill_column relies on that: it
 * writes at the stored offset and size without testing them again. The widths, which count text
 * only, are what limits each copy.
 */
#include "drivers/csv/csv_columns.h"

#include <algorithm>
#include <cstring>

#include "runtime/error_codes.h"

namespace brenvik::csv {
namespace {

using runtime::TypeCode;

bool is_text(TypeCode type) {
  return type == TypeCode::String || type == TypeCode::CString || type == TypeCode::PString;
}

// A 20-byte STRING holds 20 characters, a 20-byte CSTRING 19 and a 300-byte PSTRING 255. Size 0 is
// answered early because size - 1 would wrap.
std::uint32_t width_of(TypeCode type, std::uint32_t size) {
  if (type == TypeCode::String) return size;
  if (size == 0) return 0;
  // The terminating zero or the length byte takes one; a length byte counts 255 at most.
  return type == TypeCode::PString ? std::min<std::uint32_t>(size - 1, 255) : size - 1;
}

}  // namespace

int columns_of(const drivers::DrvFCB& block, std::vector<Column>& columns, std::string& detail) {
  columns.clear();
  for (const drivers::DrvFLD& field : block.fields) {
    if (field.type == TypeCode::Group || field.over != 0) continue;
    if (!is_text(field.type)) {
      detail = "Field " + std::to_string(field.number + 1) + " (" + field.label + "): a column must be text";
      return runtime::kInvalidRecordDeclaration;
    }
    const std::uint32_t size = field.element_length;
    for (std::uint32_t e = 0; e < field.elements; ++e) {
      // Computed in 64 bits so that a large offset cannot wrap and slip through the bounds check.
      // With offset 10 and size 20, element 2 starts at 50.
      const std::uint64_t offset = std::uint64_t{field.offset} + std::uint64_t{e} * size;
      if (offset + size > block.record_length) {
        detail = "Field " + std::to_string(field.number + 1) + " (" + field.label + "): outside the record";
        return runtime::kInvalidRecordDeclaration;
      }
      columns.push_back(Column{field.type, static_cast<std::uint32_t>(offset), size, width_of(field.type, size)});
    }
  }
  if (columns.empty()) {
    detail = "the record has no text field to hold a column";
    return runtime::kInvalidRecordDeclaration;
  }
  return 0;
}

std::vector<std::uint32_t> widths_of(const std::vector<Column>& columns) {
  std::vector<std::uint32_t> widths;
  widths.reserve(columns.size());
  for (const Column& column : columns) widths.push_back(column.width);
  return widths;
}

void fill_column(std::uint8_t* record, const Column& column, std::string_view text) {
  std::uint8_t* at = record + column.offset;
  const std::size_t n = std::min<std::size_t>(text.size(), column.width);
  if (n == 0) text = " ";  // never a null source, even for nothing to copy
  switch (column.type) {
    case TypeCode::CString:
      // The width is one less than the size, so at least one zero remains after the longest text.
      std::memset(at, 0, column.size);
      std::memcpy(at, text.data(), n);
      break;
    case TypeCode::PString:
      // Without this, the length byte would be written outside an empty element.
      if (column.size == 0) return;
      std::memset(at, ' ', column.size);
      // Fits one byte because width_of caps the width at 255.
      at[0] = static_cast<std::uint8_t>(n);
      std::memcpy(at + 1, text.data(), n);
      break;
    default:
      std::memset(at, ' ', column.size);
      std::memcpy(at, text.data(), n);
      break;
  }
}

}  // namespace brenvik::csv
