/*
 * Joins a finding and its file name into one report line.
 */
#include "bqtcheck/problem.h"

namespace brenvik::bqtcheck {

std::string format_problem(const std::string& file, const Problem& problem) {
  return "bqtcheck: " + file + ": " + problem.where + ": " + problem.what;
}

}  // namespace brenvik::bqtcheck
