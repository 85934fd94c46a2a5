/*
 * Reads lookup source texts into a list of LookupEntry, stopping with a LookupDataError at the
 * first bad line. A "topic N" line sets the topic for the entries below it, and each other line
 * that is not blank or a comment must be an entry of four fields. LineReader carries the place of
 * the line for messages and converts the text fields from UTF-8. Uniqueness is not looked at here;
 * that is the work of check_lookup_entries.
 */
#include "lookupgen/lookup_source.h"

#include <charconv>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/codepage.h"

namespace brenvik::lookupgen {
namespace {

// Also drops a '\r' at the end, so sources with "\r\n" line ends read the same.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Empty fields are kept, so the number of parts is one more than the separators: "7||x" gives "7",
// "" and "x".
std::vector<std::string_view> split(std::string_view line, char separator) {
  std::vector<std::string_view> parts;
  for (;;) {
    const std::size_t at = line.find(separator);
    parts.push_back(trim(line.substr(0, at)));
    if (at == std::string_view::npos) return parts;
    line.remove_prefix(at + 1);
  }
}

std::optional<std::int32_t> positive_long(std::string_view text) {
  // 2147483647 has ten digits, and ten digits cannot overflow the 64-bit value below, so
  // from_chars needs no error check. Leading zeros count toward the ten.
  if (text.empty() || text.size() > 10) return std::nullopt;
  for (char c : text)
    if (c < '0' || c > '9') return std::nullopt;
  std::int64_t value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  if (value < 1 || value > INT32_MAX) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

class LineReader {
 public:
  LineReader(const std::string& name, std::size_t line) : where_(name + ":" + std::to_string(line)) {}
  const std::string& where() const { return where_; }
  [[noreturn]] void fail(const std::string& what) const { throw LookupDataError(where_ + ": " + what); }

  // Windows-1252 bytes of a field, at most `limit` of them.
  std::string ansi(std::string_view utf8, const char* field, std::size_t limit) const {
    // The checks go from the raw text to the converted one. The limit applies to the Windows-1252
    // bytes, as the table stores them: "é" takes two bytes in UTF-8 but counts as one.
    if (utf8.empty()) fail(std::string(field) + " is empty");
    const platform::Utf8Result r = platform::utf8_to_cp1252(utf8);
    if (r.malformed != 0) fail(std::string(field) + " is not valid UTF-8");
    if (r.unmappable != 0) fail(std::string(field) + " \"" + std::string(utf8) + "\" holds a character Windows-1252 lacks");
    for (unsigned char c : r.text)
      if (c < 0x20 || c == 0x7F) fail(std::string(field) + " holds a control character");
    if (r.text.size() > limit)
      fail(std::string(field) + " \"" + std::string(utf8) + "\" is " + std::to_string(r.text.size()) +
           " bytes long, more than " + std::to_string(limit));
    return r.text;
  }

 private:
  std::string where_;
};

}  // namespace

std::vector<LookupEntry> parse_lookup_source(std::string_view text, const std::string& name) {
  // A UTF-8 byte order mark would otherwise become part of the first line and spoil its number or
  // "topic".
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::vector<LookupEntry> entries;
  std::optional<std::int32_t> topic;
  std::size_t line_number = 0;
  while (!text.empty()) {
    // Counted before blank and comment lines are skipped, so the places in messages match the
    // file.
    ++line_number;
    const std::size_t end = text.find('\n');
    const std::string_view line = trim(text.substr(0, end));
    // A last line without '\n' takes all the remaining text, which ends the loop.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.empty() || line.front() == '#') continue;
    const LineReader reader(name, line_number);

    // A line with a '|' is treated as an entry even if it starts with "topic". Without one,
    // "topics 5" fails below because no blank follows the word.
    if (line.substr(0, 5) == "topic" && line.find('|') == std::string_view::npos) {
      std::optional<std::int32_t> n;
      if (line.size() > 5 && (line[5] == ' ' || line[5] == '\t')) n = positive_long(trim(line.substr(5)));
      if (!n) reader.fail("expected \"topic N\" with N from 1 to 2147483647");
      topic = n;
      continue;
    }
    const std::vector<std::string_view> fields = split(line, '|');
    // Exactly four fields also means that a description cannot contain a '|'.
    if (fields.size() != 4)
      reader.fail("expected NUMBER|CODE|English|French, found " + std::to_string(fields.size()) + " field" +
                  (fields.size() == 1 ? "" : "s"));
    if (!topic) reader.fail("entry before any \"topic N\" line");
    LookupEntry entry;
    entry.where = reader.where();
    entry.topic = *topic;
    const std::optional<std::int32_t> number = positive_long(fields[0]);
    if (!number) reader.fail("entry number \"" + std::string(fields[0]) + "\" is not a number from 1 to 2147483647");
    entry.number = *number;
    entry.code = reader.ansi(fields[1], "code", kCodeBytes);
    // Outer blanks are already trimmed, so this finds a blank inside the code, as in "A B".
    if (entry.code.find(' ') != std::string::npos) reader.fail("code \"" + std::string(fields[1]) + "\" holds a blank");
    entry.desc[0] = reader.ansi(fields[2], "English description", kDescBytes);
    entry.desc[1] = reader.ansi(fields[3], "French description", kDescBytes);
    entries.push_back(std::move(entry));
  }
  return entries;
}

std::vector<LookupEntry> read_lookup_sources(const std::vector<std::string>& paths) {
  std::vector<LookupEntry> all;
  for (const std::string& path : paths) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    // For an empty file this sets the fail state on `text`, not on `in`, so the file passes the
    // check below and adds no entries.
    if (in) text << in.rdbuf();
    if (!in || in.bad()) throw LookupDataError(path + ": cannot be read");
    // Each file is parsed on its own: line numbers start again at 1, and a topic does not carry
    // over from the file before.
    std::vector<LookupEntry> entries = parse_lookup_source(text.str(), path);
    all.insert(all.end(), std::make_move_iterator(entries.begin()), std::make_move_iterator(entries.end()));
  }
  return all;
}

}  // namespace brenvik::lookupgen
