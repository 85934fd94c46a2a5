#pragma once
// The XML return's file name, T4E-<tax year>-<type>-<submission>-<random>.xml,
// and the choice the file-name window edits: the return type, the submission
// number (1 to 999) and the random number (drawn from the platform's random
// source in 10000000 to 99999999; it starts at 12345678, which is refused, so
// the operator must draw one).

#include <cstdint>
#include <optional>
#include <string>

#include "filing/filing_result.h"
#include "filing/return_type.h"

namespace brenvik::filing {

inline constexpr std::int32_t kInitialRandomNumber = 12345678;
inline constexpr std::int32_t kLowestRandomNumber = 10000000;
inline constexpr std::int32_t kHighestRandomNumber = 99999999;
inline constexpr int kHighestSubmissionNumber = 999;

// T4E-2015-MOD-007-48213377.xml. Without a return type the type piece is
// left out (the window shows such a name, but never accepts it).
std::string BuildXmlFileName(std::string_view tax_year, std::optional<ReturnType> type, int submission,
                             std::int32_t random_number, bool french);

class FileNameChoice {
 public:
  FileNameChoice(std::string tax_year, std::string return_type_code, bool french);

  void set_return_type(std::string code) { type_code_ = std::move(code); }
  void set_submission(int number) { submission_ = number; }
  // A new random number from the platform's random source; answers it.
  std::int32_t draw_random();
  void set_random(std::int32_t number) { random_ = number; }

  const std::string& return_type_code() const { return type_code_; }
  int submission() const { return submission_; }
  std::int32_t random_number() const { return random_; }
  std::string file_name() const;

  // Refused when the return type is not 1 to 3, the submission number is not
  // 1 to 999, or the random number is the initial one or out of its range;
  // the reason names what to change (all of it, one detail each).
  FilingResult check() const;
  // check(), then on success G:XMLFILENAMESHORT := the name and
  // G:XMLFileName := G:DataPath followed by it.
  FilingResult accept() const;

 private:
  std::string tax_year_;
  std::string type_code_;
  bool french_;
  int submission_ = 1;
  std::int32_t random_ = kInitialRandomNumber;
};

}  // namespace brenvik::filing
