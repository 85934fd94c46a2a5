// Making a file's control block and binding the declaration into it.

#include <new>
#include <stdexcept>

#include "drivers/base/binding_steps.h"
#include "drivers/base/declaration_error.h"
#include "drivers/base/driver_binding.h"
#include "runtime/error_codes.h"

namespace brenvik::drivers {
namespace {

// Used by bind when neither the call nor the block supplies a profile.
const DriverProfile kNoProfile{};

}  // namespace

// Needs block.file to be set already.
void load_names(DrvFCB& block) {
  const runtime::FileControlBlock& file = *block.file;
  block.file_name = runtime::make_cstring(file.file_name, file.file_name_length);
  block.owner = SecretText::from_name(file.owner, file.owner_length);
  block.driver_string = runtime::make_cstring(file.driver_string, file.driver_string_length);
}

// A file that already has a block is left as it is and counts as success.
int allocate_control_block(runtime::FileControlBlock& file, const DriverProfile& profile) {
  if (attached_block(file) != nullptr) return 0;
  try {
    // The registry owns the block; the pointers kept here and in file.driver_block do not.
    DrvFCB* block = detail::adopt_block(std::make_unique<DrvFCB>());
    block->file = &file;
    block->profile = &profile;
    file.driver_block = block;
    load_names(*block);
    // The hooks run last, so they see a block with its file, profile and names filled in. Either
    // hook may be absent.
    if (profile.make_trace) block->trace = profile.make_trace(*block);
    if (profile.make_file_extension) block->extension = profile.make_file_extension(*block);
  } catch (const std::bad_alloc&) {
    detach(file, profile);
    return post_binding_error(file, runtime::kInsufficientMemory, "control block");
  }
  return 0;
}

// Rebuilds the block's bindings from the declaration; a null profile keeps the block's present
// one. Any failure detaches the file, so a block pointer taken earlier must not be used after a
// nonzero answer.
int bind(runtime::FileControlBlock& file, const DriverProfile* profile, bool reload_names) {
  DrvFCB* block = attached_block(file);
  if (block == nullptr) throw std::logic_error("bind: the file has no control block");
  if (profile != nullptr) block->profile = profile;
  // Refers to the profile itself and not to the block, so it can still be passed to detach.
  const DriverProfile& used = block->profile != nullptr ? *block->profile : kNoProfile;
  int rc = 0;
  try {
    if (reload_names) load_names(*block);
    // Drops the blocks of an earlier binding, so that binding again starts from nothing.
    detail::release_bindings(*block);
    block->record = file.record;
    block->record_length = file.record_length;
    block->attributes = detail::block_attributes(file.attributes);
    const BindingLimits& limits = used.limits;
    // A step runs only while rc is 0, so the first error is the one returned.
    rc = detail::bind_fields(*block, file, limits);
    if (rc == 0) rc = detail::bind_keys(*block, file, limits);
    if (rc == 0) rc = detail::bind_memos(*block, file, limits);
    if (rc == 0) rc = detail::check_key_sizes(*block, file, limits);
  } catch (const std::bad_alloc&) {
    rc = post_binding_error(file, runtime::kInsufficientMemory, "binding");
  }
  if (rc != 0) {
    detach(file, used);
    return rc;
  }
  // Activation waits until every binding step has succeeded.
  if (used.activation != nullptr) used.activation->activate(file, 0);
  return 0;
}

int attach(runtime::FileControlBlock& file, const DriverProfile& profile) {
  if (attached_block(file) != nullptr) return 0;
  if (int rc = allocate_control_block(file, profile)) return rc;
  // Passes false because allocate_control_block has just loaded the names.
  return bind(file, &profile, false);
}

}  // namespace brenvik::drivers
