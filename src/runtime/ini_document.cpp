/*
 * Splits a settings text into lines with their own line ends, and answers or changes entries by
 * classifying those lines afresh on each call. Nothing is indexed, so the lines are the only state
 * and text() gives back untouched ones byte for byte. get() and set() share find_section() and
 * classify(), and therefore agree on which entry a name means. Values pass through encode_value()
 * on the way in and decode_value() on the way out. set() checks nothing itself, so check_entry()
 * has to come first.
 */
#include "runtime/ini_document.h"

#include <algorithm>

namespace brenvik::runtime {
namespace {

constexpr std::string_view kBlanks = " \t";

// The early return covers empty and all-blank input, where there is no first position to cut from.
std::string_view trim(std::string_view s) {
  const std::size_t first = s.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  const std::size_t last = s.find_last_not_of(kBlanks);
  return s.substr(first, last - first + 1);
}

// Works on ASCII alone, whatever the locale, so bytes of other letters must match exactly.
char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

bool same_name(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(),
                    [](char x, char y) { return ascii_lower(x) == ascii_lower(y); });
}

// The length test keeps a lone quote character from counting as both ends of a pair.
bool quoted(std::string_view v) { return v.size() >= 2 && v.front() == '"' && v.back() == '"'; }

// Trims before removing the quotes, so blanks inside them survive. Only the outer pair goes: ""x""
// reads as "x".
std::string decode_value(std::string_view raw) {
  std::string_view v = trim(raw);
  if (quoted(v)) v = v.substr(1, v.size() - 2);
  return std::string(v);
}

// Quotes are added only where decode_value would otherwise change the value: a leading blank would
// be trimmed, and "x" would lose its own quotes, so it is written as ""x"". An empty value is
// written bare.
std::string encode_value(std::string_view value) {
  const bool needs_quotes =
      quoted(value) ||
      (!value.empty() && (kBlanks.find(value.front()) != std::string_view::npos ||
                          kBlanks.find(value.back()) != std::string_view::npos));
  if (!needs_quotes) return std::string(value);
  std::string out;
  out.reserve(value.size() + 2);
  out += '"';
  out += value;
  out += '"';
  return out;
}

bool has_line_break_or_nul(std::string_view s) {
  // The length is given because the set contains a NUL, at which a plain literal would end.
  return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

}  // namespace

// A last line without a line end is stored with an empty end, and a text that ends in a line end
// gains no extra empty line. Thus text() right after parse() returns the input unchanged.
IniDocument IniDocument::parse(std::string_view text) {
  IniDocument doc;
  bool style_known = false;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t nl = text.find('\n', pos);
    Line line;
    if (nl == std::string_view::npos) {
      line.text.assign(text.substr(pos));
      pos = text.size();
    } else {
      std::string_view body = text.substr(pos, nl - pos);
      // A CR counts as part of the line end only directly before the LF; elsewhere it stays in the
      // line's text.
      if (!body.empty() && body.back() == '\r') {
        body.remove_suffix(1);
        line.end = "\r\n";
      } else {
        line.end = "\n";
      }
      line.text.assign(body);
      pos = nl + 1;
      // Only the first line end sets the style for added lines; later lines keep their own, even
      // in a mixed file.
      if (!style_known) {
        doc.new_line_end_ = line.end;
        style_known = true;
      }
    }
    doc.lines_.push_back(std::move(line));
  }
  return doc;
}

// The name in the result is a view into the given line, so it is valid only while that text is
// unchanged.
IniDocument::Parsed IniDocument::classify(std::string_view line) {
  Parsed p;
  const std::size_t first = line.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) {
    p.kind = Kind::kBlank;
    return p;
  }
  if (line[first] == ';') {
    p.kind = Kind::kComment;
    return p;
  }
  if (line[first] == '[') {
    const std::size_t close = line.find(']', first + 1);
    // A header without its ']' is still a section, named by the rest of the line.
    const std::size_t end = close == std::string_view::npos ? line.size() : close;
    p.kind = Kind::kSection;
    p.name = trim(line.substr(first + 1, end - first - 1));
    return p;
  }
  const std::size_t eq = line.find('=');
  // A line without '=', or with nothing before it, stays kOther and matches no key.
  if (eq == std::string_view::npos) return p;
  p.name = trim(line.substr(0, eq));
  if (p.name.empty()) return p;
  p.kind = Kind::kEntry;
  // For "Key = value" this is 6, the place of the v. With no value it is the line's length, so
  // set() appends there.
  const std::size_t value = line.find_first_not_of(kBlanks, eq + 1);
  p.value_at = value == std::string_view::npos ? line.size() : value;
  return p;
}

std::size_t IniDocument::find_section(std::string_view section) const {
  const std::string_view wanted = trim(section);
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const Parsed p = classify(lines_[i].text);
    if (p.kind == Kind::kSection && same_name(p.name, wanted)) return i;
  }
  return std::string::npos;
}

std::optional<std::string> IniDocument::get(std::string_view section, std::string_view key) const {
  const std::size_t header = find_section(section);
  if (header == std::string::npos) return std::nullopt;
  const std::string_view wanted = trim(key);
  for (std::size_t i = header + 1; i < lines_.size(); ++i) {
    const std::string_view text = lines_[i].text;
    const Parsed p = classify(text);
    // The search ends at the next header, so a later section of the same name is not consulted.
    if (p.kind == Kind::kSection) break;
    if (p.kind == Kind::kEntry && same_name(p.name, wanted)) {
      return decode_value(text.substr(p.value_at));
    }
  }
  return std::nullopt;
}

void IniDocument::set(std::string_view section, std::string_view key, std::string_view value) {
  const std::string entry = std::string(trim(key)) + "=" + encode_value(value);
  const std::size_t header = find_section(section);
  if (header == std::string::npos) {
    // The separating blank line is left out when the document is empty or already ends in a blank
    // line.
    if (!lines_.empty() && classify(lines_.back().text).kind != Kind::kBlank) {
      insert_line(lines_.size(), "");
    }
    insert_line(lines_.size(), "[" + std::string(trim(section)) + "]");
    insert_line(lines_.size(), entry);
    return;
  }
  const std::string_view wanted = trim(key);
  // Starting at the header puts the first key of an empty section directly below it.
  std::size_t last_content = header;
  for (std::size_t i = header + 1; i < lines_.size(); ++i) {
    std::string& text = lines_[i].text;
    const Parsed p = classify(text);
    if (p.kind == Kind::kSection) break;
    if (p.kind == Kind::kEntry && same_name(p.name, wanted)) {
      // Keeps everything before the value and replaces the rest of the line. After this p.name may
      // no longer be used, as it views the old text.
      text = text.substr(0, p.value_at) + encode_value(value);
      return;
    }
    // Comments and blank lines at a section's end belong to what follows.
    if (p.kind == Kind::kEntry || p.kind == Kind::kOther) last_content = i;
  }
  insert_line(last_content + 1, entry);
}

void IniDocument::insert_line(std::size_t at, std::string text) {
  // A last line without a line end must get one first, or the new text would run on in the same
  // line.
  if (at > 0 && lines_[at - 1].end.empty()) lines_[at - 1].end = new_line_end_;
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), Line{std::move(text), new_line_end_});
}

std::string IniDocument::text() const {
  std::string out;
  for (const Line& line : lines_) {
    out += line.text;
    out += line.end;
  }
  return out;
}

std::error_code IniDocument::check_entry(std::string_view section, std::string_view key,
                                         std::string_view value) {
  const std::string_view s = trim(section);
  const std::string_view k = trim(key);
  // The empty tests come first because k.front() needs a character. Line breaks are sought in the
  // untrimmed arguments, and quotes in the value are no problem, since encode_value handles them.
  const bool bad = s.empty() || k.empty() || has_line_break_or_nul(section) ||
                   has_line_break_or_nul(key) || has_line_break_or_nul(value) ||
                   s.find(']') != std::string_view::npos || k.find('=') != std::string_view::npos ||
                   k.front() == ';' || k.front() == '[';
  return bad ? std::make_error_code(std::errc::invalid_argument) : std::error_code{};
}

}  // namespace brenvik::runtime
