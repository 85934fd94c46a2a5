#pragma once
// The progress of a pass, as the progress window ("Processing Records",
// "0% Completed", Cancel) shows it. The pass calls Advance as it goes, from
// its own thread; an answer of false is the operator's Cancel, and the pass
// stops before its next record.

#include <cstdint>
#include <string>

namespace brenvik::filing {

class FilingProgress {
 public:
  virtual ~FilingProgress() = default;
  // `done` of `total` units are behind the pass (done <= total; total may be
  // 0 for an empty pass). Called once with done 0 before the first unit.
  virtual bool Advance(std::uint64_t done, std::uint64_t total) = 0;
};

// A pass nobody watches: never cancelled.
class NoProgress final : public FilingProgress {
 public:
  bool Advance(std::uint64_t, std::uint64_t) override { return true; }
};

// Whole percent of the pass, 0 to 100 (100 for an empty pass).
int percent_done(std::uint64_t done, std::uint64_t total);
// "37% Completed", as the window's percentage text reads.
std::string percent_text(int percent);

}  // namespace brenvik::filing
