// Feeds arbitrary bytes to the text driver's line reader as a text file,
// under a few line settings (line end, TAB size, Ctrl-Z handling, record
// length), each with the smallest buffer the driver can be given (one record,
// reread from the file at every map) and with its default one (quick scan).
// The file is walked as NEXT walks it, then read again line by line from the
// last line back, then at positions taken from the input.
//
// Every line read is checked against a plain reading of the whole file in
// memory, so what the reader gives cannot depend on where the buffer's window
// happens to cut the file. The record is an allocation of exactly its length,
// so writing past it is a sanitizer report. Anything that goes wrong (a crash,
// a report, a line that differs, an answer other than 0 and 33, a walk that
// makes no progress) is a finding and aborts.

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "drivers/base/driver_control_block.h"
#include "drivers/flatfile/flat_file_buffer.h"
#include "drivers/flatfile/flat_file_open.h"
#include "drivers/flatfile/flat_file_open_mode.h"
#include "drivers/text/text_driver_state.h"
#include "drivers/text/text_line_reader.h"
#include "runtime/error_codes.h"

namespace brenvik::text {
namespace {

using Bytes = std::span<const std::uint8_t>;

struct Settings {
  const char* name;
  std::uint32_t record_length;
  std::vector<std::uint8_t> end_of_record;
  std::int32_t tab_size;
  bool ctrl_z_is_data;
};

// The default settings; the XML return's 250-byte lines; a line feed alone
// with the TAB kept; a lone CR with TABs dropped; a three-byte line end whose
// first byte repeats (so a partial match is followed by a real one); a record
// no longer than its line end, with one blank per TAB.
const std::vector<Settings> kSettings = {
    {"default", 16, {13, 10}, kDefaultTabSize, false},
    {"xml lines", 250, {13, 10}, kDefaultTabSize, false},
    {"lf, tab kept, ctrl-z data", 5, {10}, kKeepTab, true},
    {"cr, tab dropped", 40, {13}, 0, false},
    {"cr cr lf, tab -3", 7, {13, 13, 10}, -3, false},
    {"record of the line end", 2, {13, 10}, 1, true},
};

struct Buffer {
  const char* name;
  int mode;  // the open mode, which decides quick scan as the driver does
  bool smallest;
};
const std::vector<Buffer> kBuffers = {
    {"one record, direct", flatfile::open_mode::kReadOnly | flatfile::open_mode::kDenyNone, true},
    {"default, quick scan", flatfile::open_mode::kReadOnly | flatfile::open_mode::kDenyWrite, false},
};

struct Line {
  std::uint32_t offset = 0;
  std::uint32_t bytes = 0;
  std::string record;
  bool operator==(const Line&) const = default;
};

[[noreturn]] void finding(const Settings& s, const Buffer& b, const char* what, std::uint64_t pointer) {
  std::fprintf(stderr, "fuzz_text_lines [%s, %s]: %s (pointer %llu)\n", s.name, b.name, what,
               static_cast<unsigned long long>(pointer));
  std::abort();
}

bool line_end_at(Bytes data, std::size_t at, const std::vector<std::uint8_t>& eor) {
  return data.size() - at >= eor.size() && std::equal(eor.begin(), eor.end(), data.begin() + at);
}

// The line at `offset` read from the whole file at once, step by step as a
// line is defined: none past the end or at a Ctrl-Z that ends the file.
std::optional<Line> expected_line(Bytes data, std::uint32_t offset, const Settings& s) {
  const bool ctrl_z_ends = !s.ctrl_z_is_data;
  if (offset >= data.size() || (ctrl_z_ends && data[offset] == kCtrlZ)) return std::nullopt;
  const std::uint32_t length = s.record_length;
  const std::size_t eor = s.end_of_record.size();
  Line line{offset, 0, std::string(length, ' ')};
  std::size_t at = offset;
  std::uint32_t stored = 0;
  bool complete = false;
  while (at - offset < length && stored < length && at < data.size()) {
    if (line_end_at(data, at, s.end_of_record)) {
      at += eor;
      complete = true;
      break;
    }
    const std::uint8_t byte = data[at];
    if (byte == kCtrlZ && ctrl_z_ends) break;
    ++at;
    if (byte != kTab || s.tab_size == kKeepTab) {
      line.record[stored++] = static_cast<char>(byte);
      continue;
    }
    std::uint32_t blanks = 0;
    if (s.tab_size > 0) blanks = static_cast<std::uint32_t>(s.tab_size) - stored % static_cast<std::uint32_t>(s.tab_size);
    else if (s.tab_size < 0) blanks = static_cast<std::uint32_t>(-s.tab_size);
    stored += std::min(blanks, length - stored);  // the record is blank already
  }
  // The rest of a line the record could not hold.
  while (!complete && at < data.size()) {
    if (line_end_at(data, at, s.end_of_record)) {
      at += eor;
      break;
    }
    if (data[at++] == kCtrlZ && ctrl_z_ends) break;
  }
  line.bytes = static_cast<std::uint32_t>(at - offset);
  return line;
}

// The input as a file, as the driver would have opened it.
class OpenText {
 public:
  OpenText(const std::string& path, const Settings& s, const Buffer& b, std::uint32_t file_length)
      : record_(std::make_unique<std::uint8_t[]>(s.record_length)) {
    block_.record = record_.get();
    block_.record_length = s.record_length;
    state_.flat_file = std::make_unique<flatfile::FlatFileBuffer>();
    if (state_.flat_file->open(path, b.mode) != 0) finding(s, b, "the input file cannot be opened", 0);
    state_.file_length = file_length;
    state_.set(flatfile::driver_flag::kQuickScan, (b.mode & 0x30) != 0);
    state_.set(flatfile::driver_flag::kReadOnly, true);
    state_.set(flatfile::driver_flag::kSharedWrite, (b.mode & 0xF0) == flatfile::open_mode::kDenyNone);
    const std::uint32_t size = b.smallest ? s.record_length : std::max<std::uint32_t>(512, 2 * s.record_length);
    if (flatfile::install_buffer(state_, size, false) != 0) finding(s, b, "no buffer", 0);
    state_.end_of_record = s.end_of_record;
    state_.tab_size = s.tab_size;
    state_.ctrl_z_is_data = s.ctrl_z_is_data;
  }
  ~OpenText() { flatfile::close_flat_file(state_); }

  // The line at `pointer`, or none when the reader answers 33.
  std::optional<Line> read(const Settings& s, const Buffer& b, std::uint32_t pointer) {
    const int rc = read_line(block_, state_, pointer);
    if (pointer == 0) {
      if (rc != 0 || state_.has(flatfile::driver_flag::kCurrentRecord)) finding(s, b, "pointer 0 read a line", 0);
      return std::nullopt;
    }
    if (rc == runtime::kRecordNotAvailable) {
      if (state_.has(flatfile::driver_flag::kCurrentRecord)) finding(s, b, "33 left a current record", pointer);
      return std::nullopt;
    }
    if (rc != 0) finding(s, b, "an answer other than 0 and 33", pointer);
    if (!state_.has(flatfile::driver_flag::kCurrentRecord)) finding(s, b, "a line read is not current", pointer);
    if (state_.current_offset != pointer - 1) finding(s, b, "the line is not where it was asked for", pointer);
    if (state_.record_bytes == 0) finding(s, b, "a line that takes no bytes", pointer);
    if (std::uint64_t{state_.current_offset} + state_.record_bytes > state_.file_length)
      finding(s, b, "a line that ends past the end of the file", pointer);
    return Line{state_.current_offset, state_.record_bytes,
                std::string(reinterpret_cast<const char*>(record_.get()), s.record_length)};
  }

 private:
  std::unique_ptr<std::uint8_t[]> record_;
  drivers::DrvFCB block_;
  TextDriverState state_;
};

void check(Bytes data, const Settings& s, const Buffer& b, OpenText& file, std::uint32_t pointer) {
  const std::optional<Line> got = file.read(s, b, pointer);
  if (pointer != 0 && got != expected_line(data, pointer - 1, s))
    finding(s, b, "the line differs from the file's", pointer);
}

void read_file(const std::string& path, Bytes data, const Settings& s, const Buffer& b) {
  OpenText file(path, s, b, static_cast<std::uint32_t>(data.size()));
  // Forward, as NEXT goes from SET.
  std::vector<Line> lines;
  std::uint32_t pointer = 1;
  for (;;) {
    const std::optional<Line> got = file.read(s, b, pointer);
    if (got != expected_line(data, pointer - 1, s)) finding(s, b, "the line differs from the file's", pointer);
    if (!got) break;
    if (lines.size() > data.size()) finding(s, b, "more lines than bytes", pointer);
    lines.push_back(*got);
    pointer = got->offset + got->bytes + 1;
  }
  // Backward, each line at the position the forward walk found it.
  for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
    const std::optional<Line> again = file.read(s, b, line->offset + 1);
    if (again != *line) finding(s, b, "a line read again differs", line->offset + 1);
  }
  // Anywhere: the file's edges and positions inside lines, steered by the
  // input's last bytes.
  const auto size = static_cast<std::uint32_t>(data.size());
  std::vector<std::uint32_t> pointers{0, size, size + 1};
  for (std::size_t i = 0; i < 4 && i < data.size(); ++i)
    pointers.push_back(1 + (data[data.size() - 1 - i] * 131u) % (size + 1));
  for (const std::uint32_t p : pointers) check(data, s, b, file, p);
}

std::string& input_path() {
  static std::string path;
  return path;
}

void remove_input_dir() {
  std::error_code ignored;
  std::filesystem::remove_all(std::filesystem::path(input_path()).parent_path(), ignored);
}

void write_input(Bytes data) {
  std::ofstream out(input_path(), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  if (!out) {
    std::perror("fuzz_text_lines: cannot write the input file");
    std::abort();
  }
}

}  // namespace
}  // namespace brenvik::text

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string dir = (std::filesystem::temp_directory_path() / "brenvik-fuzz-XXXXXX").string();
  if (::mkdtemp(dir.data()) == nullptr) {
    std::perror("fuzz_text_lines: mkdtemp");
    std::abort();
  }
  brenvik::text::input_path() = dir + "/FUZZ.TXT";
  std::atexit(brenvik::text::remove_input_dir);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace brenvik::text;
  // Positions are 32-bit; a fuzz input never comes near that.
  if (size > (1u << 20)) return 0;
  const Bytes input(data, size);
  write_input(input);
  for (const Settings& s : kSettings)
    for (const Buffer& b : kBuffers) read_file(input_path(), input, s, b);
  return 0;
}
