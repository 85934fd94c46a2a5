// The property answers of a field, a MEMO or BLOB, and a key.

#include <algorithm>
#include <cstring>

#include "drivers/base/properties.h"
#include "drivers/base/property_numbers.h"
#include "drivers/base/property_text.h"

namespace brenvik::drivers {
namespace {

using detail::yes_no;
namespace P = property;
using runtime::TypeCode;

// Bytes in one element of a field. A recorded element length wins; otherwise the total is shared
// out, so 40 bytes over 5 elements give 8. With 0 or 1 elements the total stands as it is, which
// also keeps the division away from zero.
std::uint32_t element_size(const DrvFLD& f) {
  if (f.element_length != 0) return f.element_length;
  return f.elements > 1 ? f.total_size / f.elements : f.total_size;
}

bool is_blob(const DrvMCB& m) { return (m.flags & runtime::kMemoBlob) != 0; }

}  // namespace

// Two kinds of non-answer must stay apart: nullopt means the number is not a field property, while
// an empty text means it is one but has nothing to say for this index.
std::optional<std::string> get_field_property(DrvFCB& block, std::int32_t number, std::uint32_t field) {
  // Settled before the field check because the index counts keys here; a file may have more keys
  // than fields.
  if (number == P::kKeyOfField) {
    // Key `field`: its number stands for its descriptor.
    if (field < 1 || field > block.keys.size()) return std::string();
    return std::to_string(field);
  }
  // This first switch filters the numbers before the field is looked up, so an unknown number
  // gives nullopt even with a bad index. It also lets the default of the second switch mean kSize
  // alone: a number added here needs its own case there, or it would answer with the size.
  switch (number) {
    case P::kName: case P::kLabel: case P::kFieldCount: case P::kPlaces: case P::kElements:
    case P::kOver: case P::kPicture: case P::kTypeName: case P::kSize: break;
    default: return std::nullopt;
  }
  if (field < 1 || field > block.fields.size()) return std::string();
  const DrvFLD& f = block.fields[field - 1];
  switch (number) {
    case P::kName: return f.external_name;
    case P::kLabel: return f.label;
    case P::kFieldCount: return std::to_string(f.type == TypeCode::Group ? f.group_entries : 1);
    case P::kPlaces:
      if (!runtime::is_decimal_type(f.type)) return std::string();
      return std::to_string(f.places);
    // A field with fewer than two elements counts as no array and answers 0, never 1.
    case P::kElements: return std::to_string(f.elements < 2 ? 0 : f.elements);
    case P::kOver: return std::to_string(f.over_partner);
    case P::kPicture: return f.picture;
    case P::kTypeName: return std::string(runtime::type_name(static_cast<std::uint8_t>(f.type)));
    default:  // kSize
      // For decimal types the size is counted in digits: two per byte, less one, so a 4-byte
      // element answers 7.
      if (runtime::is_decimal_type(f.type)) return std::to_string(2 * element_size(f) - 1);
      return std::to_string(element_size(f));
  }
}

std::optional<SetOutcome> set_field_property(DrvFCB& block, std::int32_t number, std::uint32_t field,
                                             std::string_view value) {
  // The name is the one field property that can be set. An index outside the fields still counts
  // as handled, with a default outcome and nothing changed.
  if (number != P::kName) return std::nullopt;
  if (field < 1 || field > block.fields.size()) return SetOutcome{};
  block.fields[field - 1].name = std::string(value);
  return SetOutcome{};
}

// Works like get_field_property, but nullopt has a second use: a BLOB's size and value are left to
// other handlers.
std::optional<std::string> get_memo_property(DrvFCB& block, std::int32_t number, std::uint32_t memo) {
  switch (number) {
    case P::kName: case P::kLabel: case P::kBinary: case P::kValue: case P::kValueToo:
    case P::kTypeName: case P::kSize: case P::kBlobHandle: break;
    default: return std::nullopt;
  }
  const DrvMCB* m = memo_block_for(block, memo);
  if (m == nullptr) return std::string();
  switch (number) {
    case P::kName: return m->external_name;
    case P::kLabel: return m->label;
    case P::kBinary: return yes_no((m->flags & runtime::kMemoBinary) != 0);
    case P::kTypeName: return std::string(is_blob(*m) ? "BLOB" : "MEMO");
    case P::kBlobHandle:
      // The file control block's address is not given out.
      if (!is_blob(*m)) return std::string();
      // The memo number follows a fixed 0, so the third memo answers "0:3".
      return "0:" + std::to_string(memo);
    case P::kSize:
      if (is_blob(*m)) return std::nullopt;  // the BLOB handlers know its size
      return std::to_string(m->size);
    default:  // kValue, kValueToo
      if (is_blob(*m)) return std::nullopt;
      if (m->value == nullptr) return std::string();
      // Hands out the whole buffer, trailing blanks included, since the length comes from the size
      // and not from a terminator.
      return std::string(m->value.get(), m->size);
  }
}

std::optional<SetOutcome> set_memo_property(DrvFCB& block, std::int32_t number, std::uint32_t memo,
                                            std::string_view value) {
  if (number != P::kName && number != P::kValue && number != P::kValueToo) return std::nullopt;
  DrvMCB* m = memo_block_for(block, memo);
  if (m == nullptr) return SetOutcome{};
  if (number == P::kName) {
    m->external_name = std::string(value);
    return SetOutcome{};
  }
  if (is_blob(*m)) return std::nullopt;  // the BLOB handlers replace its data
  if (m->value == nullptr) return SetOutcome{};
  // Assignment to a MEMO cuts a longer value; the outcome says so.
  const std::size_t n = std::min<std::size_t>(value.size(), m->size);
  // The rest is blanked so that nothing of the old value stays behind: "abc" set into a MEMO of 10
  // copies 3 bytes and writes 7 blanks.
  std::memcpy(m->value.get(), value.data(), n);
  std::memset(m->value.get() + n, ' ', m->size - n);
  return SetOutcome{.truncated = value.size() > m->size};
}

// The property comes as text and is turned into its number first; text that yields none gives
// nullopt. The index matters only to the two component properties.
std::optional<std::string> get_key_property(const DrvKCB& key, std::string_view property, std::int32_t index) {
  const auto number = property_number(property);
  if (!number) return std::nullopt;
  // Components are counted from 1 outside and from 0 in the vector; null stands for an index out
  // of range.
  const auto component = [&]() -> const KeyComponent* {
    if (index < 1 || static_cast<std::size_t>(index) > key.components.size()) return nullptr;
    return &key.components[static_cast<std::size_t>(index) - 1];
  };
  const auto flag = [&](std::uint8_t bit) { return yes_no((key.attributes & bit) != 0); };
  switch (*number) {
    case P::kName: return key.external_name;
    case P::kLabel: return key.label;
    case P::kComponentCount: return std::to_string(key.components.size());
    // An INDEX answers 1 even without the DUP attribute.
    case P::kDup: return yes_no((key.attributes & (kcb_attr::kDup | kcb_attr::kIndex)) != 0);
    case P::kOpt: return flag(kcb_attr::kOpt);
    case P::kNoCase: return flag(kcb_attr::kNoCase);
    case P::kPrimary: return flag(kcb_attr::kPrimary);
    case P::kComponentField: {
      const KeyComponent* c = component();
      if (c == nullptr || c->field == nullptr) return std::string();
      // Field numbers are stored from 0 and answered from 1, matching the index get_field_property
      // takes.
      return std::to_string(c->field->number + 1);
    }
    case P::kComponentAscending: {
      const KeyComponent* c = component();
      if (c == nullptr) return std::string();
      return yes_no(c->descending == 0);
    }
    case P::kKeyFile: return "0";  // the file control block's address is not given out
    case P::kTypeName: return std::string((key.attributes & kcb_attr::kIndex) != 0 ? "INDEX" : "KEY");
    default: return std::nullopt;
  }
}

// Accepts every property and value, changes nothing and answers 0.
int set_key_property(const DrvKCB&, std::string_view, std::string_view, std::int32_t) { return 0; }

}  // namespace brenvik::drivers
