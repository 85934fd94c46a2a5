#include "drivers/text/text_line_reader.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <span>

#include "drivers/flatfile/flat_file_open.h"
#include "runtime/error_codes.h"

namespace brenvik::text {
namespace {

using flatfile::driver_flag::kCurrentRecord;

// The file's bytes from some offset on, as the flat file's window holds
// them. A window is kept until a byte outside it is wanted, so a line costs
// one map (in direct mode each map rereads the file).
class WindowCursor {
 public:
  WindowCursor(flatfile::FlatFileBuffer& file, std::uint64_t end) : file_(file), end_(end) {}

  // The valid bytes at `offset`: at least min(want, the rest of the file)
  // of them when the buffer can hold that many, fewer only at the end of
  // the file (none there). None when the map fails; error() says why.
  std::optional<std::span<const std::uint8_t>> at(std::uint64_t offset, std::uint64_t want) {
    if (offset >= end_) return std::span<const std::uint8_t>();
    const std::uint64_t rest = end_ - offset;
    want = std::min(want, rest);
    const bool held = offset >= start_ && offset - start_ <= bytes_.size() &&
                      (bytes_.size() - (offset - start_) >= want);
    if (!held) {
      const std::uint64_t count = std::min<std::uint64_t>(std::max<std::uint64_t>(want, 1), file_.capacity());
      const std::optional<std::span<const std::byte>> window =
          file_.map_window(offset, static_cast<std::uint32_t>(count));
      if (!window) {
        error_ = file_.last_error() != 0 ? file_.last_error() : runtime::kAccessDenied;
        return std::nullopt;
      }
      // Bytes past the known end are another writer's, not this line's.
      const std::size_t valid = static_cast<std::size_t>(std::min<std::uint64_t>(window->size(), rest));
      start_ = offset;
      bytes_ = std::span(reinterpret_cast<const std::uint8_t*>(window->data()), valid);
    }
    return bytes_.subspan(static_cast<std::size_t>(offset - start_));
  }

  int error() const noexcept { return error_; }

 private:
  flatfile::FlatFileBuffer& file_;
  std::uint64_t end_;
  std::uint64_t start_ = 0;
  std::span<const std::uint8_t> bytes_;
  int error_ = 0;
};

bool ends_line(std::span<const std::uint8_t> bytes, const std::vector<std::uint8_t>& end_of_record) {
  return bytes.size() >= end_of_record.size() &&
         std::equal(end_of_record.begin(), end_of_record.end(), bytes.begin());
}

// The line up to its first line-end byte, when nothing in it needs the
// byte-by-byte scan: n bytes copied and their count, else none.
std::optional<std::uint32_t> fast_line(const TextDriverState& state, std::span<const std::uint8_t> bytes,
                                       std::uint32_t record_length, std::uint8_t* record) {
  const std::span<const std::uint8_t> head = bytes.first(std::min<std::size_t>(bytes.size(), record_length));
  const auto end = std::find(head.begin(), head.end(), state.end_of_record.front());
  if (end == head.end()) return std::nullopt;
  const std::size_t n = static_cast<std::size_t>(end - head.begin());
  const std::span<const std::uint8_t> line = head.first(n);
  if (std::find(line.begin(), line.end(), kTab) != line.end()) return std::nullopt;
  if (state.ctrl_z_is_eof() && std::find(line.begin(), line.end(), kCtrlZ) != line.end()) return std::nullopt;
  if (!ends_line(bytes.subspan(n), state.end_of_record)) return std::nullopt;
  std::memcpy(record, line.data(), n);
  return static_cast<std::uint32_t>(n);
}

// Blanks a TAB stands for at column `stored`; -1 keeps the TAB byte.
std::int64_t tab_blanks(std::int32_t tab_size, std::uint32_t stored) {
  if (tab_size > 0) return tab_size - static_cast<std::int64_t>(stored % static_cast<std::uint32_t>(tab_size));
  if (tab_size == 0) return 0;
  if (tab_size == kKeepTab) return -1;
  return -static_cast<std::int64_t>(tab_size);
}

struct Scan {
  std::uint64_t consumed = 0;
  bool complete = false;
};

// The byte-by-byte path: line end, Ctrl-Z and TAB as they come, until the
// line ends or the record or the file bytes run out.
std::optional<Scan> scan_line(const TextDriverState& state, WindowCursor& cursor, std::uint64_t offset,
                              std::uint32_t record_length, std::uint8_t* record) {
  const std::size_t eor = state.end_of_record.size();
  Scan scan;
  std::uint32_t stored = 0;
  while (scan.consumed < record_length && stored < record_length) {
    const std::optional<std::span<const std::uint8_t>> bytes = cursor.at(offset + scan.consumed, eor);
    if (!bytes) return std::nullopt;
    if (bytes->empty()) break;
    const std::uint8_t byte = bytes->front();
    if (ends_line(*bytes, state.end_of_record)) {
      scan.consumed += eor;
      scan.complete = true;
      break;
    }
    if (byte == kCtrlZ && state.ctrl_z_is_eof()) break;
    scan.consumed += 1;
    if (byte == kTab) {
      std::int64_t blanks = tab_blanks(state.tab_size, stored);
      if (blanks < 0) {
        record[stored++] = kTab;
        continue;
      }
      blanks = std::min<std::int64_t>(blanks, record_length - stored);
      std::memset(record + stored, kBlank, static_cast<std::size_t>(blanks));
      stored += static_cast<std::uint32_t>(blanks);
      continue;
    }
    record[stored++] = byte;
  }
  return scan;
}

// The rest of a line the record could not hold: up to and with its line end
// or a Ctrl-Z (CTRLZISEOF on), or to the end of the file. Answers the bytes
// skipped.
std::optional<std::uint64_t> skip_rest(const TextDriverState& state, WindowCursor& cursor, std::uint64_t offset,
                                       std::uint64_t end) {
  const std::size_t eor = state.end_of_record.size();
  std::uint64_t at = offset;
  while (at < end) {
    const std::optional<std::span<const std::uint8_t>> bytes = cursor.at(at, std::max<std::uint64_t>(eor, 4096));
    if (!bytes) return std::nullopt;
    if (bytes->empty()) break;
    std::size_t i = 0;
    for (; i < bytes->size(); ++i) {
      const std::uint8_t byte = (*bytes)[i];
      if (byte == kCtrlZ && state.ctrl_z_is_eof()) return at + i + 1 - offset;
      if (byte != state.end_of_record.front()) continue;
      const std::span<const std::uint8_t> here = bytes->subspan(i);
      if (ends_line(here, state.end_of_record)) return at + i + eor - offset;
      // A line end cut by the window's edge: look again from here.
      if (here.size() < eor && at + i + eor <= end && i > 0) break;
    }
    at += i;
  }
  return at - offset;
}

}  // namespace

int read_line(drivers::DrvFCB& block, TextDriverState& state, std::uint32_t pointer) {
  state.set(kCurrentRecord, false);
  if (pointer == 0) return 0;
  if (!state.flat_file || !state.flat_file->is_open()) return runtime::kFileNotOpen;
  if (int rc = flatfile::refresh_file_length(state)) return rc;
  if (pointer - 1 >= state.file_length) return runtime::kRecordNotAvailable;
  std::uint8_t* record = block.record;
  if (record == nullptr) return runtime::kAccessDenied;
  const std::uint32_t record_length = block.record_length;
  state.current_offset = pointer - 1;
  state.record_bytes = 0;
  std::memset(record, kBlank, record_length);

  const std::uint64_t offset = state.current_offset;
  WindowCursor cursor(*state.flat_file, state.file_length);
  const std::optional<std::span<const std::uint8_t>> window =
      cursor.at(offset, std::uint64_t{record_length} + state.end_of_record.size());
  if (!window) return cursor.error();
  // The file got shorter than it was known to be: no line is left here.
  if (window->empty()) return runtime::kRecordNotAvailable;
  if (window->front() == kCtrlZ && state.ctrl_z_is_eof()) return runtime::kRecordNotAvailable;

  std::uint64_t taken = 0;
  if (const std::optional<std::uint32_t> n = fast_line(state, *window, record_length, record)) {
    taken = std::uint64_t{*n} + state.end_of_record.size();
  } else {
    std::memset(record, kBlank, record_length);
    const std::optional<Scan> scan = scan_line(state, cursor, offset, record_length, record);
    if (!scan) return cursor.error();
    taken = scan->consumed;
    if (!scan->complete && state.file_length > offset + taken) {
      const std::optional<std::uint64_t> skipped = skip_rest(state, cursor, offset + taken, state.file_length);
      if (!skipped) return cursor.error();
      taken += *skipped;
    }
  }
  state.record_bytes = static_cast<std::uint32_t>(taken);
  if (block.attributes & drivers::fcb_attr::kOem) flatfile::record_oem_to_ansi(block, record);
  state.set(kCurrentRecord, true);
  return 0;
}

}  // namespace brenvik::text
