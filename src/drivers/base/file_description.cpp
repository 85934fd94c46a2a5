#include "drivers/base/file_description.h"

#include <algorithm>

#include "runtime/error_codes.h"
#include "runtime/file_control_block.h"

namespace brenvik::drivers {
namespace {

using runtime::TypeCode;

bool is_text(TypeCode t) { return t == TypeCode::String || t == TypeCode::CString || t == TypeCode::PString; }

// The earlier field an OVER field lies over: the first at its offset, else
// the last one before a field that starts beyond it.
std::uint32_t over_partner(const std::vector<DrvFLD>& fields, std::size_t at) {
  const std::uint32_t offset = fields[at].offset;
  for (std::size_t j = 0; j < at; ++j) {
    if (fields[j].offset == offset) return static_cast<std::uint32_t>(j + 1);
    if (fields[j].offset > offset) return static_cast<std::uint32_t>(j);  // j - 1, counted from 1
  }
  return static_cast<std::uint32_t>(at);
}

// The fields a GROUP holds, nested groups and their fields included, when
// the declaration does not say: stepping from the group's start, each member
// starts where the one before it ended, until the group's bytes are filled.
// `next` is left at the first field after the group.
std::uint32_t step_members(const std::vector<DrvFLD>& fields, std::size_t at, std::size_t& next) {
  const std::uint64_t end = std::uint64_t{fields[at].offset} + fields[at].total_size;
  std::uint64_t position = fields[at].offset;
  std::uint32_t n = 0;
  next = at + 1;
  while (next < fields.size() && position < end && fields[next].offset == position) {
    const DrvFLD& member = fields[next];
    ++n;
    if (member.type == runtime::TypeCode::Group) {
      std::size_t after = 0;
      n += step_members(fields, next, after);
      next = after;
    } else {
      ++next;
    }
    position += member.total_size;
  }
  return n;
}

std::uint32_t count_members(const std::vector<DrvFLD>& fields, std::size_t at) {
  if (fields[at].group_entries != 0) return fields[at].group_entries;
  std::size_t next = 0;
  return step_members(fields, at, next);
}

}  // namespace

int describe_file(const DrvFCB& block, FileDescription& out) {
  out = FileDescription{};
  out.file_name = block.file_name.value_or(std::string());
  const std::vector<DrvFLD>& fields = block.fields;
  std::uint64_t running_end = 0;
  std::uint64_t total = 0;
  std::size_t inside_over_group_until = 0;  // fields before this index lie in an OVER group
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const DrvFLD& f = fields[i];
    FieldDescription d;
    d.label = f.label;
    d.name = f.name;
    d.type = f.type;
    const bool over = f.offset < running_end;
    if (over) d.over = over_partner(fields, i);
    const std::uint32_t elements = std::max<std::uint32_t>(f.elements, 1);
    if (elements > 1) d.dimension = elements;
    const std::uint32_t element_size = f.total_size / elements;
    if (f.type == TypeCode::Decimal || f.type == TypeCode::PDecimal) {
      d.places = f.places;
      d.size = f.element_bytes > 0 ? 2u * f.element_bytes - 1u : 0u;
    } else if (is_text(f.type)) {
      d.size = f.element_length;
      d.picture = f.picture;
    } else if (f.type == TypeCode::Group) {
      d.size = element_size;
      d.members = count_members(fields, i);
    } else {
      d.size = runtime::fixed_size(f.type);
    }
    out.fields.push_back(std::move(d));
    const bool in_over_group = i < inside_over_group_until;
    if (f.type == TypeCode::Group && over && !in_over_group) inside_over_group_until = i + 1 + count_members(fields, i);
    if (!over && !in_over_group) {
      total += f.total_size;
      if (total > kDescribedRecordLimit) return runtime::kInvalidRecordDeclaration;
    }
    running_end = f.type == TypeCode::Group ? f.offset : std::uint64_t{f.offset} + f.total_size;
  }
  for (const DrvMCB& m : block.memos) {
    const bool blob = (m.flags & runtime::kMemoBlob) != 0;
    out.memos.push_back(MemoDescription{m.label, m.external_name, blob, (m.flags & runtime::kMemoBinary) != 0,
                                        blob ? 0u : m.size});
  }
  for (const DrvKCB& k : block.keys) {
    KeyDescription d{k.label, k.external_name, k.attributes, {}, {}};
    for (const KeyComponent& c : k.components) {
      d.components.push_back(c.field != nullptr ? c.field->number + 1 : 0);
      d.ascending.push_back(c.descending == 0);
    }
    out.keys.push_back(std::move(d));
  }
  return 0;
}

}  // namespace brenvik::drivers
