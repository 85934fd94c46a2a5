/*
 * Scores a text against a query in one of two ways, picked by the word-only option: a contiguous
 * match at a word start, or the characters in order with gaps allowed. SetOption and Match share
 * the flags under the mutex.
 */
#include "framework/fuzzy_matcher.h"

#include <cctype>

namespace brenvik::framework {

void FuzzyMatcher::SetOption(int option, bool on) {
  std::lock_guard lock(mutex_);
  if (option == kNoCase) no_case_ = on;
  if (option == kWordOnly) word_only_ = on;
}

bool FuzzyMatcher::Option(int option) const {
  std::lock_guard lock(mutex_);
  return option == kNoCase ? no_case_ : option == kWordOnly ? word_only_ : false;
}

int FuzzyMatcher::Match(std::string_view query, std::string_view text) const {
  bool no_case = false;
  bool word_only = false;
  {
    // Both flags are copied under one lock, so a whole scan uses one consistent pair and runs
    // unlocked.
    std::lock_guard lock(mutex_);
    no_case = no_case_;
    word_only = word_only_;
  }
  if (query.empty()) return 0;
  auto same = [no_case](char a, char b) {
    if (!no_case) return a == b;
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  };
  if (word_only) {
    // The query must begin a word of the text.
    for (std::size_t start = 0; start < text.size(); ++start) {
      if (start > 0 && text[start - 1] != ' ') continue;
      if (text.size() - start < query.size()) break;
      bool all = true;
      for (std::size_t i = 0; i < query.size() && all; ++i) all = same(query[i], text[start + i]);
      // "abc" at a word start in "abcdef" gives 50 + 49 * 3 / 6 = 74.
      if (all) return query.size() == text.size() ? 100 : static_cast<int>(50 + 49 * query.size() / text.size());
    }
    return 0;
  }
  std::size_t q = 0;
  std::size_t first = std::string_view::npos;
  std::size_t last = 0;
  for (std::size_t i = 0; i < text.size() && q < query.size(); ++i) {
    if (!same(query[q], text[i])) continue;
    if (first == std::string_view::npos) first = i;
    last = i;
    ++q;
  }
  if (q < query.size()) return 0;
  if (query.size() == text.size() && first == 0 && last + 1 == text.size()) return 100;
  const std::size_t span = last - first + 1;
  // "ab" in "xaxb" has first 1 and span 3, so 90 * 2 / (3 + 1) = 45.
  int score = static_cast<int>(90 * query.size() / (span + first));
  if (first == 0) score += 9;
  // In a long text the division can reach 0, which would read as no match, hence the floor of 1.
  return score > 99 ? 99 : (score < 1 ? 1 : score);
}

FuzzyMatcher& fuzzy_matcher() {
  static FuzzyMatcher matcher;
  return matcher;
}

}  // namespace brenvik::framework
