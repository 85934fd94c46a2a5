/*
 * Offers the core's options as list entries and as window rows, then runs the builder over both;
 * the option names in the rows repeat those given to the list, so change them together.
 */
#include "drivers/flatfile/flat_file_builder.h"

#include "drivers/base/dev_dialogs.h"

namespace brenvik::flatfile {

void CoreBuilderOptions::add_to(drivers::OptionList& list) {
  list.add_unsigned("FILEBUFFERS", buffers, 0);
  // Four bytes hold three characters and the closing zero, just enough for "off".
  list.add_cstring("QUICKSCAN", quick_scan, "");
}

std::vector<drivers::BuilderRow> CoreBuilderOptions::rows_before(std::vector<drivers::BuilderRow> own) {
  std::vector<drivers::BuilderRow> rows{{"&Buffers:", "FILEBUFFERS"}, {"&Quick Scan:", "QUICKSCAN", true}};
  rows.insert(rows.end(), own.begin(), own.end());
  return rows;
}

int run_flat_file_builder(const std::string& title, drivers::OptionList& list,
                          const std::vector<drivers::BuilderRow>& rows, std::string& driver_string) {
  drivers::DevDialogs* dialogs = drivers::installed_dev_dialogs();
  runtime::WindowSystem* system = dialogs != nullptr ? dialogs->window_system() : nullptr;
  if (system == nullptr) return 0;
  return drivers::run_option_builder(*system, title, list, rows, driver_string);
}

}  // namespace brenvik::flatfile
