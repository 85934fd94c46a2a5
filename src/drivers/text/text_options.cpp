#include "drivers/text/text_options.h"

#include <charconv>
#include <vector>

#include "drivers/base/switch_parser.h"
#include "drivers/flatfile/flat_file_options.h"

namespace brenvik::text {
namespace {

using flatfile::option_begins_with;
using flatfile::option_upper;

// A decimal number read where `text` starts: leading blanks allowed, digits
// up to the first other character. None when there are no digits or the
// number does not fit.
std::optional<long long> leading_number(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return std::nullopt;
  text = text.substr(first);
  long long n = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (error != std::errc{}) return std::nullopt;
  return n;
}

// "n,c1,...,cn": a count, then that many byte codes, each after the next
// comma. A value that does not make a whole sequence of 1 to 255 bytes
// changes nothing: a line end that cannot be found would run every line
// into the next.
void set_end_of_record(TextDriverState& state, std::string_view value) {
  const std::optional<long long> count = leading_number(value);
  if (!count || *count < 1 || *count > 255) return;
  std::vector<std::uint8_t> bytes;
  std::size_t at = 0;
  for (long long i = 0; i < *count; ++i) {
    at = value.find(',', at);
    if (at == std::string_view::npos) return;
    ++at;
    const std::optional<long long> code = leading_number(value.substr(at));
    if (!code || *code < 0 || *code > 255) return;
    bytes.push_back(static_cast<std::uint8_t>(*code));
  }
  state.end_of_record = std::move(bytes);
}

void set_tab(TextDriverState& state, std::string_view value) {
  const std::optional<long long> n = leading_number(value);
  if (!n || *n < INT32_MIN || *n > INT32_MAX) return;
  state.tab_size = static_cast<std::int32_t>(*n);
}

}  // namespace

std::optional<std::string> text_option(TextDriverState& state, std::string_view name,
                                       std::optional<std::string_view> value) {
  if (option_begins_with(name, "ENDOFRECORD")) {
    std::string answer(state.end_of_record.begin(), state.end_of_record.end());
    if (value) set_end_of_record(state, *value);
    return answer;
  }
  if (option_begins_with(name, "CTRLZISEOF")) {
    std::string answer = state.ctrl_z_is_data ? "OFF" : "ON";
    if (value) state.ctrl_z_is_data = option_begins_with(*value, "OFF");
    return answer;
  }
  if (option_begins_with(name, "CLIP")) {
    std::string answer = state.clip ? "ON" : "OFF";
    if (value && option_begins_with(*value, "ON")) state.clip = true;
    else if (value && option_begins_with(*value, "OFF")) state.clip = false;
    return answer;
  }
  if (option_begins_with(name, "TAB")) {
    std::string answer = std::to_string(state.tab_size);
    if (value) set_tab(state, *value);
    return answer;
  }
  return std::nullopt;
}

std::string send_text_option(drivers::DrvFCB& block, TextDriverState& state, std::string_view text) {
  const drivers::Switch option = drivers::parse_send_text(option_upper(text));
  std::optional<std::string_view> value;
  if (option.value) value = *option.value;
  if (std::optional<std::string> answer = text_option(state, option.name, value)) return *answer;
  // The core's options, by the same rule of the full name at the start.
  for (std::string_view core : {"FILEBUFFERS", "QUICKSCAN"})
    if (option_begins_with(option.name, core)) return flatfile::flat_file_option(block, state, core, value);
  return {};
}

void apply_text_driver_string(TextDriverState& state, std::string_view driver_string) {
  drivers::for_each_switch(driver_string, [&](std::string_view name, std::optional<std::string_view> value,
                                              std::string*) { text_option(state, name, value); });
}

}  // namespace brenvik::text
