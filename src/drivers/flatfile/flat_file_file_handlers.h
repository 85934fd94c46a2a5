#pragma once
// The file operations that the flat-file drivers handle alike: close, the
// whole-file operations, flushing, locking, NAME, SET_PROPERTY and the saved
// states, and the parts of OPEN, SEND and GET_PROPERTY that are not a
// driver's own.
// Each is a handler of the driver's own Operation (its block, its driver
// state, its popped strings and results), so a handler table lists them as
// `file_handlers::close<Operation>`.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "drivers/base/capabilities.h"
#include "drivers/base/driver_control_block.h"
#include "drivers/base/file_state.h"
#include "drivers/base/registration_record.h"
#include "drivers/flatfile/flat_file_lock.h"
#include "drivers/flatfile/flat_file_open.h"
#include "drivers/flatfile/flat_file_saved_state.h"
#include "drivers/flatfile/flat_file_whole_file.h"
#include "runtime/error_codes.h"

namespace brenvik::flatfile::file_handlers {

// Deny all, deny write and deny read keep others from writing while the
// file is open: the file counts as exclusive.
inline bool denies_writers(std::uint32_t mode) { return (mode & 0x30) != 0; }

// The text without surrounding blanks and tabs, in upper case (SEND
// commands and property numbers).
std::string trimmed_upper(std::string_view text);

// SET_PROPERTY's property: whether the popped text is a decimal number.
bool property_number(std::string_view text, int& number);

// After the file opened in `mode`: the block keeps the mode, counts as
// exclusive when the mode keeps writers out and as writable when it asks to
// write, and the profile's activation (where it has one) hears of the open.
void note_open(drivers::DrvFCB& block, runtime::FileControlBlock& file, const drivers::DriverProfile& profile,
               std::int32_t mode);

// The SEND commands on the control block's life: "REGISTER" answers the
// driver's registration record's address as text (the numeric answer cannot
// hold it) and, on a closed file, lets the block go at the next call;
// "CLEANUP" lets it go. None for any other `command`.
template <class Operation>
std::optional<int> send_life_command(Operation& op, std::string_view command,
                                     const drivers::RegistrationImage& registration) {
  if (command == "REGISTER") {
    op.text = std::to_string(reinterpret_cast<std::uintptr_t>(&registration));
    if ((op.block->state & drivers::file_state::kOpen) == 0) op.block->destroy_on_next_call = 1;
    return 0;
  }
  if (command == "CLEANUP") {
    op.block->destroy_on_next_call = 1;
    return 0;
  }
  return std::nullopt;
}

// GET_PROPERTY: the capability questions; any other property answers "".
template <class Operation>
int capability_property(Operation& op, const drivers::CapabilityLists& capabilities) {
  if (auto answer = drivers::capability_property(capabilities, op.first, op.number(0)))
    op.text = std::move(*answer);
  return 0;
}

template <class Operation>
int close(Operation& op) {
  if (op.block == nullptr || op.state == nullptr) return 0;
  const int rc = close_flat_file(*op.state);
  // The file is closed whatever the flush answered.
  op.block->state = 0;
  return rc;
}

template <class Operation> int create(Operation& op) { return create_flat_file(*op.block); }
template <class Operation> int empty(Operation& op) { return empty_flat_file(*op.state); }
template <class Operation> int remove(Operation& op) { return remove_flat_file(*op.block); }
template <class Operation> int copy(Operation& op) { return copy_flat_file(*op.block, op.first, false); }
template <class Operation> int rename(Operation& op) { return copy_flat_file(*op.block, op.first, true); }
template <class Operation> int flush(Operation& op) { return flush_flat_file(*op.state); }
template <class Operation> int lock(Operation& op) { return lock_file(*op.state); }
template <class Operation> int lock_seconds(Operation& op) { return lock_file_seconds(*op.state, op.number(0)); }

template <class Operation>
int unlock(Operation& op) {
  const int rc = unlock_file(*op.state);
  if (!denies_writers(op.block->access_mode)) op.block->state &= ~drivers::file_state::kExclusive;
  return rc;
}

template <class Operation>
int name(Operation& op) {
  const FlatFileDriverState& s = *op.state;
  if (s.flat_file && s.flat_file->is_open()) op.text = s.opened_name;
  else op.text = op.block->file_name.value_or(std::string());
  return 0;
}

// SET_PROPERTY pops the value first, then the property. The file takes no
// part in transactions.
template <class Operation>
int set_property(Operation& op) {
  constexpr int kLogoutMembershipProperty = 29441;
  int number = 0;
  if (property_number(op.second, number) && number == kLogoutMembershipProperty)
    return runtime::kUnsupportedFileDriverFunction;
  return 0;
}

// GETSTATE (BLOB flag: there are no BLOBs), RESTORESTATE (handle,
// restore-record flag), FREESTATE (handle).
template <class Operation>
int get_state(Operation& op) {
  op.value = save_state(*op.block, *op.state);
  return 0;
}
template <class Operation>
int restore_state(Operation& op) {
  return flatfile::restore_state(*op.block, *op.state, op.number(0), op.number(1) != 0);
}
template <class Operation>
int free_state(Operation& op) {
  flatfile::free_state(op.number(0));
  return 0;
}

}  // namespace brenvik::flatfile::file_handlers
