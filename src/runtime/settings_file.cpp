/*
 * Reads and writes single entries of INI files, with nothing cached between calls: the file is
 * read whole and parsed afresh each time. The readers share lookup(), which reports a missing
 * value as nullopt, and differ in what they make of that and of text that is not a number.
 * put_ini() checks the entry, resolves the path, then reads, changes and replaces the file under
 * one hold of the lock.
 */
#include "runtime/settings_file.h"

#include <mutex>
#include <optional>

#include "platform/system_dirs.h"
#include "platform/whole_file.h"
#include "runtime/ini_document.h"

namespace brenvik::runtime {
namespace {

// One lock for every settings file of the process: the files are small and
// rarely touched, and one lock keeps a read-modify-write whole.
std::mutex& settings_mutex() {
  static std::mutex mutex;
  return mutex;
}

// An empty name counts as a bare name here too, so settings_file_path() tests for it first.
bool in_settings_dir(std::string_view file) { return file.find('/') == std::string_view::npos; }

std::optional<std::string> lookup(std::string_view section, std::string_view key,
                                  std::string_view file) {
  const std::string path = settings_file_path(file);
  if (path.empty()) return std::nullopt;
  std::lock_guard lock(settings_mutex());
  const platform::WholeFile read = platform::read_whole_file(path);
  if (!read.content) return std::nullopt;
  return IniDocument::parse(*read.content).get(section, key);
}

}  // namespace

std::string settings_file_path(std::string_view file) {
  if (file.empty()) return {};
  if (in_settings_dir(file)) {
    // The name is appended without a separator, so the directory has to end in a slash already;
    // the same goes for the start directory below.
    std::string dir = platform::settings_dir();
    return dir.empty() ? std::string{} : dir + std::string(file);
  }
  if (file.front() == '/') return std::string(file);
  // ".//./a.ini" loses "./", then the extra slash, then "./" again, and "a.ini" is left. A name
  // such as "../a.ini" is not touched.
  while (file.substr(0, 2) == "./") {
    file.remove_prefix(2);
    while (!file.empty() && file.front() == '/') file.remove_prefix(1);
  }
  return platform::start_dir() + std::string(file);
}

std::string get_ini(std::string_view section, std::string_view key, std::string_view default_value,
                    std::string_view file) {
  std::optional<std::string> value = lookup(section, key, file);
  return value ? std::move(*value) : std::string(default_value);
}

bool put_ini(std::string_view section, std::string_view key, std::string_view value,
             std::string_view file, std::error_code& error) {
  // Checked before anything on disk is touched, so a refused entry creates neither a directory nor
  // a file.
  error = IniDocument::check_entry(section, key, value);
  if (error) return false;
  const std::string path = settings_file_path(file);
  if (path.empty()) {
    // The path is empty for two reasons, and the caller gets a different error for each: no name
    // given, or no settings directory found.
    error = std::make_error_code(file.empty() ? std::errc::invalid_argument
                                              : std::errc::no_such_file_or_directory);
    return false;
  }

  std::lock_guard lock(settings_mutex());
  if (in_settings_dir(file)) {
    error = platform::ensure_settings_dir();
    if (error) return false;
  }
  platform::WholeFile read = platform::read_whole_file(path);
  // Going on after a failed read would take the old text as empty and replace the whole file with
  // this one entry.
  if (read.error) {
    error = read.error;
    return false;
  }
  const std::string old_text = read.content.value_or(std::string{});
  IniDocument doc = IniDocument::parse(old_text);
  doc.set(section, key, value);
  const std::string new_text = doc.text();
  // Unchanged text is not written again. The test of read.content lets a file that does not exist
  // yet go on to be created.
  if (read.content && new_text == old_text) return true;
  error = platform::replace_file_atomically(path, new_text);
  return !error;
}

bool put_ini(std::string_view section, std::string_view key, std::string_view value,
             std::string_view file) {
  std::error_code ignored;
  return put_ini(section, key, value, file, ignored);
}

Decimal get_ini_decimal(std::string_view section, std::string_view key,
                        const Decimal& default_number, std::string_view file) {
  const std::optional<std::string> value = lookup(section, key, file);
  // The default stands in for a missing value only: with a default of 7, an entry "abc" gives 0,
  // not 7.
  if (!value) return default_number;
  return Decimal::parse(*value).value_or(Decimal{});
}

std::int64_t get_ini_number(std::string_view section, std::string_view key,
                            std::int64_t default_number, std::string_view file) {
  const std::optional<std::string> value = lookup(section, key, file);
  if (!value) return default_number;
  const std::optional<Decimal> number = Decimal::parse(*value);
  if (!number) return 0;
  return number->to_int64().value_or(0);
}

}  // namespace brenvik::runtime
