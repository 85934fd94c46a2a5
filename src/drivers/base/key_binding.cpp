// Key blocks from the program's key descriptors, and the check of each
// key's total size.

#include <cstdint>
#include <string>

#include "drivers/base/binding_steps.h"
#include "drivers/base/declaration_error.h"
#include "runtime/error_codes.h"

namespace brenvik::drivers::detail {
namespace {

// Five flags keep their bit positions in the key block, so one mask copies them and drops
// everything else. kKeyIndex is left out of the mask because it maps to its own block bit.
std::uint8_t key_attributes(std::uint32_t flags) {
  std::uint8_t attributes = static_cast<std::uint8_t>(
      flags & (runtime::kKeyDup | runtime::kKeyOpt | runtime::kKeyNoCase | runtime::kKeyReserved08 | runtime::kKeyPrimary));
  if (flags & runtime::kKeyIndex) attributes |= kcb_attr::kIndex;
  return attributes;
}

int component_fault(const runtime::FileControlBlock& file, std::uint32_t key, std::uint32_t component,
                    const char* what) {
  return post_binding_error(file, runtime::kInvalidFieldTypeDescriptor,
                            "Key " + std::to_string(key) + " component " + std::to_string(component) + ": " + what);
}

}  // namespace

// Needs block.fields, block.attributes and block.profile filled beforehand. It stops at the first
// fault and returns what the post function answers, with the earlier keys bound and the later ones
// untouched.
int bind_keys(DrvFCB& block, const runtime::FileControlBlock& file, const BindingLimits& limits) {
  const std::uint32_t count = file.keys != nullptr ? file.key_count : 0;
  // Sized once, because each descriptor keeps a pointer to its element; growing the vector later
  // would leave those pointers dangling.
  block.keys = std::vector<DrvKCB>(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    DrvKCB& key = block.keys[i];
    const std::uint32_t number = i + 1;
    key.number = i;
    runtime::KeyDescriptor* descriptor = file.keys[i];
    if (descriptor == nullptr) return post_key_error(file, number, fault_kind::kCount, "KEY");
    descriptor->driver_key_block = &key;
    key.descriptor = descriptor;

    auto external = runtime::make_cstring(descriptor->external_name, descriptor->external_name_length);
    auto label = runtime::make_cstring(descriptor->label, descriptor->label_length);
    // Either name is enough, and an empty one counts as missing. Only a file with the create
    // attribute is refused for lacking both.
    const bool named = (external && !external->empty()) || (label && !label->empty());
    if ((block.attributes & fcb_attr::kCreate) && !named)
      return post_key_error(file, number, fault_kind::kLabel, "LABEL");
    // Tested after the names, so a nameless key past the limit is reported for its label. With a
    // limit of 8, i = 8 (the ninth key) is refused.
    if (i >= limits.keys) return post_key_error(file, number, fault_kind::kCount, "KEY");

    key.owner = &block;
    key.external_name = external.value_or("");
    key.label = label.value_or("");
    key.attributes = key_attributes(descriptor->flags);
    const std::uint32_t components = descriptor->component_count;
    if (components > 0 && descriptor->components == nullptr)
      return component_fault(file, number, 1, "no component list");
    key.components.reserve(components);
    for (std::uint32_t c = 0; c < components; ++c) {
      const std::int64_t n = descriptor->components[c];
      // The magnitude is the field number from 1 and the sign becomes the component's second
      // value: -3 gives fields[2] with 1, and 3 gives fields[2] with 0. Zero names no field and is
      // refused.
      const std::int64_t field_number = n < 0 ? -n : n;
      if (field_number < 1 || field_number > static_cast<std::int64_t>(block.fields.size()))
        return component_fault(file, number, c + 1, "no such field");
      DrvFLD& field = block.fields[static_cast<std::size_t>(field_number - 1)];
      if (field.elements >= 2) return component_fault(file, number, c + 1, "field is an array");
      key.components.push_back({&field, n < 0 ? 1u : 0u});
    }
    if (components == 0 && (descriptor->flags & runtime::kKeyIndex)) key.attributes |= kcb_attr::kDynamicIndex;
    // Comes last so that the profile's function receives a key with its names, attributes and
    // components already in place.
    if (block.profile != nullptr && block.profile->make_key_extension)
      key.extension = block.profile->make_key_extension(key);
  }
  return 0;
}

int check_key_sizes(const DrvFCB& block, const runtime::FileControlBlock& file, const BindingLimits& limits) {
  for (const DrvKCB& key : block.keys) {
    // Summed in 64 bits so that large fields cannot wrap round to a small total. A total equal to
    // the limit passes.
    std::uint64_t total = 0;
    for (const KeyComponent& c : key.components) total += c.field->total_size;
    if (total > limits.key_size)
      return post_key_error(file, key.number + 1, fault_kind::kKeySize, "SIZE",
                            "Key components are more than a total of " + std::to_string(limits.key_size) +
                                " bytes long");
  }
  return 0;
}

}  // namespace brenvik::drivers::detail
