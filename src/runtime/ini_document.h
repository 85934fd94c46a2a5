#pragma once
// The text of a settings file (Windows private-profile format) held as its
// lines, so that a change rewrites one line and keeps every other byte:
//
//   ; comment                 (first non-blank character ';')
//   [Section]                 (name up to the first ']', blanks trimmed)
//   Key = value               (key up to the first '=', blanks trimmed)
//
// Section and key names compare case-insensitively (ASCII letters only). The
// first section of a name and, within it, the first key of a name count; lines
// before the first section and lines of no form are kept but never match.
// Blanks are spaces and tabs.
//
// Values read back trimmed of blanks, with one pair of surrounding double
// quotes removed. Writing quotes a value that would not read back as written
// (leading or trailing blanks, or itself surrounded by quotes).
//
// Line ends: a file keeps the style of its first line end (CRLF or LF) for the
// lines it gains; a file without one gains LF lines.

#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace brenvik::runtime {

class IniDocument {
 public:
  static IniDocument parse(std::string_view text);

  std::optional<std::string> get(std::string_view section, std::string_view key) const;

  // Replaces the key's value in place (keeping the key's spelling and the
  // spacing around "="), else adds the key after the last entry of its
  // section, else adds the section at the end, after a blank line. The names
  // and value must pass check_entry.
  void set(std::string_view section, std::string_view key, std::string_view value);

  std::string text() const;

  // EINVAL (std::errc::invalid_argument) for what set cannot write so that it
  // reads back: an empty section or key, a section with ']', a key with '=' or
  // starting with ';' or '[', and any CR, LF or NUL.
  static std::error_code check_entry(std::string_view section, std::string_view key,
                                     std::string_view value);

 private:
  struct Line {
    std::string text;  // without its line end
    std::string end;   // "\r\n", "\n", or "" for a last line without one
  };
  enum class Kind { kBlank, kOther, kComment, kSection, kEntry };
  struct Parsed {
    Kind kind = Kind::kOther;
    std::string_view name;   // section or key name, trimmed
    std::size_t value_at = 0;  // kEntry: where the value starts (after blanks)
  };
  static Parsed classify(std::string_view line);

  // Index of the first header of `section`, or npos.
  std::size_t find_section(std::string_view section) const;
  void insert_line(std::size_t at, std::string text);

  std::vector<Line> lines_;
  std::string new_line_end_ = "\n";
};

}  // namespace brenvik::runtime
