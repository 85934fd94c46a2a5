#pragma once
// The steps of binding, shared by the files that make them up. Not for
// drivers: they call attach, bind and detach (driver_binding.h).

#include <memory>

#include "drivers/base/driver_control_block.h"

namespace brenvik::drivers::detail {

// Each answers 0 or the error it posted.
int bind_fields(DrvFCB& block, const runtime::FileControlBlock& file, const BindingLimits& limits);
int bind_keys(DrvFCB& block, const runtime::FileControlBlock& file, const BindingLimits& limits);
int bind_memos(DrvFCB& block, const runtime::FileControlBlock& file, const BindingLimits& limits);
int check_key_sizes(const DrvFCB& block, const runtime::FileControlBlock& file, const BindingLimits& limits);

// Frees the memo, key and field blocks, clearing the descriptors' pointers to them.
void release_bindings(DrvFCB& block);

// The registry of live control blocks, which owns them.
DrvFCB* adopt_block(std::unique_ptr<DrvFCB> block);
void free_block(DrvFCB* block);

// Control block attribute bits from the file attributes.
constexpr std::uint8_t block_attributes(std::uint8_t file_attributes) {
  return static_cast<std::uint8_t>((file_attributes >> 1) & 0x3F);
}

}  // namespace brenvik::drivers::detail
