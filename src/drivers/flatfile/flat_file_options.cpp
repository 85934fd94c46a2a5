#include "drivers/flatfile/flat_file_options.h"

#include <charconv>

#include "drivers/base/switch_parser.h"
#include "drivers/flatfile/flat_file_open.h"

namespace brenvik::flatfile {

std::string option_upper(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

bool option_begins_with(std::string_view text, std::string_view prefix) {
  return option_upper(text.substr(0, prefix.size())) == prefix;
}

namespace {

void set_file_buffers(drivers::DrvFCB& block, FlatFileDriverState& state, std::string_view value) {
  // from_chars does not skip blanks, so they go first. It stops at the first non-digit: "10K"
  // reads as 10.
  const std::size_t first = value.find_first_not_of(" \t");
  if (first == std::string_view::npos) return;
  value = value.substr(first);
  long long n = 0;
  const std::errc error = std::from_chars(value.data(), value.data() + value.size(), n).ec;
  // A number too large for any count still asks for the largest buffer.
  if (error == std::errc::result_out_of_range) n = value.front() == '-' ? -1 : kMaxFileBuffers + 1;
  else if (error != std::errc{}) return;
  std::uint64_t size = 0;
  if (n < 0 || n > kMaxFileBuffers) {
    size = kLargestBuffer;
  } else {
    // 10 asks for 5120 bytes, raised to the record length if that is larger. The highest count
    // gives 4294966784, which still fits 32 bits.
    size = static_cast<std::uint64_t>(n) * 512;
    if (size < block.record_length) size = block.record_length;
  }
  // A failure leaves the old buffer in place, which still serves the file.
  install_buffer(state, static_cast<std::uint32_t>(size), true);
}

void set_quick_scan(FlatFileDriverState& state, std::string_view value) {
  bool on = false;
  if (option_begins_with(value, "ON")) on = true;
  else if (!option_begins_with(value, "OFF")) return;
  if (on == state.has(driver_flag::kQuickScan)) return;
  if (state.flat_file) {
    FlatFileBuffer& file = *state.flat_file;
    // Leaving buffered mode flushes; when that fails the mode stays.
    file.set_buffer(on ? kBufferedMode : kDirectMode, state.buffer_memory.get(), 0);
    if (file.buffered() != on) return;
  }
  state.set(driver_flag::kQuickScan, on);
}

}  // namespace

std::string flat_file_option(drivers::DrvFCB& block, FlatFileDriverState& state, std::string_view name,
                             std::optional<std::string_view> value) {
  if (drivers::same_switch_name(name, "FILEBUFFERS")) {
    // Taken before the setter runs, because the setter may replace the size.
    std::string answer = std::to_string(state.buffer_size);
    if (value) set_file_buffers(block, state, *value);
    return answer;
  }
  if (drivers::same_switch_name(name, "QUICKSCAN")) {
    std::string answer = state.has(driver_flag::kQuickScan) ? "ON" : "OFF";
    if (value) set_quick_scan(state, *value);
    return answer;
  }
  return {};
}

std::string send_flat_file_option(drivers::DrvFCB& block, FlatFileDriverState& state, std::string_view text) {
  const drivers::Switch option = drivers::parse_send_text(option_upper(text));
  if (option.value) return flat_file_option(block, state, option.name, std::string_view(*option.value));
  return flat_file_option(block, state, option.name, std::nullopt);
}

void apply_driver_string(drivers::DrvFCB& block, FlatFileDriverState& state, std::string_view driver_string) {
  drivers::for_each_switch(driver_string, [&](std::string_view name, std::optional<std::string_view> value,
                                              std::string*) { flat_file_option(block, state, name, value); });
}

}  // namespace brenvik::flatfile
