#pragma once
// The independent checker's verdict on a table file as one text, a line per
// problem: empty when the file is sound.

#include <string>

#include "bqtcheck/check_table_file.h"

namespace brenvik::testing {

inline std::string check_problems(const std::string& path, const bqtcheck::CheckOptions& options = {}) {
  std::string text;
  for (const auto& p : bqtcheck::check_table_file(path, options)) text += bqtcheck::format_problem(path, p) + "\n";
  return text;
}

}  // namespace brenvik::testing
