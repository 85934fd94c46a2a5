/*
 * Converts the text fields of one record in place between the program's code page and the stored
 * one, walking the block's field list. The shorter overload takes the choice from the block's
 * attribute; record writing passes the table's own flag instead.
 */
#include "drivers/table/records/record_text.h"

#include <algorithm>
#include <string>

#include "drivers/table/store/engine_fault.h"
#include "platform/codepage.h"

namespace brenvik::table {
namespace {

void convert(std::span<std::uint8_t> bytes, bool to_oem) {
  std::span<char> text(reinterpret_cast<char*>(bytes.data()), bytes.size());
  if (to_oem)
    platform::ansi_to_oem_in_place(text);
  else
    platform::oem_to_ansi_in_place(text);
}

}  // namespace

void convert_record_text(const drivers::DrvFCB& block, std::span<std::uint8_t> record, bool to_oem) {
  convert_record_text(block, record, to_oem, (block.attributes & drivers::fcb_attr::kOem) != 0);
}

void convert_record_text(const drivers::DrvFCB& block, std::span<std::uint8_t> record, bool to_oem, bool oem) {
  if (!oem) return;
  for (const drivers::DrvFLD& field : block.fields) {
    using runtime::TypeCode;
    if (field.type != TypeCode::String && field.type != TypeCode::CString && field.type != TypeCode::PString) continue;
    if (field.over) continue;
    // Subtracting after the offset test keeps offset plus size from wrapping. In a record of 100
    // bytes, offset 96 leaves 4, so a field of 8 raises.
    if (field.offset > record.size() || record.size() - field.offset < field.total_size) {
      raise_engine_fault(status::kFieldOutsideRecord,
                         "text field " + field.label + " lies past a record of " + std::to_string(record.size()));
    }
    std::span<std::uint8_t> bytes = record.subspan(field.offset, field.total_size);
    if (field.type == TypeCode::CString) {
      convert(bytes.first(static_cast<std::size_t>(std::find(bytes.begin(), bytes.end(), 0) - bytes.begin())), to_oem);
    } else if (field.type == TypeCode::PString) {
      // The length byte is not text and stays unconverted; a count of 200 in a 21-byte field is
      // cut to 20.
      if (!bytes.empty()) convert(bytes.subspan(1, std::min<std::size_t>(bytes[0], bytes.size() - 1)), to_oem);
    } else {
      convert(bytes, to_oem);
    }
  }
}

}  // namespace brenvik::table
