#pragma once
// The file statements of the program, each one call of the file's driver
// entry (see driver_call.h for how arguments and results travel).
//
// Error convention: a statement neither clears nor sets the thread's error
// state itself. The driver posts a failure (code, then the file) and, on
// success, clears the error where the operation's state rule says so; the
// caller reads ERRORCODE() after the statement. Statements that answer a
// number return the entry's numeric result (0 for operations without one);
// statements that answer a text return the string the driver pushed.
//
// A control block without a driver entry is a wiring fault, not a file error:
// every statement then throws std::logic_error and leaves the value stack and
// the error state untouched.

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/file_control_block.h"

namespace brenvik::runtime {

// An open-mode bit beyond access (bits 0-1) and sharing (bits 4-6): a file
// (or table) that is missing is created, one that exists is opened as it
// stands, in one step that another opener cannot split. Needs the create
// attribute (54 without it). A driver that does not know the bit answers as
// a plain open does, so the caller falls back on CREATE then OPEN.
inline constexpr std::int32_t kOpenCreateWhenMissing = 0x400;

// Fill values of CLEAR.
inline constexpr std::int32_t kClearBlank = 0;    // blanks and zeros
inline constexpr std::int32_t kClearLowest = -1;  // each field's lowest value
inline constexpr std::int32_t kClearHighest = 1;  // each field's highest value

// Opening and closing.
std::int32_t file_open(FileControlBlock& file, std::int32_t access_mode);
std::int32_t file_share(FileControlBlock& file, std::int32_t access_mode);
std::int32_t file_create(FileControlBlock& file);
std::int32_t file_close(FileControlBlock& file);
// Releases the driver's block for the file; the last statement on a block.
std::int32_t file_destroy(FileControlBlock& file);

// Writing.
std::int32_t file_add(FileControlBlock& file);
std::int32_t file_append(FileControlBlock& file);
std::int32_t file_put(FileControlBlock& file);
std::int32_t file_delete(FileControlBlock& file);

// Reading in sequence.
std::int32_t file_set(FileControlBlock& file);                         // SET(file)
std::int32_t file_set_key(FileControlBlock& file, KeyDescriptor& key);  // SET(key)
std::int32_t file_set_key_key(FileControlBlock& file, KeyDescriptor& key);  // SET(key, key)
std::int32_t file_set_pointer(FileControlBlock& file, std::int32_t pointer);  // SET(file, pointer)
std::int32_t file_next(FileControlBlock& file);
std::int32_t file_previous(FileControlBlock& file);
std::int32_t file_skip(FileControlBlock& file, std::int32_t count);  // negative skips backwards

// Direct reads.
std::int32_t file_get_key(FileControlBlock& file, KeyDescriptor& key);
std::int32_t file_get_pointer(FileControlBlock& file, std::int32_t pointer);
// Whether writing the record buffer would duplicate a value of the key.
std::int32_t file_duplicate_key(FileControlBlock& file, KeyDescriptor& key);

// Positions: an opaque text that RESET and REGET take back.
std::string file_position(FileControlBlock& file);
std::string file_position_key(FileControlBlock& file, KeyDescriptor& key);
std::int32_t file_reset(FileControlBlock& file, std::string_view position);
std::int32_t file_reset_key(FileControlBlock& file, KeyDescriptor& key, std::string_view position);
std::int32_t file_reget(FileControlBlock& file, std::string_view position);
std::int32_t file_reget_key(FileControlBlock& file, KeyDescriptor& key, std::string_view position);
std::int32_t file_pointer(FileControlBlock& file);

// Counts.
std::int32_t file_records(FileControlBlock& file);
std::int32_t file_records_key(FileControlBlock& file, KeyDescriptor& key);
std::int32_t file_bytes(FileControlBlock& file);

// Holding and locking.
std::int32_t file_hold(FileControlBlock& file);
std::int32_t file_hold(FileControlBlock& file, std::int32_t seconds);
std::int32_t file_release(FileControlBlock& file);
std::int32_t file_watch(FileControlBlock& file);
std::int32_t file_lock(FileControlBlock& file);
std::int32_t file_lock(FileControlBlock& file, std::int32_t seconds);
std::int32_t file_unlock(FileControlBlock& file);

// Batching writes.
std::int32_t file_stream(FileControlBlock& file);
std::int32_t file_flush(FileControlBlock& file);

// The driver's own switches and the file's properties.
std::string file_send(FileControlBlock& file, std::string_view message);
std::string file_name(FileControlBlock& file);
std::string file_get_property(FileControlBlock& file, std::string_view property, std::int32_t index = 0);
std::int32_t file_set_property(FileControlBlock& file, std::string_view property, std::string_view value,
                               std::int32_t index = 0);
std::string file_get_property_key(FileControlBlock& file, KeyDescriptor& key, std::string_view property,
                                  std::int32_t index = 0);
std::int32_t file_set_property_key(FileControlBlock& file, KeyDescriptor& key, std::string_view property,
                                   std::string_view value, std::int32_t index = 0);

// Keys and whole files.
std::int32_t file_build(FileControlBlock& file);
std::int32_t file_build_key(FileControlBlock& file, KeyDescriptor& key);
std::int32_t file_build_dynamic(FileControlBlock& file, KeyDescriptor& key, std::string_view components);
std::int32_t file_build_dynamic(FileControlBlock& file, KeyDescriptor& key, std::string_view components,
                                std::string_view filter);
std::int32_t file_pack(FileControlBlock& file);
std::int32_t file_remove(FileControlBlock& file);
std::int32_t file_copy(FileControlBlock& file, std::string_view target);
std::int32_t file_rename(FileControlBlock& file, std::string_view target);
std::int32_t file_empty(FileControlBlock& file);
// Clears the record buffer; `fill` is kClearBlank, kClearLowest or kClearHighest.
std::int32_t file_clear(FileControlBlock& file, std::int32_t fill = kClearBlank);

}  // namespace brenvik::runtime
