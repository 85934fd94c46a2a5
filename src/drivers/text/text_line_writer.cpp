#include "drivers/text/text_line_writer.h"

#include <cstring>
#include <limits>
#include <span>

#include "drivers/flatfile/flat_file_lock.h"
#include "drivers/flatfile/flat_file_open.h"
#include "drivers/flatfile/flat_file_write.h"
#include "runtime/error_codes.h"

namespace brenvik::text {
namespace {

using flatfile::driver_flag::kCurrentRecord;

// Where an append goes: the end of the file, or the trailing Ctrl-Z that an
// older writer left there.
int append_position(TextDriverState& state, std::uint64_t& position) {
  if (int rc = flatfile::refresh_file_length(state)) return rc;
  position = state.file_length;
  if (state.ctrl_z_tested || state.file_length == 0) return 0;
  state.ctrl_z_tested = true;
  flatfile::FlatFileBuffer& file = *state.flat_file;
  std::byte last[1];
  if (file.seek(position - 1) == 0 && file.read(last) == 1 && last[0] == std::byte{kCtrlZ} &&
      state.ctrl_z_is_eof())
    position -= 1;
  return 0;
}

// The record without its trailing blanks, looked for a word at a time: a
// line record is mostly padding.
std::uint32_t clipped_length(const std::uint8_t* record, std::uint32_t length) {
  constexpr std::uint64_t kEightBlanks = 0x2020202020202020ULL;
  while (length >= 8) {
    std::uint64_t word;
    std::memcpy(&word, record + length - 8, sizeof word);
    if (word != kEightBlanks) break;
    length -= 8;
  }
  while (length > 0 && record[length - 1] == kBlank) --length;
  return length;
}

int write_unlocked(drivers::DrvFCB& block, TextDriverState& state, std::uint32_t pointer, std::uint32_t length) {
  const bool append = pointer == 0;
  std::uint64_t position = std::uint64_t{pointer} - 1;
  if (append) {
    if (int rc = append_position(state, position)) return rc;
  }
  if (length == 0) {
    // The core's cut: the file ends at the position.
    if (position >= std::numeric_limits<std::uint32_t>::max()) return runtime::kAccessDenied;
    return flatfile::write_at(state, static_cast<std::uint32_t>(position + 1), {});
  }

  const std::uint8_t* source = block.record;
  if (source == nullptr) return runtime::kAccessDenied;
  if (block.attributes & drivers::fcb_attr::kOem) {
    state.oem_copy.resize(block.record_length);
    std::memcpy(state.oem_copy.data(), block.record, block.record_length);
    flatfile::record_ansi_to_oem(block, state.oem_copy.data());
    source = state.oem_copy.data();
  }
  std::uint32_t n = length;
  if (state.clip) n = std::min(n, clipped_length(source, block.record_length));
  const std::vector<std::uint8_t>& eor = state.end_of_record;
  // A line that ends where no position can name it could never be read back.
  if (position + n + eor.size() > std::numeric_limits<std::uint32_t>::max()) return runtime::kAccessDenied;

  // Two writes, each no larger than the record, so a buffer of exactly the
  // record length still takes them.
  const std::uint32_t line_pointer = static_cast<std::uint32_t>(position + 1);
  int rc = 0;
  if (n > 0) rc = flatfile::write_at(state, line_pointer, std::as_bytes(std::span(source, n)));
  if (rc == 0) rc = flatfile::write_at(state, line_pointer + n, std::as_bytes(std::span(eor)));
  if (rc != 0) {
    // A direct append that stopped half way leaves no partial line behind.
    if (append && !state.flat_file->buffered()) state.flat_file->truncate_at(position);
    state.record_bytes = 0;
    state.set(kCurrentRecord, false);
    return rc;
  }
  state.current_offset = static_cast<std::uint32_t>(position);
  state.record_bytes = static_cast<std::uint32_t>(n + eor.size());
  if (append) state.file_length = static_cast<std::uint32_t>(position + state.record_bytes);
  state.set(kCurrentRecord, true);
  return 0;
}

}  // namespace

int write_line(drivers::DrvFCB& block, TextDriverState& state, std::uint32_t pointer, std::uint32_t length) {
  if (!state.flat_file || !state.flat_file->is_open()) return runtime::kFileNotOpen;
  if (state.has(flatfile::driver_flag::kReadOnly)) return runtime::kAccessDenied;
  // One lock level over both writes, so no other writer's line lands between
  // a line and its end.
  const bool shared = state.has(flatfile::driver_flag::kSharedWrite);
  if (shared && flatfile::try_lock_level(state) != 0) return runtime::kAccessDenied;
  const int rc = write_unlocked(block, state, pointer, length);
  if (shared) flatfile::unlock_file(state);
  return rc;
}

}  // namespace brenvik::text
