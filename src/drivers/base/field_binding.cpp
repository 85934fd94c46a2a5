// Field blocks from the compiled field description: one per entry after the
// record's own, with the checks that keep the driver from taking a record it
// cannot store.

#include <cstdint>
#include <string>

#include "drivers/base/binding_steps.h"
#include "drivers/base/declaration_error.h"
#include "runtime/error_codes.h"

namespace brenvik::drivers::detail {
namespace {

using runtime::FieldElement;
using runtime::TypeCode;

class FieldBinder {
 public:
  FieldBinder(DrvFCB& block, const runtime::FileControlBlock& file, const runtime::FieldDescriptionReader& reader,
              const BindingLimits& limits)
      : block_(block), file_(file), reader_(reader), limits_(limits) {}

  // Binds the `count` entries from number `first` on, members of a group at
  // `group_offset`; `over` when the group itself lies over earlier bytes.
  int bind_list(std::uint32_t first, std::uint32_t count, std::uint32_t group_offset, bool over) {
    std::uint64_t running_end = group_offset;
    const std::uint32_t end = first + count;
    for (std::uint32_t n = first; n < end;) {
      const FieldElement& e = reader_.element(n);
      DrvFLD& field = block_.fields[n - 1];
      field.number = n - 1;
      field.type = e.type;
      field.offset = e.offset;
      if (e.offset > running_end)
        return post_binding_error(file_, runtime::kInvalidFieldTypeDescriptor,
                                  "Field " + std::to_string(n) + ": gap before it");
      // Whether this entry itself lies over earlier bytes; `over` also counts
      // the group it is in. Only the entry's own placement moves the running
      // end, so the members of an OVER group still follow one another.
      const bool own_over = e.offset < running_end;
      if (own_over) {
        field.over_partner = partner(first, n, e.offset);
        if (field.over_partner == 0)
          return post_binding_error(file_, runtime::kInvalidFieldTypeDescriptor,
                                    "Field " + std::to_string(n) + ": OVER without an entry at its offset");
      }
      const bool field_over = over || own_over;
      field.over = field_over ? 1 : 0;
      if (int rc = fill(field, e, field_over)) return rc;
      if (!field_over && e.type != TypeCode::Group) {
        if (field.total_size > limits_.record_size)
          return post_field_error(file_, n, fault_kind::kRecordSize, "DIM");
        record_total_ += field.total_size;
        if (record_total_ > limits_.record_size) return post_field_error(file_, n, fault_kind::kRecordSize, "SIZE");
      }
      if (!own_over) running_end += field.total_size;
      if (e.type == TypeCode::Group) {
        if (int rc = bind_list(n + 1, e.group_members, e.offset, field_over)) return rc;
        n += e.group_members + 1;
      } else {
        ++n;
      }
    }
    return 0;
  }

 private:
  // The first earlier entry of the list (groups, then their members) that
  // starts at `offset`; 0 when there is none.
  std::uint32_t partner(std::uint32_t first, std::uint32_t n, std::uint32_t offset) const {
    for (std::uint32_t j = first; j < n; ++j)
      if (reader_.element(j).offset == offset) return j;
    return 0;
  }

  int fill(DrvFLD& field, const FieldElement& e, bool over) {
    const std::uint32_t entry = field.number + 1;
    if ((block_.attributes & fcb_attr::kCreate) && !over && e.label.empty() && e.external_name.empty())
      return post_field_error(file_, entry, fault_kind::kLabel, "LABEL");
    field.label = e.label;
    field.external_name = e.external_name;
    field.name = e.external_name.empty() ? e.label : e.external_name;
    field.no_external_name = e.external_name.empty() ? 1 : 0;
    field.elements = e.elements();
    field.total_size = e.total_size();
    switch (e.type) {
      case TypeCode::Group:
        field.group_entries = e.group_members;
        break;
      case TypeCode::Byte:
      case TypeCode::Short:
      case TypeCode::UShort:
      case TypeCode::Date:
      case TypeCode::Time:
      case TypeCode::Long:
      case TypeCode::ULong:
      case TypeCode::SReal:
      case TypeCode::Real:
        break;
      case TypeCode::Decimal:
        field.places = e.places;
        field.element_bytes = static_cast<std::uint8_t>(e.element_size);
        break;
      case TypeCode::String:
      case TypeCode::CString:
      case TypeCode::PString: {
        field.element_length = e.element_size;
        field.picture = e.picture;
        // A CSTRING's last byte is its terminator, so the limit is on the rest.
        std::uint32_t characters = e.element_size;
        if (e.type == TypeCode::CString && characters > 0) --characters;
        if (e.type != TypeCode::PString && characters > limits_.string_length)
          return post_field_error(file_, entry, fault_kind::kStringLength, "SIZE");
        break;
      }
      default:
        if (!over) return post_field_error(file_, entry, fault_kind::kType, "TYPE");
        break;
    }
    return 0;
  }

  DrvFCB& block_;
  const runtime::FileControlBlock& file_;
  const runtime::FieldDescriptionReader& reader_;
  const BindingLimits& limits_;
  std::uint64_t record_total_ = 0;
};

}  // namespace

int bind_fields(DrvFCB& block, const runtime::FileControlBlock& file, const BindingLimits& limits) {
  block.fields.clear();
  if (file.field_description.empty()) return 0;
  std::optional<runtime::FieldDescriptionReader> reader;
  try {
    reader.emplace(file.field_description);
  } catch (const runtime::FieldDescriptionError& e) {
    return post_binding_error(file, runtime::kInvalidFieldTypeDescriptor,
                              std::string("Field description: ") + e.what());
  }
  const FieldElement& record = reader->record();
  // Entries are checked to lie inside the record's group, so a record that
  // fits the buffer keeps every field inside it.
  if (file.record != nullptr && std::uint64_t{record.offset} + record.total_size() > file.record_length)
    return post_binding_error(file, runtime::kInvalidFieldTypeDescriptor,
                              "Field description: record larger than its buffer");
  block.fields.resize(reader->element_count());
  FieldBinder binder(block, file, *reader, limits);
  return binder.bind_list(1, reader->element_count(), record.offset, false);
}

}  // namespace brenvik::drivers::detail
