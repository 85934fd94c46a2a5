/*
 * Expands a message text in one pass, copying ordinary characters and appending values straight to
 * the output. Because the cursor moves only over the source text, an inserted value is not scanned
 * for placeholders or breaks.
 */
#include "framework/message_text.h"

#include <array>
#include <utility>

namespace brenvik::framework {
namespace {

using Member = std::string MessageValues::*;

// Priority order: a name always comes before a shorter one that begins it.
constexpr std::array<std::pair<std::string_view, Member>, 12> kPlaceholders{{
    {"%FileErrorCode", &MessageValues::file_error_code},
    {"%FileError", &MessageValues::file_error},
    {"%File", &MessageValues::file},
    {"%Key", &MessageValues::key},
    {"%ErrorCode", &MessageValues::error_code},
    {"%ErrorText", &MessageValues::error_text},
    {"%Error", &MessageValues::error},
    {"%Message", &MessageValues::message},
    {"%Field", &MessageValues::field},
    {"%Procedure", &MessageValues::procedure},
    {"%Category", &MessageValues::category},
    {"%Previous", &MessageValues::previous},
}};

}  // namespace

// With file "a|b" and error "Bad", the text "%File|%Errors" becomes "a|b", a line break and
// "Bads": %Error matches and the "s" after it is copied.
std::string expand_message_text(std::string_view text, const MessageValues& values) {
  std::string out;
  out.reserve(text.size() + 64);
  std::size_t at = 0;
  while (at < text.size()) {
    const char c = text[at];
    if (c == '|') {
      out.push_back('\n');
      ++at;
      continue;
    }
    if (c == '%') {
      const std::string_view rest = text.substr(at);
      bool replaced = false;
      for (const auto& [name, member] : kPlaceholders) {
        // The first match wins, so the table's order decides between names that share a beginning.
        if (rest.starts_with(name)) {
          out += values.*member;
          at += name.size();
          replaced = true;
          break;
        }
      }
      if (replaced) continue;
    }
    out.push_back(c);
    ++at;
  }
  return out;
}

}  // namespace brenvik::framework
