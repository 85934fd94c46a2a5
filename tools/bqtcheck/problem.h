#pragma once
// One finding of the checker: where in the file, and what is wrong there.

#include <string>

namespace brenvik::bqtcheck {

struct Problem {
  enum class Kind {
    format,  // the file's bytes break a rule of the format
    table,   // the entries, sound as bytes, break a rule of the tables they hold
    io,      // the file could not be read at all (missing, unreadable, not a file)
  };
  Kind kind = Kind::format;
  std::string where;  // "header", "block 7", "entry 3 of block 7", "journal", "table 5, entry 00000005F3", ...
  std::string what;
};

// "1 block", "2 blocks": counts in report lines.
inline std::string counted(unsigned long long n, const std::string& singular) {
  return std::to_string(n) + " " + singular + (n == 1 ? "" : "s");
}

// The report line: "bqtcheck: <file>: <where>: <what>".
std::string format_problem(const std::string& file, const Problem& problem);

}  // namespace brenvik::bqtcheck
