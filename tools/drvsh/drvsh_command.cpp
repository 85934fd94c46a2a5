/*
 * Turns one input line into a Command or a ParseError, or into nothing for a blank or comment
 * line. parse_command splits the line into words, looks up the verb, checks the number of
 * arguments, and then lets the take_ helpers check each value and store it in the Command. The
 * first failure ends the parse with its message, so a half-filled Command is not handed out. Words
 * are views into the caller's line; what the Command keeps is copied into its own strings.
 */
#include "drvsh/drvsh_command.h"

#include <charconv>
#include <map>
#include <vector>

#include "runtime/packed_decimal.h"

namespace brenvik::drvsh {
namespace {

// The views point into `line`, so they are good only while its characters live.
std::vector<std::string_view> words(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    // Blanks at the end of the line leave i equal to start, and no empty word is added.
    if (i > start) out.push_back(line.substr(start, i - start));
  }
  return out;
}

// The text after the verb, blanks before it dropped (send keeps the rest).
std::string_view rest_after_verb(std::string_view line) {
  // Three searches find the verb, the blank after it and the first character of the rest. A search
  // from npos gives npos again, so a blank line falls through to the empty answer. "send  a  b"
  // gives "a  b", inner blanks kept.
  std::size_t i = line.find_first_not_of(" \t");
  i = line.find_first_of(" \t", i);
  if (i == std::string_view::npos) return {};
  i = line.find_first_not_of(" \t", i);
  return i == std::string_view::npos ? std::string_view{} : line.substr(i);
}

template <class Int>
std::optional<Int> integer(std::string_view word, int base = 10) {
  Int value{};
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value, base);
  // from_chars stops at the first character it cannot use, so the end is compared too: "12x" is
  // refused, not read as 12. A value too large for Int comes back as an error code. In base 16 a
  // "0x" prefix is refused as well, since reading stops at the 'x'.
  if (ec != std::errc{} || end != word.data() + word.size()) return std::nullopt;
  return value;
}

// Built on the first call and kept. The lookup is exact, so verbs count only in lower case.
const std::map<std::string_view, Verb>& verbs() {
  static const std::map<std::string_view, Verb> map{
      {"open", Verb::Open},       {"close", Verb::Close},       {"add", Verb::Add},
      {"get", Verb::Get},         {"put", Verb::Put},           {"delete", Verb::Delete},
      {"set", Verb::Set},         {"next", Verb::Next},         {"previous", Verb::Previous},
      {"records", Verb::Records}, {"hold", Verb::Hold},         {"release", Verb::Release},
      {"lock", Verb::Lock},       {"unlock", Verb::Unlock},     {"logout", Verb::Logout},
      {"commit", Verb::Commit},   {"rollback", Verb::Rollback}, {"stream", Verb::Stream},
      {"flush", Verb::Flush},     {"send", Verb::Send},         {"sleep", Verb::Sleep},
      {"quit", Verb::Quit},
  };
  return map;
}

using Result = std::variant<Command, ParseError>;

ParseError error(std::string message) { return ParseError{std::move(message)}; }

// Like the other take_ helpers, answers nullopt on success, with the value stored in c, and the
// error otherwise, with c left as it was.
std::optional<ParseError> take_id(std::string_view word, Command& c) {
  const auto id = integer<std::int32_t>(word);
  if (!id) return error("ID must be a whole number that a LONG holds: " + std::string(word));
  c.id = *id;
  return std::nullopt;
}

std::optional<ParseError> take_name(std::string_view word, Command& c) {
  if (word.size() > kNameWidth)
    return error("NAME is " + std::to_string(word.size()) + " characters; the field holds " +
                 std::to_string(kNameWidth));
  c.name = std::string(word);
  return std::nullopt;
}

std::optional<ParseError> take_amount(std::string_view word, Command& c) {
  const std::optional<runtime::Decimal> value = runtime::Decimal::parse(word);
  if (!value) return error("AMOUNT must be a number: " + std::string(word));
  // Extra places are refused only where rounding to two would change the value, as with 1.255.
  if (value->scale() > 2 && value->rounded(2) != *value)
    return error("AMOUNT has more than two places: " + std::string(word));
  // Four packed bytes hold seven digits, two of them places, so the limit is 99999.99; abs()
  // applies it to negative amounts too.
  if (value->abs() > runtime::packed_max(4, 2)) return error("AMOUNT does not fit DECIMAL(7,2): " + std::string(word));
  c.amount = value->rounded(2);
  return std::nullopt;
}

// Needs at least the verb in w, since the count is w.size() - 1. The answer holds a copy of c as
// it is at the call.
Result expect_count(const std::vector<std::string_view>& w, std::size_t low, std::size_t high, Command c) {
  const std::size_t n = w.size() - 1;
  if (n < low || n > high) {
    const std::string wanted = low == high ? std::to_string(low) : std::to_string(low) + " to " + std::to_string(high);
    return error(std::string(w[0]) + " takes " + wanted + " argument(s), not " + std::to_string(n));
  }
  return c;
}

}  // namespace

std::optional<Result> parse_command(std::string_view line) {
  // Input with "\r\n" line ends leaves the '\r' on the line, where it would stick to the last word
  // or to the text of send.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  const std::vector<std::string_view> w = words(line);
  // The test looks at the first word, so a '#' after leading blanks also starts a comment. The
  // empty case must come first, as w[0] would not exist.
  if (w.empty() || w[0].front() == '#') return std::nullopt;
  const auto found = verbs().find(w[0]);
  if (found == verbs().end()) return Result{error("unknown command: " + std::string(w[0]))};
  Command c;
  c.verb = found->second;
  // Cases with arguments look at this result only for an error and then go on filling c itself.
  auto check = [&](std::size_t low, std::size_t high) { return expect_count(w, low, high, c); };
  switch (c.verb) {
    case Verb::Open: {
      Result r = check(1, 2);
      if (std::holds_alternative<ParseError>(r)) return r;
      c.file = std::string(w[1]);
      if (w.size() == 3) {
        const auto mode = integer<std::int32_t>(w[2], 16);
        // A signed from_chars takes a minus sign, so negative modes need their own test. "42" on
        // the line gives 0x42, that is 66.
        if (!mode || *mode < 0 || *mode > 0xFFFF) return Result{error("MODE must be hexadecimal: " + std::string(w[2]))};
        c.mode = *mode;
      }
      return Result{c};
    }
    case Verb::Add:
    case Verb::Put: {
      Result r = check(3, 3);
      if (std::holds_alternative<ParseError>(r)) return r;
      if (auto e = take_id(w[1], c)) return Result{*e};
      if (auto e = take_name(w[2], c)) return Result{*e};
      if (auto e = take_amount(w[3], c)) return Result{*e};
      return Result{c};
    }
    case Verb::Get:
    case Verb::Delete: {
      Result r = check(1, 1);
      if (std::holds_alternative<ParseError>(r)) return r;
      if (auto e = take_id(w[1], c)) return Result{*e};
      return Result{c};
    }
    case Verb::Hold: {
      Result r = check(1, 2);
      if (std::holds_alternative<ParseError>(r)) return r;
      if (auto e = take_id(w[1], c)) return Result{*e};
      // hold without SECONDS waits one second, while lock leaves `seconds` empty, which makes
      // Session::run call file_lock without a limit.
      c.seconds = 1;
      if (w.size() == 3) {
        const auto s = integer<std::int32_t>(w[2]);
        if (!s || *s < 0) return Result{error("SECONDS must be a whole number, 0 or more: " + std::string(w[2]))};
        c.seconds = *s;
      }
      return Result{c};
    }
    case Verb::Lock: {
      Result r = check(0, 1);
      if (std::holds_alternative<ParseError>(r)) return r;
      if (w.size() == 2) {
        const auto s = integer<std::int32_t>(w[1]);
        if (!s || *s < 0) return Result{error("SECONDS must be a whole number, 0 or more: " + std::string(w[1]))};
        c.seconds = *s;
      }
      return Result{c};
    }
    case Verb::Set: {
      Result r = check(1, 2);
      if (std::holds_alternative<ParseError>(r)) return r;
      if (w[1] == "KID") c.key = KeyName::Id;
      else if (w[1] == "KNAME") c.key = KeyName::Name;
      else return Result{error("the keys are KID and KNAME, not " + std::string(w[1]))};
      if (w.size() == 3) {
        // The value is only tried out here and thrown away with the probe. key_value keeps the
        // text, and Session::run converts it again for KID, relying on this check that it is a
        // whole number in range.
        Command probe;
        if (c.key == KeyName::Id) {
          if (auto e = take_id(w[2], probe)) return Result{*e};
        } else if (auto e = take_name(w[2], probe)) {
          return Result{*e};
        }
        c.key_value = std::string(w[2]);
      }
      return Result{c};
    }
    case Verb::Send: {
      if (w.size() < 2) return Result{error("send takes the text to send")};
      c.text = std::string(rest_after_verb(line));
      return Result{c};
    }
    case Verb::Sleep: {
      Result r = check(1, 1);
      if (std::holds_alternative<ParseError>(r)) return r;
      const auto ms = integer<std::int32_t>(w[1]);
      if (!ms || *ms < 0) return Result{error("MS must be a whole number, 0 or more: " + std::string(w[1]))};
      c.milliseconds = *ms;
      return Result{c};
    }
    // The verbs without arguments need nothing but c.verb, so the copy that check returns is
    // already the finished command.
    default: return check(0, 0);
  }
}

}  // namespace brenvik::drvsh
