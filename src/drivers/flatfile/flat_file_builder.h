#pragma once
// The driver-string builder window of a flat-file driver: the core's own
// options (FILEBUFFERS, QUICKSCAN) in its first rows, then the driver's, in
// the development tools' window system.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "drivers/base/option_builder_window.h"
#include "drivers/base/option_list.h"

namespace brenvik::flatfile {

// The core's options as the window edits them; the list refers to these
// variables, so they outlive the window.
struct CoreBuilderOptions {
  std::uint32_t buffers = 0;
  std::array<char, 4> quick_scan{};

  void add_to(drivers::OptionList& list);
  // Their rows, before `own`.
  static std::vector<drivers::BuilderRow> rows_before(std::vector<drivers::BuilderRow> own);
};

// 1 for OK, 0 for Cancel, as run_option_builder answers; 0 with the string
// as it was when no window system is installed.
int run_flat_file_builder(const std::string& title, drivers::OptionList& list,
                          const std::vector<drivers::BuilderRow>& rows, std::string& driver_string);

}  // namespace brenvik::flatfile
