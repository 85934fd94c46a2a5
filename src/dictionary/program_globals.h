#pragma once
// The program's globals, one copy for the process, shared by every thread:
// byte and long globals are atomics, strings are LockedStrings. Each is
// written by the procedure that owns it. Text globals hold Windows-1252
// bytes; blank-padded ones are kept without their padding.

#include <atomic>
#include <cstdint>

#include "dictionary/locked_string.h"

namespace brenvik::dictionary {

struct ProgramGlobals {
  std::atomic<std::uint8_t> language{0};        // 0 English, 1 French
  std::atomic<std::uint8_t> reseller_brand{0};  // [Global] "Quil"
  std::atomic<std::uint8_t> start_mode{0};      // 1 by name / individuals, 2 by identifier / payers
  std::atomic<std::int32_t> current_payer{0};
  LockedString current_payer_name;
  std::atomic<std::int32_t> user{0};
  LockedString data_path;  // ends in "/"
  LockedString start_dir;  // ends in "/"
  LockedString file_parent;
  LockedString file_child;
  LockedString file_parent_to;
  LockedString file_child_to;
  LockedString prior_year_path;
  LockedString prior_payer_file{"T4EP140.BQT"};
  LockedString prior_employee_file{"T4EC130.BQT"};
  LockedString lookup_file_name{"English.BQT"};
  LockedString current_tax_year{"2015"};
  LockedString xml_file_name_short{"T4E-2005-12345678-001.xml"};
  LockedString xml_file_name;
  LockedString rct_data_file_name;
  LockedString default_prov{"BC"};
  std::atomic<std::int32_t> default_prov_pdl{0};
  LockedString default_country;
  std::atomic<std::int32_t> default_country_pdl{0};
  std::atomic<std::uint8_t> preview_forms{1};
  std::atomic<std::uint8_t> preview_reports{1};
  std::atomic<std::uint8_t> green_bar_on_rpt{1};
  std::atomic<std::uint8_t> preview_cancelled{0};
  std::atomic<std::int32_t> lookup_topic{0};
  std::atomic<std::int32_t> lookup_flags{0};
  LockedString blank{" "};
  LockedString work_text;
  // The help file named for the runtime's own help key.
  LockedString help_file;

  // Lookup topics, fixed.
  static constexpr std::int32_t kPdlCountry = 1;
  static constexpr std::int32_t kPdlProvinces = 2;
  static constexpr std::int32_t kPdlStates = 3;
  static constexpr std::int32_t kPdlProvState = 4;
  static constexpr std::int32_t kPdlTopic7 = 7;
};

ProgramGlobals& globals();

// Every global back to its value at load, as a fresh process has them.
void reset_globals();

}  // namespace brenvik::dictionary
