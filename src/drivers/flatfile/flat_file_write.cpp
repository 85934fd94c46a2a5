/*
 * Writes or appends a record, or cuts the file, and keeps the driver state in step. write_record
 * chooses the bytes, write_at checks the open mode and takes the lock, and write_unlocked seeks,
 * writes and records the new position, size and length. The lock covers finding the end as well as
 * writing there, so openers that take the same lock cannot append at the same place.
 */
#include "drivers/flatfile/flat_file_write.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "drivers/flatfile/flat_file_lock.h"
#include "drivers/flatfile/flat_file_open.h"
#include "runtime/error_codes.h"

namespace brenvik::flatfile {
namespace {

int write_unlocked(FlatFileDriverState& state, std::uint32_t pointer, std::span<const std::byte> bytes) {
  FlatFileBuffer& file = *state.flat_file;
  std::uint64_t position = 0;
  if (pointer == 0) {
    // The length is refreshed because another opener may have extended the file since it was last
    // known.
    if (int rc = refresh_file_length(state)) return rc;
    position = state.file_length;
  } else {
    position = std::uint64_t{pointer} - 1;
  }
  // A record that ends where no position can name it could never be read back.
  if (position + bytes.size() > std::numeric_limits<std::uint32_t>::max()) return runtime::kAccessDenied;
  if (int rc = file.seek(position)) return rc;
  state.current_offset = static_cast<std::uint32_t>(position);
  if (bytes.empty()) {
    // Pointer 101 means offset 100, so the cut keeps the first 100 bytes. The cut point then
    // counts as a current record of 0 bytes.
    if (file.truncate_at(position) != 0) return runtime::kAccessDenied;
    state.file_length = static_cast<std::uint32_t>(position);
    state.record_bytes = 0;
    state.set(driver_flag::kCurrentRecord, true);
    return 0;
  }
  // Cleared first, so a failed write leaves a count of 0 and not the previous record's.
  state.record_bytes = 0;
  if (file.write(bytes) != static_cast<std::int64_t>(bytes.size())) {
    // A direct append that stopped half way leaves no partial record behind.
    if (pointer == 0 && !file.buffered()) file.truncate_at(position);
    return runtime::kAccessDenied;
  }
  state.record_bytes = static_cast<std::uint32_t>(bytes.size());
  // Known length: an append adds the record; a write past the end (a PUT at
  // the end) lengthens the file too.
  state.file_length = std::max<std::uint32_t>(state.file_length,
                                              static_cast<std::uint32_t>(position + state.record_bytes));
  state.set(driver_flag::kCurrentRecord, true);
  return 0;
}

}  // namespace

int write_at(FlatFileDriverState& state, std::uint32_t pointer, std::span<const std::byte> bytes) {
  if (!state.flat_file || !state.flat_file->is_open()) return runtime::kFileNotOpen;
  if (state.has(driver_flag::kReadOnly)) return runtime::kAccessDenied;
  const bool shared = state.has(driver_flag::kSharedWrite);
  if (shared && try_lock_level(state) != 0) return runtime::kAccessDenied;
  const int rc = write_unlocked(state, pointer, bytes);
  // One call between lock and unlock means each code write_unlocked returns, errors included,
  // passes through here.
  if (shared) unlock_file(state);
  return rc;
}

int write_record(drivers::DrvFCB& block, FlatFileDriverState& state, std::uint32_t pointer,
                 std::uint32_t length, bool cut) {
  // Handled before the buffer checks, since a cut needs no record.
  if (cut) return write_at(state, pointer, {});
  // With an 80-byte record, lengths 0 and 200 both become 80, while 30 stays 30.
  if (length == 0 || length > block.record_length) length = block.record_length;
  const std::uint8_t* source = block.record;
  if (source == nullptr) return runtime::kAccessDenied;
  if (block.attributes & drivers::fcb_attr::kOem) {
    // The whole record is copied and converted even when fewer bytes are written. The copy lives
    // in the driver state, so `source` stays valid through the write.
    state.oem_copy.resize(block.record_length);
    std::memcpy(state.oem_copy.data(), block.record, block.record_length);
    record_ansi_to_oem(block, state.oem_copy.data());
    source = state.oem_copy.data();
  }
  return write_at(state, pointer, std::as_bytes(std::span(source, length)));
}

}  // namespace brenvik::flatfile
