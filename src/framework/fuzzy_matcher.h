#pragma once
// FuzzyMatcher: how well a text matches what the user typed, 0 (not at all)
// to 100 (the same text). Every character of the query must appear in the
// text in order; the score grows with how close together they come and
// whether they start at the beginning. Option 1 ignores letter case; option 2
// matches the query only at the beginning of words.

#include <mutex>
#include <string_view>

namespace brenvik::framework {

class FuzzyMatcher {
 public:
  static constexpr int kNoCase = 1;
  static constexpr int kWordOnly = 2;

  void SetUp() {}
  void SetOption(int option, bool on);
  bool Option(int option) const;
  int Match(std::string_view query, std::string_view text) const;

 private:
  mutable std::mutex mutex_;
  bool no_case_ = false;
  bool word_only_ = false;
};

// The program's one fuzzy matcher.
FuzzyMatcher& fuzzy_matcher();

}  // namespace brenvik::framework
