#pragma once
// The building blocks of a record type's declaration: field and key tables
// that are constexpr data, and the compile-time checks that make a table whose
// sizes do not add up to its listed offsets and record length fail the build.

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "runtime/field_description.h"
#include "runtime/file_control_block.h"

namespace brenvik::dictionary {

using runtime::TypeCode;

// One field or group, named without its prefix. `offset` is the offset the
// layout lists; `length` is the STRING length, the DECIMAL size in bytes or
// the bytes a GROUP spans (0 for types of fixed size). A GROUP also names how
// many entries follow inside it (all levels).
struct FieldDecl {
  std::string_view name;
  TypeCode type = TypeCode::Long;
  std::uint32_t offset = 0;
  std::uint32_t length = 0;
  std::uint8_t places = 0;
  std::string_view picture;
  std::uint32_t members = 0;

  constexpr std::uint32_t size() const {
    return runtime::fixed_size(type) != 0 ? runtime::fixed_size(type) : length;
  }
};

inline constexpr std::size_t kMaxKeyComponents = 5;

// A key. Components are field numbers (entries counted from 1, groups
// counted), resolved from names at compile time by key(). The registered label
// is the text messages name the key by; it is "prefix:" + label unless
// `label_is_full`.
struct KeyDecl {
  std::string_view name;
  std::string_view registered_label;
  bool label_is_full = false;
  std::uint32_t flags = 0;
  bool auto_number = false;  // the last component gets the next free number on insert
  std::array<std::int32_t, kMaxKeyComponents> components{};
  std::uint8_t component_count = 0;

  constexpr std::span<const std::int32_t> component_numbers() const { return {components.data(), component_count}; }
  std::string label(std::string_view prefix) const;     // "EMP:KEYNAME"
  std::string registered(std::string_view prefix) const;  // "EMP:KeyName"
};

struct MemoDecl {
  std::string_view name;
  std::uint32_t size = 0;
  std::uint8_t flags = 0;
};

struct RecordLayout {
  std::span<const FieldDecl> fields;
  std::span<const KeyDecl> keys;
  std::span<const MemoDecl> memos;
  std::uint32_t record_length = 0;
};

// ---- compile-time checks ----
// A failing check calls this function, which is not constexpr, so the build
// stops at the check with its message in the diagnostic.
inline void declaration_error(const char*) {}

// Field number (from 1) of `name`; a name the table lacks stops the build.
constexpr std::int32_t field_number(std::span<const FieldDecl> fields, std::string_view name) {
  for (std::size_t i = 0; i < fields.size(); ++i)
    if (fields[i].name == name) return static_cast<std::int32_t>(i + 1);
  declaration_error("key component names no field of the record");
  return 0;
}

// Every field starts where the sizes before it end, at the offset the table
// lists; every group's members fill exactly its bytes; the fields fill exactly
// the record length; names are unique. Answers true or stops the build.
constexpr bool check_layout(const RecordLayout& layout) {
  struct Open {
    std::uint32_t end;
    std::uint32_t remaining;
  };
  std::array<Open, 16> open{};
  std::size_t depth = 0;
  std::uint32_t running = 0;
  const auto& fields = layout.fields;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const FieldDecl& f = fields[i];
    for (std::size_t j = 0; j < i; ++j)
      if (fields[j].name == f.name) declaration_error("two fields with one name");
    if (f.offset != running) declaration_error("field offset does not follow from the sizes before it");
    if (f.size() == 0) declaration_error("field without size");
    if (!f.picture.empty() && f.type != TypeCode::String) declaration_error("picture on a field that is not text");
    if (f.type == TypeCode::Decimal && (f.length < 1 || f.length > 16 || f.places > 2 * f.length - 1))
      declaration_error("bad DECIMAL size or places");
    if (depth > 0) {
      if (running + f.size() > open[depth - 1].end) declaration_error("field crosses the end of its group");
      for (std::size_t d = 0; d < depth; ++d) {
        if (open[d].remaining == 0) declaration_error("group holds more entries than it names");
        --open[d].remaining;
      }
    }
    if (f.type == TypeCode::Group) {
      if (f.members == 0) declaration_error("group without members");
      if (depth == open.size()) declaration_error("groups nested too deeply");
      open[depth++] = {running + f.size(), f.members};
    } else {
      running += f.size();
    }
    while (depth > 0 && open[depth - 1].remaining == 0) {
      if (running != open[depth - 1].end) declaration_error("group members do not fill the group");
      --depth;
    }
  }
  if (depth != 0) declaration_error("group has fewer members than it names");
  if (running != layout.record_length) declaration_error("fields do not add up to the record length");
  for (const KeyDecl& k : layout.keys)
    for (std::int32_t c : k.component_numbers())
      if (c < 1 || static_cast<std::size_t>(c) > fields.size()) declaration_error("key component out of range");
  return true;
}

// Offset of a field by name, for compile-time checks and callers that address
// the buffer directly.
constexpr std::uint32_t offset_of(const RecordLayout& layout, std::string_view name) {
  return layout.fields[static_cast<std::size_t>(field_number(layout.fields, name) - 1)].offset;
}

// The vocabulary of the declaration tables, kept in a namespace of its own so
// that names like Decimal and String do not shadow the runtime's types.
namespace layouts {

constexpr FieldDecl field(std::string_view name, TypeCode type, std::uint32_t offset, std::uint32_t length = 0,
                          std::uint8_t places = 0, std::string_view picture = {}, std::uint32_t members = 0) {
  return FieldDecl{name, type, offset, length, places, picture, members};
}
constexpr FieldDecl Long(std::string_view name, std::uint32_t offset) { return field(name, TypeCode::Long, offset); }
constexpr FieldDecl Short(std::string_view name, std::uint32_t offset) { return field(name, TypeCode::Short, offset); }
constexpr FieldDecl UShort(std::string_view name, std::uint32_t offset) {
  return field(name, TypeCode::UShort, offset);
}
constexpr FieldDecl Byte(std::string_view name, std::uint32_t offset) { return field(name, TypeCode::Byte, offset); }
constexpr FieldDecl String(std::string_view name, std::uint32_t offset, std::uint32_t length,
                           std::string_view picture = {}) {
  return field(name, TypeCode::String, offset, length, 0, picture);
}
constexpr FieldDecl Decimal(std::string_view name, std::uint32_t offset, std::uint32_t bytes, std::uint8_t places) {
  return field(name, TypeCode::Decimal, offset, bytes, places);
}
// A group of `bytes` bytes over the `members` entries that follow it.
constexpr FieldDecl Group(std::string_view name, std::uint32_t offset, std::uint32_t bytes, std::uint32_t members) {
  return field(name, TypeCode::Group, offset, bytes, 0, {}, members);
}

consteval KeyDecl key(std::span<const FieldDecl> fields, std::string_view name, std::string_view registered_label,
                      std::uint32_t flags, std::initializer_list<std::string_view> components,
                      bool auto_number = false, bool label_is_full = false) {
  KeyDecl k{name, registered_label, label_is_full, flags, auto_number, {}, 0};
  if (components.size() == 0 || components.size() > kMaxKeyComponents) declaration_error("bad component count");
  for (std::string_view c : components) k.components[k.component_count++] = field_number(fields, c);
  return k;
}

// Key flags as the declarations spell them.
inline constexpr std::uint32_t kDup = runtime::kKeyDup;
inline constexpr std::uint32_t kOpt = runtime::kKeyOpt;
inline constexpr std::uint32_t kNoCase = runtime::kKeyNoCase;
inline constexpr std::uint32_t kPrimary = runtime::kKeyPrimary;

}  // namespace layouts

}  // namespace brenvik::dictionary
