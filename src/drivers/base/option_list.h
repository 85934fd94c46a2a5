#pragma once
// The option list of a driver: one record per option the driver's string
// builder offers, each bound to the caller's variable that holds the
// option's value. parse_driver_string sets those variables from a driver
// string; build_driver_string writes the driver string of their current
// values, naming only the options that differ from their defaults.
//
// Records are kept sorted by name, and build_driver_string writes them in
// that order. Names are stored upper-cased. A name must be 1 to 30
// characters and hold no blank, "=" or separator (it could never be read
// back); on and off texts are at most 6 characters. Breaking these is a
// programming error: the add functions throw std::invalid_argument, as they
// do for a duplicate name or a text variable of size 0.
//
// The variables must outlive the list; the list never writes outside them.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace brenvik::drivers {

// The kinds of option, numbered as the builder's records number them.
enum class OptionKind : std::uint8_t {
  Boolean = 1,         // a flag byte; on and off texts, or none for a bare switch
  ShortNumber = 2,     // a 16-bit signed number, optionally with a second one
  UnsignedNumber = 7,  // a 32-bit unsigned number
  String = 18,         // STRING: fixed length, padded with blanks
  CString = 19,        // CSTRING: text then NUL, within its size
};

inline constexpr std::size_t kOptionNameMax = 30;
inline constexpr std::size_t kOptionSwitchTextMax = 6;
inline constexpr char kDefaultOptionSeparator = '/';

// What some options add to their value. An option with the no-plain-value
// marker is not written as a plain "=value": a short number is written as
// "=first,second" (and only when the first differs from its default), any
// other kind last in the driver string, followed by its suffix in square
// brackets.
struct OptionExtras {
  bool no_plain_value = false;
  std::string_view suffix = {};
};

struct OptionRecord {
  std::string name;          // upper case
  OptionKind kind = OptionKind::Boolean;
  std::string default_text;  // the default as the builder shows it
  bool no_plain_value = false;
  std::string suffix;        // set by the parse, written by the builder

  // Boolean.
  std::uint8_t* flag = nullptr;
  std::string on_text;
  std::string off_text;
  bool default_on = false;
  // ShortNumber; `second` is null when the option has one number.
  std::int16_t* first = nullptr;
  std::int16_t* second = nullptr;
  std::int16_t default_first = 0;
  std::int16_t default_second = 0;
  // UnsignedNumber.
  std::uint32_t* number = nullptr;
  std::uint32_t default_number = 0;
  // String and CString: the whole variable (a CSTRING's size includes the NUL).
  std::span<char> text;

  // A boolean without on and off texts: its bare name sets it.
  bool bare() const { return kind == OptionKind::Boolean && on_text.empty() && off_text.empty(); }
};

class OptionList {
 public:
  explicit OptionList(char separator = kDefaultOptionSeparator);

  void add_bool(std::string_view name, std::string_view on_text, std::string_view off_text,
                std::uint8_t& flag, bool default_on, OptionExtras extras = {});
  void add_short(std::string_view name, std::int16_t& variable, std::int16_t default_value,
                 OptionExtras extras = {});
  // A short number with a second one; it always has the no-plain-value marker.
  void add_short_pair(std::string_view name, std::int16_t& first, std::int16_t default_first,
                      std::int16_t& second, std::int16_t default_second, std::string_view suffix = {});
  void add_unsigned(std::string_view name, std::uint32_t& variable, std::uint32_t default_value,
                    OptionExtras extras = {});
  // The default text must fit the variable as a value would.
  void add_string(std::string_view name, std::span<char> variable, std::string_view default_text,
                  OptionExtras extras = {});
  void add_cstring(std::string_view name, std::span<char> variable, std::string_view default_text,
                   OptionExtras extras = {});

  char separator() const { return separator_; }
  std::span<const OptionRecord> records() const { return records_; }
  // The record of a name, compared without regard to case; null when none.
  const OptionRecord* find(std::string_view name) const;
  OptionRecord* find(std::string_view name);
  // Sets an option's suffix; false when there is no such option.
  bool set_suffix(std::string_view name, std::string_view suffix);

 private:
  void add(OptionRecord record, OptionExtras extras);
  void add_text(OptionKind kind, std::string_view name, std::span<char> variable, std::string_view default_text,
                OptionExtras extras);

  char separator_;
  std::vector<OptionRecord> records_;
};

// Whether the option's variable holds its default: booleans as booleans,
// numbers as numbers, texts as texts (a STRING without its trailing blanks).
bool is_default(const OptionRecord& record);

// The option's current value as the driver string writes it (booleans as
// their on or off text, numbers in decimal, texts as stored, unquoted).
std::string current_value_text(const OptionRecord& record);

}  // namespace brenvik::drivers
