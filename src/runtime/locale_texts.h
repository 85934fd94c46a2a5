#pragma once
// The national-language texts of the runtime (month and day names), loaded
// from a locale file such as "English.Env". The file is a small settings
// file of our own:
//
//   [Months]
//   Names = January,February,...        (12 names, comma-separated)
//   Abbreviations = Jan,Feb,...         (12)
//   [Days]
//   Names = Sunday,Monday,...           (7, starting on Sunday)
//   Abbreviations = Sun,Mon,...         (7)
//
// Texts are Windows-1252 bytes like every other text of the runtime. The
// texts are process-wide: a language switch on one thread is seen by all.

#include <array>
#include <string>

namespace brenvik::runtime {

struct LocaleTexts {
  std::array<std::string, 12> month_names;
  std::array<std::string, 12> month_abbreviations;
  std::array<std::string, 7> day_names;  // Sunday first
  std::array<std::string, 7> day_abbreviations;
};

// The English texts, which are in force until a locale file is loaded.
const LocaleTexts& default_locale_texts();

// The texts in force.
LocaleTexts current_locale_texts();

// Loads a locale file and puts its texts in force. Answers 0, or 2 for a
// missing file, 5 for one that cannot be read, 90 for one whose lists are
// missing or have the wrong number of names; on any error the texts in
// force stay as they were.
int load_locale_file(const std::string& path);

// "Jan" .. "Dec" of the texts in force; month 1 .. 12, anything else "".
std::string month_abbreviation(int month);

}  // namespace brenvik::runtime
