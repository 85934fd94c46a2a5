#include "drivers/flatfile/flat_file_file_handlers.h"

#include <charconv>

namespace brenvik::flatfile::file_handlers {

std::string trimmed_upper(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t");
  std::string out(text.substr(first, last - first + 1));
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

bool property_number(std::string_view text, int& number) {
  const std::string t = trimmed_upper(text);
  const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), number);
  // For "12A" the parse stops at the A: the answer is false although number already holds 12.
  return error == std::errc{} && end == t.data() + t.size();
}

void note_open(drivers::DrvFCB& block, runtime::FileControlBlock& file, const drivers::DriverProfile& profile,
               std::int32_t mode) {
  namespace fs = drivers::file_state;
  block.access_mode = static_cast<std::uint32_t>(mode);
  block.state = denies_writers(block.access_mode) ? (block.state | fs::kExclusive) : (block.state & ~fs::kExclusive);
  block.state = (mode & 0x03) != 0 ? (block.state | fs::kWriteAccess) : (block.state & ~fs::kWriteAccess);
  if (profile.activation != nullptr)
    profile.activation->activate(file, mode == 0 ? 0x40u : static_cast<std::uint32_t>(mode));
}

}  // namespace brenvik::flatfile::file_handlers
