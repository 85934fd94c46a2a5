/*
 * Composes the return's file name and controls its way into the program globals. The window edits
 * the pieces and can show the name at any time, since it is built afresh from them on each call.
 * Only accept writes the globals, and it runs check first, so a refused choice leaves them as they
 * were.
 */
#include "filing/xml_file_name.h"

#include "dictionary/program_globals.h"
#include "filing/filing_texts.h"
#include "filing/interim_text.h"
#include "platform/random_source.h"

namespace brenvik::filing {

std::string BuildXmlFileName(std::string_view tax_year, std::optional<ReturnType> type, int submission,
                             std::int32_t random_number, bool french) {
  std::string name = "T4E-";
  name += tax_year;
  name += '-';
  if (type) {
    name += file_name_type(*type, french);
    name += '-';
  }
  // Submission 7 gives 007 and a negative one 000; a number zero_filled cannot fit keeps its plain
  // digits.
  name += zero_filled(submission < 0 ? 0 : submission, 3).value_or(std::to_string(submission));
  name += '-';
  name += std::to_string(random_number);
  name += ".xml";
  return name;
}

FileNameChoice::FileNameChoice(std::string tax_year, std::string return_type_code, bool french)
    : tax_year_(std::move(tax_year)), type_code_(std::move(return_type_code)), french_(french) {}

std::int32_t FileNameChoice::draw_random() {
  random_ = static_cast<std::int32_t>(platform::random_between(kLowestRandomNumber, kHighestRandomNumber));
  return random_;
}

std::string FileNameChoice::file_name() const {
  return BuildXmlFileName(tax_year_, return_type_of(type_code_), submission_, random_, french_);
}

FilingResult FileNameChoice::check() const {
  std::vector<std::string> problems;
  if (!return_type_of(type_code_))
    problems.push_back(say(texts::kChooseReturnType, french_ ? 1 : 0));
  if (submission_ < 1 || submission_ > kHighestSubmissionNumber)
    problems.push_back(say(texts::kSubmissionRange, french_ ? 1 : 0));
  // The initial number lies inside the permitted range, so it needs a test of its own.
  if (random_ == kInitialRandomNumber || random_ < kLowestRandomNumber || random_ > kHighestRandomNumber)
    problems.push_back(say(texts::kDrawRandom, french_ ? 1 : 0));
  if (problems.empty()) return {};
  // The reason is copied out before the list is moved away.
  std::string reason = problems.front();
  return FilingResult::refusal(std::move(reason), std::move(problems));
}

FilingResult FileNameChoice::accept() const {
  FilingResult result = check();
  if (!result.ok()) return result;
  dictionary::ProgramGlobals& g = dictionary::globals();
  const std::string name = file_name();
  g.xml_file_name_short.set(name);
  // No separator is added, so the data path must end with one.
  g.xml_file_name.set(g.data_path.get() + name);
  return result;
}

}  // namespace brenvik::filing
