/*
 * Connects a filter expression to a control block: the parser asks the binding for each name and
 * gets back the field's type and its place in the record buffer. A name that matches no field
 * gives no variable.
 */
#include "drivers/table/tables/record_filter.h"

#include <cctype>

namespace brenvik::table {
namespace {

bool same_name(std::string_view a, std::string_view b) {
  // Empty names never match, so a field without a label is not found by an empty name.
  if (a.size() != b.size() || a.empty()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

}  // namespace

runtime::FilterBinding record_field_binding(const drivers::DrvFCB& block) {
  // The binding keeps this pointer, so the block must outlive it.
  const drivers::DrvFCB* b = &block;
  return [b](std::string_view name) -> std::optional<runtime::RecordVariable> {
    for (const drivers::DrvFLD& f : b->fields) {
      // The first match in field order wins, whether by label or by name.
      if (!same_name(f.label, name) && !same_name(f.name, name)) continue;
      runtime::RecordVariable v;
      v.type = f.type;
      v.offset = f.offset;
      // A field of 40 bytes with 4 elements gives a size of 10, read at the field's own offset.
      v.size = f.elements > 1 ? f.total_size / f.elements : f.total_size;
      v.places = f.places;
      return v;
    }
    return std::nullopt;
  };
}

std::optional<runtime::FilterExpression> bind_record_filter(const drivers::DrvFCB& block, std::string_view text,
                                                           runtime::FilterProblem* problem) {
  return runtime::FilterExpression::parse(text, record_field_binding(block), block.record_length, problem);
}

}  // namespace brenvik::table
