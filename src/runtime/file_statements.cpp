/*
 * Maps the statements onto operation codes and argument lists for call_driver. Numbers and key
 * addresses travel in the slot list and texts in a second list, each in the order the operation
 * expects. Small helpers cover the calls without text, while statements that carry or answer a
 * text call call_driver directly. No state is kept here between calls, so the operation chosen and
 * the order of its arguments are all that tells one statement from another.
 */
#include "runtime/file_statements.h"

#include "runtime/driver_call.h"

namespace brenvik::runtime {
namespace {

using Op = FileOperation;

std::int32_t plain(FileControlBlock& file, Op op) { return call_driver(file, op).value; }

// The number becomes the call's single slot. Widening to a slot keeps the sign, so a skip of -3
// still reads as -3.
std::int32_t with_number(FileControlBlock& file, Op op, std::int32_t number) {
  return call_driver(file, op, {number}).value;
}

// The slot holds the address of the caller's own descriptor, not a copy, so what a driver stores
// in driver_key_block lands in that descriptor.
ArgumentSlot key_slot(KeyDescriptor& key) { return reinterpret_cast<ArgumentSlot>(&key); }

std::int32_t with_key(FileControlBlock& file, Op op, KeyDescriptor& key) {
  return call_driver(file, op, {key_slot(key)}).value;
}

}  // namespace

// The mode is passed on unchanged, so extra bits such as kOpenCreateWhenMissing reach the driver,
// and the fallback for a driver that does not know them is left to the caller.
std::int32_t file_open(FileControlBlock& file, std::int32_t access_mode) {
  return with_number(file, Op::Open, access_mode);
}
std::int32_t file_share(FileControlBlock& file, std::int32_t access_mode) {
  return with_number(file, Op::Share, access_mode);
}
std::int32_t file_create(FileControlBlock& file) { return plain(file, Op::Create); }
std::int32_t file_close(FileControlBlock& file) { return plain(file, Op::Close); }
std::int32_t file_destroy(FileControlBlock& file) { return plain(file, Op::Destroy); }

// The record itself is not an argument: the driver receives the control block, whose record
// pointer leads to the buffer. The same holds for the other writing statements.
std::int32_t file_add(FileControlBlock& file) { return plain(file, Op::Add); }
std::int32_t file_append(FileControlBlock& file) { return plain(file, Op::Append); }
std::int32_t file_put(FileControlBlock& file) { return plain(file, Op::Put); }
std::int32_t file_delete(FileControlBlock& file) { return plain(file, Op::Delete); }

std::int32_t file_set(FileControlBlock& file) { return plain(file, Op::SetFile); }
std::int32_t file_set_key(FileControlBlock& file, KeyDescriptor& key) { return with_key(file, Op::SetKey, key); }
// Sends the same single key slot as file_set_key, so only the operation code tells the two forms
// of SET apart.
std::int32_t file_set_key_key(FileControlBlock& file, KeyDescriptor& key) {
  return with_key(file, Op::SetKeyKey, key);
}
std::int32_t file_set_pointer(FileControlBlock& file, std::int32_t pointer) {
  return with_number(file, Op::SetFilePointer, pointer);
}
std::int32_t file_next(FileControlBlock& file) { return plain(file, Op::Next); }
std::int32_t file_previous(FileControlBlock& file) { return plain(file, Op::Previous); }
std::int32_t file_skip(FileControlBlock& file, std::int32_t count) { return with_number(file, Op::Skip, count); }

// The returned number does not tell whether a record was found, since 0 is also what an operation
// without a result gives. The caller has to read the error state.
std::int32_t file_get_key(FileControlBlock& file, KeyDescriptor& key) {
  return with_key(file, Op::GetFileKey, key);
}
std::int32_t file_get_pointer(FileControlBlock& file, std::int32_t pointer) {
  return with_number(file, Op::GetFilePointer, pointer);
}
std::int32_t file_duplicate_key(FileControlBlock& file, KeyDescriptor& key) {
  return with_key(file, Op::DuplicateKey, key);
}

std::string file_position(FileControlBlock& file) {
  return call_driver(file, Op::PositionFile, {}, {}, true).text;
}
std::string file_position_key(FileControlBlock& file, KeyDescriptor& key) {
  return call_driver(file, Op::PositionKey, {key_slot(key)}, {}, true).text;
}
// The position travels in the text list and the slot list stays empty. The key forms of RESET and
// REGET add the key's address as their one slot.
std::int32_t file_reset(FileControlBlock& file, std::string_view position) {
  return call_driver(file, Op::ResetFile, {}, {position}).value;
}
std::int32_t file_reset_key(FileControlBlock& file, KeyDescriptor& key, std::string_view position) {
  return call_driver(file, Op::ResetKey, {key_slot(key)}, {position}).value;
}
std::int32_t file_reget(FileControlBlock& file, std::string_view position) {
  return call_driver(file, Op::RegetFile, {}, {position}).value;
}
std::int32_t file_reget_key(FileControlBlock& file, KeyDescriptor& key, std::string_view position) {
  return call_driver(file, Op::RegetKey, {key_slot(key)}, {position}).value;
}
std::int32_t file_pointer(FileControlBlock& file) { return plain(file, Op::PointerFile); }

std::int32_t file_records(FileControlBlock& file) { return plain(file, Op::RecordsFile); }
std::int32_t file_records_key(FileControlBlock& file, KeyDescriptor& key) {
  return with_key(file, Op::RecordsKey, key);
}
std::int32_t file_bytes(FileControlBlock& file) { return plain(file, Op::Bytes); }

std::int32_t file_hold(FileControlBlock& file) { return plain(file, Op::HoldFile); }
// Waiting time has an operation of its own. A hold without seconds sends HoldFile with no slot, so
// it is not the same call as a hold with 0 seconds; file_lock is split the same way.
std::int32_t file_hold(FileControlBlock& file, std::int32_t seconds) {
  return with_number(file, Op::HoldFileSeconds, seconds);
}
std::int32_t file_release(FileControlBlock& file) { return plain(file, Op::Release); }
std::int32_t file_watch(FileControlBlock& file) { return plain(file, Op::Watch); }
std::int32_t file_lock(FileControlBlock& file) { return plain(file, Op::LockFile); }
std::int32_t file_lock(FileControlBlock& file, std::int32_t seconds) {
  return with_number(file, Op::LockFileSeconds, seconds);
}
std::int32_t file_unlock(FileControlBlock& file) { return plain(file, Op::Unlock); }

std::int32_t file_stream(FileControlBlock& file) { return plain(file, Op::Stream); }
std::int32_t file_flush(FileControlBlock& file) { return plain(file, Op::Flush); }

std::string file_send(FileControlBlock& file, std::string_view message) {
  return call_driver(file, Op::Send, {}, {message}, true).text;
}
std::string file_name(FileControlBlock& file) { return call_driver(file, Op::Name, {}, {}, true).text; }
// The index slot is sent even when the caller leaves it at its default, so a plain property read
// carries the slot 0.
std::string file_get_property(FileControlBlock& file, std::string_view property, std::int32_t index) {
  return call_driver(file, Op::GetProperty, {index}, {property}, true).text;
}
// The texts go out with the value before the property name, the reverse of this function's
// parameters. Setting property "A" to "B" at index 3 sends slot 3 and the texts "B", "A". Swapping
// them would still compile, as both are string views.
std::int32_t file_set_property(FileControlBlock& file, std::string_view property, std::string_view value,
                               std::int32_t index) {
  return call_driver(file, Op::SetProperty, {index}, {value, property}).value;
}
// With a key the slots are the key's address first and the index second.
std::string file_get_property_key(FileControlBlock& file, KeyDescriptor& key, std::string_view property,
                                  std::int32_t index) {
  return call_driver(file, Op::GetPropertyKey, {key_slot(key), index}, {property}, true).text;
}
// Combines both orders: key before index in the slots, value before property name in the texts.
std::int32_t file_set_property_key(FileControlBlock& file, KeyDescriptor& key, std::string_view property,
                                   std::string_view value, std::int32_t index) {
  return call_driver(file, Op::SetPropertyKey, {key_slot(key), index}, {value, property}).value;
}

std::int32_t file_build(FileControlBlock& file) { return plain(file, Op::BuildFile); }
std::int32_t file_build_key(FileControlBlock& file, KeyDescriptor& key) {
  return with_key(file, Op::BuildKey, key);
}
std::int32_t file_build_dynamic(FileControlBlock& file, KeyDescriptor& key, std::string_view components) {
  return call_driver(file, Op::BuildDynamic, {key_slot(key)}, {components}).value;
}
// The overload alone selects the operation, so an empty filter still sends BuildDynamicFilter with
// two texts rather than BuildDynamic with one. Here the texts keep the parameter order, components
// and then filter.
std::int32_t file_build_dynamic(FileControlBlock& file, KeyDescriptor& key, std::string_view components,
                                std::string_view filter) {
  return call_driver(file, Op::BuildDynamicFilter, {key_slot(key)}, {components, filter}).value;
}
std::int32_t file_pack(FileControlBlock& file) { return plain(file, Op::Pack); }
std::int32_t file_remove(FileControlBlock& file) { return plain(file, Op::Remove); }
std::int32_t file_copy(FileControlBlock& file, std::string_view target) {
  return call_driver(file, Op::Copy, {}, {target}).value;
}
std::int32_t file_rename(FileControlBlock& file, std::string_view target) {
  return call_driver(file, Op::Rename, {}, {target}).value;
}
std::int32_t file_empty(FileControlBlock& file) { return plain(file, Op::Empty); }
// The fill travels as a signed slot, which keeps kClearLowest (-1) distinct from kClearHighest
// (1).
std::int32_t file_clear(FileControlBlock& file, std::int32_t fill) { return with_number(file, Op::Clear, fill); }

}  // namespace brenvik::runtime
