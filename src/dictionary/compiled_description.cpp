/*
 * Turns a record layout into the byte stream that describes its fields. The whole record is opened
 * as one outer group, the declared fields are added in order, and nested groups are closed by
 * counting their entries. field_description keeps one such stream for each record type.
 */
#include "dictionary/compiled_description.h"

#include <array>
#include <stdexcept>
#include <string>

namespace brenvik::dictionary {

namespace {

std::string label_of(std::string_view prefix, std::string_view name) {
  std::string s(prefix);
  s += ':';
  s += name;
  return s;
}

}  // namespace

std::vector<std::uint8_t> build_field_description(const RecordLayout& layout, std::string_view prefix) {
  runtime::FieldDescriptionBuilder builder;
  runtime::FieldSpec record;
  record.type = TypeCode::Group;
  record.length = layout.record_length;
  record.label = label_of(prefix, "RECORD");
  builder.begin_group(record);

  std::vector<std::uint32_t> remaining;  // entries still to come in each open group
  for (const FieldDecl& f : layout.fields) {
    runtime::FieldSpec spec;
    spec.type = f.type;
    spec.length = f.length;
    spec.places = f.places;
    spec.label = label_of(prefix, f.name);
    spec.picture = std::string(f.picture);
    // The layout check makes every field follow the one before, so this is 0
    // for the program's records; it keeps a declaration with gaps honest.
    spec.offset_adjustment = static_cast<std::int32_t>(static_cast<std::int64_t>(f.offset) - builder.next_offset());
    // An entry counts towards every open group, and this runs before a new group is pushed, so a
    // group counts for those around it but not for itself. EMPLOYEE_NAME starts at 12 and reaches
    // 0 at SIN_1.
    for (std::uint32_t& r : remaining) {
      if (r == 0) throw std::invalid_argument("declaration: a group holds more entries than it names");
      --r;
    }
    if (f.type == TypeCode::Group) {
      builder.begin_group(spec);
      remaining.push_back(f.members);
    } else {
      builder.add_field(spec);
    }
    // One field can be the last of several nested groups, so this closes them from the innermost
    // outwards.
    while (!remaining.empty() && remaining.back() == 0) {
      builder.end_group();
      remaining.pop_back();
    }
  }
  if (!remaining.empty()) throw std::invalid_argument("declaration: a group has fewer members than it names");
  builder.end_group();
  return builder.finish();
}

std::span<const std::uint8_t> field_description(RecordType type) {
  // The static is initialised once even when several threads arrive together, and is not changed
  // afterwards.
  static const std::array<std::vector<std::uint8_t>, kRecordTypeCount> streams = [] {
    std::array<std::vector<std::uint8_t>, kRecordTypeCount> all;
    for (const RecordTypeDecl& decl : kRecordTypes)
      all[static_cast<std::size_t>(decl.type)] = build_field_description(*decl.layout, decl.prefix);
    return all;
  }();
  return streams[static_cast<std::size_t>(type)];
}

}  // namespace brenvik::dictionary
