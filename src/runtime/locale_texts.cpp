/*
 * Keeps one process-wide set of month and day names behind a mutex and replaces it as a whole from
 * a settings file. Loading reads and checks the file into a local object without holding the lock,
 * then takes it just to move the finished set in. Readers take the same lock and are handed
 * copies, so no caller keeps a reference into the shared set.
 */
#include "runtime/locale_texts.h"

#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/whole_file.h"
#include "runtime/ini_document.h"

namespace brenvik::runtime {
namespace {

std::mutex locale_mutex;

// Starts as a copy of the English texts on first use. The lock must be held for as long as the
// returned reference is used, not just for the call.
LocaleTexts& texts_in_force() {  // guarded by locale_mutex
  static LocaleTexts texts = default_locale_texts();
  return texts;
}

// Cuts at every comma and trims spaces and tabs. Empty pieces are kept: "a,,b" gives three names
// and an empty list gives one empty name, which lets read_list notice the gap.
std::vector<std::string> split_names(std::string_view list) {
  std::vector<std::string> names;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = list.find(',', start);
    std::string_view name = list.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    while (!name.empty() && (name.front() == ' ' || name.front() == '\t')) name.remove_prefix(1);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.remove_suffix(1);
    names.emplace_back(name);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return names;
}

template <std::size_t N>
bool read_list(const IniDocument& doc, std::string_view section, std::string_view key,
               std::array<std::string, N>& into) {
  const std::optional<std::string> value = doc.get(section, key);
  if (!value) return false;
  std::vector<std::string> names = split_names(*value);
  if (names.size() != N) return false;
  // All names are checked before the first one is moved, so a refused list leaves the target array
  // unchanged.
  for (const std::string& name : names) {
    if (name.empty()) return false;
  }
  for (std::size_t i = 0; i < N; ++i) into[i] = std::move(names[i]);
  return true;
}

}  // namespace

const LocaleTexts& default_locale_texts() {
  static const LocaleTexts english{
      {"January", "February", "March", "April", "May", "June", "July", "August", "September", "October",
       "November", "December"},
      {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"},
      {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"},
      {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"},
  };
  return english;
}

LocaleTexts current_locale_texts() {
  std::lock_guard lock(locale_mutex);
  return texts_in_force();
}

int load_locale_file(const std::string& path) {
  const platform::WholeFile file = platform::read_whole_file(path);
  // The error is tested before the content, so 2 is answered just when there is neither an error
  // nor content.
  if (file.error) return 5;
  if (!file.content) return 2;
  const IniDocument doc = IniDocument::parse(*file.content);
  LocaleTexts loaded;
  if (!read_list(doc, "Months", "Names", loaded.month_names) ||
      !read_list(doc, "Months", "Abbreviations", loaded.month_abbreviations) ||
      !read_list(doc, "Days", "Names", loaded.day_names) ||
      !read_list(doc, "Days", "Abbreviations", loaded.day_abbreviations)) {
    return 90;
  }
  std::lock_guard lock(locale_mutex);
  texts_in_force() = std::move(loaded);
  return 0;
}

std::string month_abbreviation(int month) {
  // Must come before the subtraction below: month 0 would turn into a huge index.
  if (month < 1 || month > 12) return {};
  std::lock_guard lock(locale_mutex);
  return texts_in_force().month_abbreviations[static_cast<std::size_t>(month - 1)];
}

}  // namespace brenvik::runtime
