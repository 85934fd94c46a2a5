/*
 * Turns values from the settings file into program globals, and shows the state of the data
 * directory from those globals. InitDataPath has to run first, because the directory test, the
 * status text and the message box all read the data path it stores. LoadResellerBrand has to run
 * before LoadDefaultRegion, which picks the default province by the flag it sets. The texts shown
 * to the user follow the language global, where 1 is French.
 */
#include "shell/start_settings.h"

#include <charconv>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "framework/choices_not_saved.h"
#include "platform/path_text.h"
#include "platform/system_dirs.h"
#include "runtime/message_box.h"
#include "runtime/settings_file.h"
#include "dictionary/program_globals.h"

namespace brenvik::shell {

using dictionary::globals;
using dictionary::ProgramGlobals;
using dictionary::reset_globals;
namespace {

constexpr int kPayerZone = 2;
constexpr int kDataDirZone = 3;

std::string global_setting(std::string_view key, std::string_view default_value) {
  return runtime::get_ini("Global", key, default_value, kNorveIni);
}

std::int64_t global_number(std::string_view key, std::int64_t default_number) {
  return runtime::get_ini_number("Global", key, default_number, kNorveIni);
}

// Compares instead of casting: 256 gives 1 here, while a plain cast to a byte would give 0.
std::uint8_t as_flag(std::int64_t number) { return number != 0 ? 1 : 0; }

// A stored number beyond a LONG reads as 0, as one that is not a number does.
std::int32_t as_long(std::int64_t number) {
  // For example, 2147483648 is one above the range and gives 0 instead of wrapping to a negative
  // number.
  if (number < INT32_MIN || number > INT32_MAX) return 0;
  return static_cast<std::int32_t>(number);
}

// The two parts are joined without a separator, so start_dir() has to end in "/". With "/srv/app/"
// as the start directory, "data/" gives "/srv/app/data/", while "/data/" is returned as it is.
std::string resolved(const std::string& path) {
  if (!path.empty() && path.front() == '/') return path;
  return platform::start_dir() + path;
}

// Only out_of_range is swallowed; any other exception still reaches the caller.
void set_zone(runtime::Frame& frame, int zone, std::string text) {
  try {
    frame.set_status_text(zone, std::move(text));
  } catch (const std::out_of_range&) {
    // The frame has fewer zones: nothing to show there.
  }
}

}  // namespace

void InitDataPath() {
  ProgramGlobals& g = globals();
  const std::string start = platform::start_dir();
  g.start_dir.set(start);
  std::string path = runtime::get_ini("Initialization", kDataPathKey, start, kNorveIni);
  // An empty stored path means the working directory, that is the start
  // directory: the process never changes directory.
  if (path.empty()) path = start;
  // "/data" becomes "/data/" and "/data/" stays as it is, so the file names below can be appended
  // directly. ShowDataDirStatus counts on this last character too.
  if (path.back() != '/') path += '/';
  g.data_path.set(path);
  std::error_code error;
  // A failed write is reported but does not stop the start: the path is already in the globals and
  // the file names are still set below. The language global must be set before this call for the
  // message to come in French.
  if (!runtime::put_ini("Initialization", kDataPathKey, path, kNorveIni, error))
    framework::tell_choices_not_saved(nullptr, runtime::settings_file_path(kNorveIni), error, g.language.load() == 1);
  g.file_parent.set(path + "T4EP150.BQT");
  g.file_child.set(path + "T4EC150.BQT");
}

bool DataDirExists() {
  const std::string path = globals().data_path.get();
  // Without this test an empty path would resolve to the start directory itself and be reported as
  // existing.
  if (path.empty()) return false;
  std::error_code error;
  // The overload with an error code does not throw; a directory that cannot be examined counts as
  // not existing.
  return std::filesystem::is_directory(resolved(path), error);
}

void ShowDataDirStatus(runtime::Frame& frame) {
  const ProgramGlobals& g = globals();
  const bool french = g.language.load() == 1;
  std::string path = platform::path_text(g.data_path.get());
  // Removes the "/" that InitDataPath added. The test is needed because pop_back() on an empty
  // string is undefined.
  if (!path.empty()) path.pop_back();
  std::string text = (french ? "R\xE9pertoire = " : "Data Dir = ") + path;
  if (!DataDirExists()) text += french ? " (introuvable)" : " (not found)";
  set_zone(frame, kDataDirZone, std::move(text));
  set_zone(frame, kPayerZone, g.blank.get());
}

void DataDirMissingMessage(runtime::WindowSystem& system) {
  const bool french = globals().language.load() == 1;
  runtime::MessageBoxRequest request;
  request.icon = runtime::MessageIcon::exclamation;
  request.buttons = runtime::kButtonOk;
  request.default_button = runtime::kButtonOk;
  const std::string path = platform::path_text(globals().data_path.get());
  if (french) {
    request.title = "R\xE9pertoire introuvable";
    // The literal is split after \xE9 because a hex escape takes in every hex digit that follows,
    // and the "e" of "es" is one.
    request.text = "Le r\xE9pertoire des donn\xE9" "es\n" + path + "\nn'existe pas.";
  } else {
    request.title = "Data Directory Not Found";
    request.text = "The data directory\n" + path + "\ndoes not exist.";
  }
  runtime::message_box(system, request);
}

void LoadResellerBrand() { globals().reseller_brand = as_flag(global_number("Quil", 0)); }

void LoadDefaultRegion() {
  ProgramGlobals& g = globals();
  std::string province = global_setting("DefaultProv", "**");
  std::int32_t province_pdl = as_long(global_number("DefaultProvPDL", 183));
  g.default_country.set(global_setting("DefaultCountry", "CAN"));
  g.default_country_pdl = as_long(global_number("DefaultCountryPDL", 4));
  // A stored province skips this block and keeps its number. The Quebec branch must set 190
  // itself, since the default read above is 183, the number for BC.
  if (province == "**") {
    if (g.reseller_brand.load() != 0) {
      province = "QC";
      province_pdl = 190;
    } else {
      province = "BC";
    }
  }
  g.default_prov.set(province);
  g.default_prov_pdl = province_pdl;
}

void LoadPreviewOptions() {
  ProgramGlobals& g = globals();
  g.preview_forms = as_flag(global_number("PreviewFormsT4E", 1));
  g.preview_reports = as_flag(global_number("PreviewRprtsT4E", 1));
  g.green_bar_on_rpt = as_flag(global_number("GreenBar", 1));
}

// "2015" gives "&Import 2014 Data". from_chars accepts "2015x" and stops at the "x", so the end
// position is checked as well as the error. That text, like an empty one, counts as year 0 and
// gives "&Import -1 Data".
std::string PriorYearItemText(std::string_view tax_year) {
  std::int64_t year = 0;
  const char* end = tax_year.data() + tax_year.size();
  auto [at, error] = std::from_chars(tax_year.data(), end, year);
  if (error != std::errc() || at != end) year = 0;
  return "&Import " + std::to_string(year - 1) + " Data";
}

}  // namespace brenvik::shell
