// Freeing a file's control block, so that nothing the program holds still
// points into it and no copy of the owner text is left in freed memory.

#include "drivers/base/binding_steps.h"
#include "drivers/base/driver_binding.h"

namespace brenvik::drivers {

namespace detail {

void release_bindings(DrvFCB& block) {
  for (DrvMCB& memo : block.memos) {
    memo.extension.reset();
    if (memo.descriptor != nullptr) {
      memo.descriptor->driver_memo_block = nullptr;
      memo.descriptor->value = nullptr;
      memo.descriptor->number = 0;
    }
  }
  block.memos.clear();
  for (DrvKCB& key : block.keys) {
    key.extension.reset();
    if (key.descriptor != nullptr) key.descriptor->driver_key_block = nullptr;
  }
  // Blocks that point at keys or fields go with them.
  block.order_key = nullptr;
  block.pending_build_key = nullptr;
  block.duplicate_key = nullptr;
  block.keys.clear();
  block.fields.clear();
}

}  // namespace detail

int detach(runtime::FileControlBlock& file, const DriverProfile& profile) {
  if (DrvFCB* block = attached_block(file)) {
    block->trace.reset();
    block->file_name.reset();
    block->table_name.reset();
    block->owner.wipe();
    block->driver_string.reset();
    block->reserved_text.clear();
    block->last_read_position.clear();
    block->resume_position.clear();
    block->reset_position.clear();
    block->pending_build_text.reset();
    block->pending_build_second_text.reset();
    detail::release_bindings(*block);
    block->extension.reset();
    block->file = nullptr;
    detail::free_block(block);
  }
  file.driver_block = nullptr;
  if (profile.activation != nullptr) profile.activation->deactivate(file);
  return 0;
}

}  // namespace brenvik::drivers
