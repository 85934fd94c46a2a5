/*
 * Turns the texts of a screen and the lines of a script into forms that can be compared, split or
 * printed on one line. Only names() builds on the others: it strips mnemonics and outer blanks
 * before it compares.
 */
#include "script_text.h"

#include <cctype>

namespace brenvik::brvscript {

std::string without_mnemonic(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&') {
      // A doubled mark gives one '&' and skips its twin, a single one gives nothing: "R&&D &List"
      // becomes "R&D List".
      if (i + 1 < text.size() && text[i + 1] == '&') {
        out += '&';
        ++i;
      }
      continue;
    }
    out += text[i];
  }
  return out;
}

std::string trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return std::string(text);
}

bool names(std::string_view screen_text, std::string_view name) {
  const std::string a = trimmed(without_mnemonic(screen_text));
  const std::string b = trimmed(name);
  // An empty screen text matches no name, not even an empty one. Equal sizes let the loop index
  // both strings with one counter.
  if (a.empty() || a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // std::tolower is undefined for negative values, which a plain char above 0x7F can have, hence
    // the casts.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

std::vector<std::string> words(std::string_view text) {
  std::vector<std::string> out;
  std::string word;
  for (char c : text) {
    if (c == ' ' || c == '\t') {
      if (!word.empty()) out.push_back(std::move(word));
      // A moved-from string has no specified content, so it is emptied before the next word.
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) out.push_back(std::move(word));
  return out;
}

std::string one_line(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The '\r' of a "\r\n" pair is passed over so that the pair gives one '|', not two.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += (text[i] == '\n' || text[i] == '\r') ? '|' : text[i];
  }
  return out;
}

}  // namespace brenvik::brvscript
