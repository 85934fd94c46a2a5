// Memo blocks from the program's MEMO and BLOB descriptors, each with the
// value buffer the driver makes for the program.

#include <cstdint>
#include <cstring>

#include "drivers/base/binding_steps.h"
#include "drivers/base/declaration_error.h"

namespace brenvik::drivers::detail {

// Handles MEMOs and BLOBs alike and stops at the first fault, returning the post function's
// answer. The create attribute and the profile must already be set in the block.
int bind_memos(DrvFCB& block, const runtime::FileControlBlock& file, const BindingLimits& limits) {
  const std::uint32_t count = file.memos != nullptr ? file.memo_count : 0;
  block.memos = std::vector<DrvMCB>(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    DrvMCB& memo = block.memos[i];
    const std::uint32_t number = i + 1;
    runtime::MemoDescriptor* descriptor = file.memos[i];
    if (descriptor == nullptr) return post_memo_error(file, number, fault_kind::kCount, "MEMO/BLOB");
    descriptor->number = static_cast<std::uint8_t>(number);
    descriptor->driver_memo_block = &memo;
    memo.descriptor = descriptor;

    auto external = runtime::make_cstring(descriptor->external_name, descriptor->external_name_length);
    auto label = runtime::make_cstring(descriptor->label, descriptor->label_length);
    const bool named = (external && !external->empty()) || (label && !label->empty());
    if ((block.attributes & fcb_attr::kCreate) && !named)
      return post_memo_error(file, number, fault_kind::kLabel, "LABEL");
    if (i >= limits.memos) return post_memo_error(file, number, fault_kind::kCount, "MEMO/BLOB");
    // Checked before the buffer is allocated, so a size over the limit never reaches the
    // allocation. A size equal to the limit is accepted.
    if (descriptor->size > limits.memo_size) return post_memo_error(file, number, fault_kind::kMemoSize, "SIZE");

    memo.external_name = external.value_or("");
    memo.label = label.value_or("");
    memo.flags = descriptor->flags;
    memo.size = descriptor->size;
    memo.owner = &block;
    // The allocation leaves its bytes unset, so the fill below is what gives the program blanks: a
    // 10-byte memo starts as ten blanks with no NUL after them. The memo block owns the buffer and
    // the descriptor only borrows it, so descriptor->value must not be used once the block is
    // gone.
    memo.value = std::make_unique_for_overwrite<char[]>(memo.size);
    std::memset(memo.value.get(), ' ', memo.size);
    descriptor->value = memo.value.get();
    if (block.profile != nullptr && block.profile->make_memo_extension)
      memo.extension = block.profile->make_memo_extension(memo);
  }
  return 0;
}

}  // namespace brenvik::drivers::detail
