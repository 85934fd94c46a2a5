/*
 * Turns the fields of a record image into bytes that sort correctly by plain comparison, and wraps
 * them as key entries. Each field is copied from the image to the end of the key value and encoded
 * there, so the image itself is not altered. The null test works on the raw field bytes instead,
 * because encoding changes what an empty number looks like.
 */
#include "drivers/table/records/key_value.h"

#include <algorithm>
#include <string>

#include "drivers/table/store/engine_fault.h"
#include "drivers/table/store/entry_keys.h"

namespace brenvik::table {
namespace {

using runtime::TypeCode;

// The bytes of a component's field inside `record`, checked.
ByteView field_bytes(const drivers::KeyComponent& component, ByteView record) {
  const drivers::DrvFLD* field = component.field;
  if (field == nullptr) raise_engine_fault(status::kFieldOutsideRecord, "key component without a field");
  // Subtracting instead of adding offset and size keeps the sum from wrapping. In a 100-byte
  // image, a 4-byte field at offset 98 has 2 bytes left and raises.
  if (field->offset > record.size() || record.size() - field->offset < field->total_size) {
    raise_engine_fault(status::kFieldOutsideRecord, "field " + field->label + " lies past a record image of " +
                                                        std::to_string(record.size()) + " bytes");
  }
  return record.subspan(field->offset, field->total_size);
}

// An array of 3 elements in 12 bytes has elements of 4 bytes.
std::size_t element_size(const drivers::DrvFLD& field) {
  return field.elements > 1 ? field.total_size / field.elements : field.total_size;
}

bool is_text(TypeCode type) { return type == TypeCode::String || type == TypeCode::CString || type == TypeCode::PString; }

// Encodes one component in place: `out` holds the field's bytes.
void encode_component(const drivers::DrvFLD& field, std::span<std::uint8_t> out, bool descending, bool no_case,
                      const runtime::CollationImage& collation, bool oem) {
  const std::size_t size = out.size();
  switch (field.type) {
    case TypeCode::CString: {
      // Whatever lies behind the terminator is zeroed, so that equal strings give equal keys.
      // Without a terminator the whole field counts as text.
      auto end = std::find(out.begin(), out.end(), std::uint8_t{0});
      std::fill(end, out.end(), std::uint8_t{0});
      break;
    }
    case TypeCode::PString: {
      if (size == 0) break;
      // The length byte is dropped and the text moved down: 3, A, B, C, x becomes A, B, C, 0, 0.
      // Capping the count at the field's size less one keeps a too large length byte from reading
      // past it.
      const std::size_t count = std::min<std::size_t>(out[0], size - 1);
      std::copy(out.begin() + 1, out.begin() + 1 + static_cast<std::ptrdiff_t>(count), out.begin());
      std::fill(out.begin() + static_cast<std::ptrdiff_t>(count), out.end(), std::uint8_t{0});
      break;
    }
    case TypeCode::UShort:
    case TypeCode::ULong:
    case TypeCode::Date:
    case TypeCode::Time:
    case TypeCode::Short:
    case TypeCode::Long: {
      const std::size_t width = element_size(field);
      if (width == 0) break;
      for (std::size_t at = 0; at + width <= size; at += width) {
        // Each element is reversed by itself, so an array sorts by its first element first.
        std::reverse(out.begin() + static_cast<std::ptrdiff_t>(at), out.begin() + static_cast<std::ptrdiff_t>(at + width));
        // Flipping the sign bit puts negatives below positives: as a Short, -1 goes from FFFF to
        // 7FFF and 0 becomes 8000.
        if (field.type == TypeCode::Short || field.type == TypeCode::Long) out[at] ^= 0x80;
      }
      break;
    }
    case TypeCode::SReal:
    case TypeCode::Real: {
      std::reverse(out.begin(), out.end());
      if (size == 0) break;
      // Negative reals grow in magnitude as their bits grow, so their order is turned by toggling
      // the final complement. As a Real, 1.0 starts 3F F0 and becomes BF F0, while -1.0 starts BF
      // F0 and becomes 40 0F, which sorts lower.
      if (out[0] & 0x80) {
        descending = !descending;
      } else {
        out[0] |= 0x80;
      }
      break;
    }
    case TypeCode::Decimal: {
      if (size == 0) break;
      // A nonzero high half of the first byte is taken as the negative sign. In an ascending key,
      // 05 becomes 85, while F5 is cut to 05, becomes 85 and is then complemented to 7A, below it.
      if (out[0] & 0xF0) {
        out[0] &= 0x0F;
        descending = !descending;
      }
      out[0] ^= 0x80;
      break;
    }
    default:
      break;
  }
  if (is_text(field.type)) {
    // Case is folded while the bytes are still characters; the next call replaces them by their
    // collating order.
    if (no_case)
      for (std::uint8_t& b : out) b = runtime::to_lower(collation, b);
    runtime::to_collation_order(collation, oem, out);
  }
  // The complement has to come last, because the cases above may have toggled the direction for a
  // negative value. A negative number in a descending key is therefore left uncomplemented.
  if (descending)
    for (std::uint8_t& b : out) b = static_cast<std::uint8_t>(~b);
}

bool all_equal(ByteView bytes, std::uint8_t value) {
  return std::all_of(bytes.begin(), bytes.end(), [value](std::uint8_t b) { return b == value; });
}

}  // namespace

std::size_t key_value_length(const drivers::DrvKCB& key) {
  std::size_t total = 0;
  for (const drivers::KeyComponent& c : key.components)
    if (c.field) total += c.field->total_size;
  return total;
}

Bytes build_key_value(const drivers::DrvKCB& key, ByteView record, const runtime::CollationImage& collation,
                      bool oem) {
  Bytes value;
  value.reserve(key_value_length(key));
  const bool no_case = (key.attributes & drivers::kcb_attr::kNoCase) != 0;
  for (const drivers::KeyComponent& component : key.components) {
    ByteView bytes = field_bytes(component, record);
    const std::size_t at = value.size();
    value.insert(value.end(), bytes.begin(), bytes.end());
    // The span is taken after the insertion, so it covers the bytes where they now lie.
    encode_component(*component.field, std::span<std::uint8_t>(value).subspan(at), component.descending != 0,
                     no_case, collation, oem);
  }
  return value;
}

Bytes build_key_value(const TableState& table, const drivers::DrvKCB& key, ByteView record) {
  return build_key_value(key, record, table.collation, table.oem);
}

PageEntry make_key_entry(const TableState& table, const drivers::DrvKCB& key, std::optional<ByteView> record,
                         std::uint32_t record_number) {
  const Bytes value = record ? build_key_value(table, key, *record) : Bytes(key_value_length(key), 0);
  const std::uint8_t number = stored_key_number(key);
  // With the record number in the key, records of equal value get separate entries, ordered by
  // number. A unique key leaves it out, so a second record with the same value meets the first
  // one's entry, which is how update_keys notices a duplicate.
  if (key.attributes & drivers::kcb_attr::kDup)
    return PageEntry::from_parts(key_entry_key(table.table, number, value, record_number));
  return unique_key_entry(table.table, number, value, record_number);
}

std::uint32_t entry_record_number(const PageEntry& entry) {
  ByteView bytes = entry.bytes();
  if (bytes.size() < 4) return 0;
  return load_be32(bytes, bytes.size() - 4);
}

void set_entry_record_number(PageEntry& entry, std::uint32_t record_number) {
  if (entry.total_length() < 4) return;
  // The bytes of an entry are read-only from outside, so it is rebuilt from a copy. For a DUP key
  // the replaced bytes are part of the key, so the entry's sorting place can change.
  Bytes bytes(entry.bytes().begin(), entry.bytes().end());
  store_be32(bytes, bytes.size() - 4, record_number);
  entry = PageEntry::from_bytes(std::move(bytes), entry.key_length());
}

bool is_null_key(const drivers::DrvKCB& key, ByteView record) {
  // Without the OPT attribute every record gets an entry. With it, one component that is not empty
  // is enough for an entry.
  if (!(key.attributes & drivers::kcb_attr::kOpt)) return false;
  for (const drivers::KeyComponent& component : key.components) {
    ByteView bytes = field_bytes(component, record);
    switch (component.field->type) {
      case TypeCode::String:
      case TypeCode::Group:
        if (!all_equal(bytes, ' ')) return false;
        break;
      case TypeCode::CString:
      case TypeCode::PString:
        // The first byte is the terminator of an empty CSTRING or the length of an empty PSTRING,
        // so leftover bytes behind it do not matter.
        if (!bytes.empty() && bytes[0] != 0) return false;
        break;
      default:
        if (!all_equal(bytes, 0)) return false;
        break;
    }
  }
  return true;
}

bool same_key(const PageEntry& a, const PageEntry& b) { return compare_keys(a.key(), b.key()) == 0; }

}  // namespace brenvik::table
