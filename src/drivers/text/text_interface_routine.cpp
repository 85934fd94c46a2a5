// The text driver's interface routine for the development tools: an
// interface object over the driver's class object (file mask "*.txt;*.doc",
// file-type name "Text Files", the "ASCII Driver String Builder").

#include <array>

#include "drivers/base/driver_interface.h"
#include "drivers/flatfile/flat_file_builder.h"

namespace brenvik::text {
namespace {

class TextDriverClass final : public drivers::DriverClass {
 public:
  // The option names given to the list are the ones text_option matches in a driver string, and
  // each row label is tied to its option by that name, so a rename has to be made in all three
  // places.
  int builder_window(std::string& driver_string, bool) override {
    flatfile::CoreBuilderOptions core;
    std::uint8_t clip = 1;
    std::uint8_t ctrl_z = 1;
    // Takes the "n,c1,...,cn" form that set_end_of_record parses, such as "2,13,10" for CR LF.
    std::array<char, 41> end_of_record{};
    std::int16_t tab = 8;
    drivers::OptionList list;
    core.add_to(list);
    list.add_bool("CLIP", "ON", "OFF", clip, true);
    list.add_bool("CTRLZISEOF", "ON", "OFF", ctrl_z, true);
    list.add_cstring("ENDOFRECORD", end_of_record, "");
    // With 8, a TAB met at column 3 becomes 8 - 3 = 5 blanks.
    list.add_short("TAB", tab, 8);
    return flatfile::run_flat_file_builder("ASCII Driver String Builder", list,
                                           flatfile::CoreBuilderOptions::rows_before({
                                               {"Clip &Strings", "CLIP"},
                                               {"Ctrl-&Z is End of File Marker", "CTRLZISEOF"},
                                               {"&End of Record Marker:", "ENDOFRECORD"},
                                               {"&TAB Conversion:", "TAB"},
                                           }),
                                           driver_string);
  }
  std::string file_mask() const override { return "*.txt;*.doc"; }
  std::string file_type_name() const override { return "Text Files"; }
};

}  // namespace
}  // namespace brenvik::text

// C linkage keeps the exported name unmangled, so it can be looked up as written. Each call
// allocates a new interface and class object, and nothing here frees them.
extern "C" __attribute__((visibility("default"))) brenvik::drivers::DriverInterface* ASC_DrvGetInterface() {
  return new brenvik::drivers::DriverInterface(*new brenvik::text::TextDriverClass);
}
