/*
 * Carries a flat file from open to close. Opening resolves the name, opens the file, checks its
 * length, installs a buffer sized from the mode and the record, then applies the driver string and
 * sets the remaining flags. A failure in the steps up to the buffer goes through close_flat_file,
 * which flushes, closes and drops both file and memory. The state owns the buffer memory while the
 * file only uses it, so each change of buffer must detach or replace it in the file before the
 * memory is freed.
 */
#include "drivers/flatfile/flat_file_open.h"

#include <cstdlib>
#include <limits>
#include <new>

#include "drivers/flatfile/flat_file_name.h"
#include "drivers/flatfile/flat_file_open_mode.h"
#include "drivers/flatfile/flat_file_options.h"
#include "runtime/error_codes.h"

namespace brenvik::flatfile {
namespace {

// The buffer holds two records at least, within what 32 bits can count.
std::uint32_t buffer_size_for(int mode, std::uint32_t record_length) {
  const std::uint32_t sharing = static_cast<std::uint32_t>(mode) & 0x30;
  // A 300-byte record needs 600 bytes for two: that raises the 512 to 600, but leaves the 1024 of
  // a deny mode as it is.
  std::uint64_t size = sharing != 0 ? 1024 : 512;
  const std::uint64_t two_records = std::uint64_t{record_length} * 2;
  if (two_records > size) size = two_records;
  if (size > 4294967039u) size = 4294967039u;
  return static_cast<std::uint32_t>(size);
}

BufferMemory allocate(std::uint32_t size) {
  // calloc may answer null for zero bytes, which the caller would take for a lack of memory.
  return BufferMemory(static_cast<std::byte*>(std::calloc(size == 0 ? 1 : size, 1)));
}

}  // namespace

int install_buffer(FlatFileDriverState& state, std::uint32_t size, bool halve) {
  BufferMemory memory = allocate(size);
  // From 40 the sizes tried are 40, 20 and 10; then the loop ends, as 10 is not above 10.
  while (!memory && halve && size > 10) {
    size /= 2;
    memory = allocate(size);
  }
  if (!memory) return runtime::kInsufficientMemory;
  if (state.flat_file) {
    const int mode = state.has(driver_flag::kQuickScan) ? kBufferedMode : kDirectMode;
    // Success is answered with the new memory's own address. On failure the new memory is freed on
    // return and the state still owns the old one.
    if (state.flat_file->set_buffer(mode, memory.get(), size) != memory.get()) {
      const int error = state.flat_file->last_error();
      return error != 0 ? error : runtime::kInsufficientMemory;
    }
  }
  state.buffer_memory = std::move(memory);
  state.buffer_size = size;
  return 0;
}

int open_flat_file(drivers::DrvFCB& block, FlatFileDriverState& state, int mode) {
  std::string path;
  if (int rc = resolve_file_name(block, path)) return rc;
  try {
    if (!state.flat_file) state.flat_file = std::make_unique<FlatFileBuffer>();
  } catch (const std::bad_alloc&) {
    return runtime::kInsufficientMemory;
  }
  FlatFileBuffer& file = *state.flat_file;
  if (int rc = file.open(path, mode)) {
    close_flat_file(state);
    return rc;
  }
  state.opened_name = path;
  state.lock_count = 0;
  state.driver_flags = 0;
  const std::int64_t length = file.length();
  // Lengths and positions are kept in 32 bits, so a file above 4294967295 bytes is refused rather
  // than cut short.
  if (length < 0 || length > std::int64_t{std::numeric_limits<std::uint32_t>::max()}) {
    close_flat_file(state);
    return runtime::kAccessDenied;
  }
  state.file_length = static_cast<std::uint32_t>(length);

  // The old buffer goes before its memory does.
  file.set_buffer(kBufferedMode, nullptr, 0);
  state.buffer_memory.reset();
  state.buffer_size = 0;
  // Must be set before install_buffer, which reads this flag to choose between buffered and direct
  // mode.
  state.set(driver_flag::kQuickScan, (mode & 0x30) != 0);
  if (int rc = install_buffer(state, buffer_size_for(mode, block.record_length), false)) {
    close_flat_file(state);
    return rc;
  }
  if (block.driver_string) apply_driver_string(block, state, *block.driver_string);
  state.set(driver_flag::kReadOnly, (mode & open_mode::kAccessMask) == 0);
  state.set(driver_flag::kSharedWrite, (mode & 0xF0) == open_mode::kDenyNone);
  state.set(driver_flag::kCurrentRecord, false);
  return 0;
}

int flush_flat_file(FlatFileDriverState& state) {
  if (!state.flat_file || !state.flat_file->is_open()) return 0;
  if (int rc = state.flat_file->flush()) return rc;
  return state.flat_file->commit();
}

int close_flat_file(FlatFileDriverState& state) {
  if (!state.flat_file) return 0;
  int rc = flush_flat_file(state);
  // close() reports unwritten bytes it had to drop, so its answer stands
  // when the flush did not say more.
  const int closed = state.flat_file->close();
  if (rc == 0) rc = closed;
  // The file goes before the memory its buffer lies in.
  state.flat_file.reset();
  state.buffer_memory.reset();
  state.lock_count = 0;
  state.set(driver_flag::kCurrentRecord, false);
  return rc;
}

int refresh_file_length(FlatFileDriverState& state) {
  if (!state.has(driver_flag::kSharedWrite) || state.has(driver_flag::kQuickScan)) return 0;
  const std::int64_t length = state.flat_file ? state.flat_file->length() : 0;
  if (length < 0 || length > std::int64_t{std::numeric_limits<std::uint32_t>::max()})
    return runtime::kAccessDenied;
  state.file_length = static_cast<std::uint32_t>(length);
  return 0;
}

}  // namespace brenvik::flatfile
