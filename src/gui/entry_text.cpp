/*
 * Turns the text an entry shows through its picture into the plain text to edit, and works out how
 * many characters the entry takes in each state. Pictures are parsed through picture_of, where an
 * empty string gives no picture. A screen text that does not fit its picture comes back whole, so
 * nothing the user typed is lost.
 */
#include "gui/entry_text.h"

#include <algorithm>
#include <optional>

#include "runtime/picture.h"

namespace brenvik::gui {
namespace {

std::optional<runtime::Picture> picture_of(const std::string& text) {
  return text.empty() ? std::nullopt : runtime::Picture::parse(text);
}

bool blank(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c == ' '; });
}

}  // namespace

std::string plain_for_editing(const std::string& picture, const std::string& screen_text) {
  const std::optional<runtime::Picture> p = picture_of(picture);
  if (!p || p->kind() == runtime::Picture::Kind::text) return screen_text;
  if (blank(screen_text)) return {};
  if (p->kind() == runtime::Picture::Kind::pattern) {
    // The digits in the pattern's places, leading zeros kept.
    const std::string& pattern = p->pattern();
    std::string digits;
    if (screen_text.size() != pattern.size()) return screen_text;
    // Pattern "###-###" with "012-345" gives "012345". A space in a digit's place is skipped, and
    // a mark that differs returns the whole text.
    for (std::size_t i = 0; i < pattern.size(); ++i) {
      if (pattern[i] != '#') {
        if (screen_text[i] != pattern[i]) return screen_text;
        continue;
      }
      if (screen_text[i] != ' ') digits += screen_text[i];
    }
    return digits;
  }
  const std::optional<runtime::Decimal> value = runtime::deformat_number(*p, screen_text);
  if (!value) return screen_text;
  std::string text = value->to_string();
  if (p->places() > 0) {
    // The places the picture shows, so "12,345.60" edits as "12345.60".
    std::size_t point = text.find('.');
    if (point == std::string::npos) {
      text += '.';
      point = text.size() - 1;
    }
    // With two places, "12.5" has its point at 2, so 4 - 2 - 1 = 1 place is there and one zero is
    // added; "12" has become "12." by now and ends as "12.00".
    const std::size_t places = text.size() - point - 1;
    if (places < static_cast<std::size_t>(p->places())) text.append(static_cast<std::size_t>(p->places()) - places, '0');
  }
  return text;
}

int editing_length(const runtime::Control& entry) {
  if (entry.max_length > 0) return entry.max_length;
  const std::optional<runtime::Picture> p = picture_of(entry.picture);
  if (!p) return 0;
  if (p->kind() == runtime::Picture::Kind::pattern) return p->pattern_digits();
  return p->width();
}

int shown_length(const runtime::Control& entry) {
  const std::optional<runtime::Picture> p = picture_of(entry.picture);
  // The larger of the two, as the same field holds the typed digits and the wider text with its
  // marks.
  if (p && p->kind() != runtime::Picture::Kind::text) return std::max(p->width(), editing_length(entry));
  return editing_length(entry);
}

bool edited_plain(const runtime::Control& entry) {
  const std::optional<runtime::Picture> p = picture_of(entry.picture);
  return p && p->kind() != runtime::Picture::Kind::text && !entry.key_events && !entry.read_only;
}

}  // namespace brenvik::gui
