// The text driver's interface routine for the development tools: an
// interface object over the driver's class object (file mask "*.txt;*.doc",
// file-type name "Text Files", the "ASCII Driver String Builder").

#include <array>

#include "drivers/base/dev_dialogs.h"
#include "drivers/base/driver_interface.h"
#include "drivers/base/option_builder_window.h"

namespace brenvik::text {
namespace {

class TextDriverClass final : public drivers::DriverClass {
 public:
  int builder_window(std::string& driver_string, bool) override {
    drivers::DevDialogs* dialogs = drivers::installed_dev_dialogs();
    runtime::WindowSystem* system = dialogs != nullptr ? dialogs->window_system() : nullptr;
    if (system == nullptr) return 0;
    std::uint32_t buffers = 0;
    std::array<char, 4> quick_scan{};
    std::uint8_t clip = 1;
    std::uint8_t ctrl_z = 1;
    std::array<char, 41> end_of_record{};
    std::int16_t tab = 8;
    drivers::OptionList list;
    list.add_unsigned("FILEBUFFERS", buffers, 0);
    list.add_cstring("QUICKSCAN", quick_scan, "");
    list.add_bool("CLIP", "ON", "OFF", clip, true);
    list.add_bool("CTRLZISEOF", "ON", "OFF", ctrl_z, true);
    list.add_cstring("ENDOFRECORD", end_of_record, "");
    list.add_short("TAB", tab, 8);
    return drivers::run_option_builder(*system, "ASCII Driver String Builder", list,
                                       {{"&Buffers:", "FILEBUFFERS"},
                                        {"&Quick Scan:", "QUICKSCAN", true},
                                        {"Clip &Strings", "CLIP"},
                                        {"Ctrl-&Z is End of File Marker", "CTRLZISEOF"},
                                        {"&End of Record Marker:", "ENDOFRECORD"},
                                        {"&TAB Conversion:", "TAB"}},
                                       driver_string);
  }
  std::string file_mask() const override { return "*.txt;*.doc"; }
  std::string file_type_name() const override { return "Text Files"; }
};

}  // namespace
}  // namespace brenvik::text

extern "C" __attribute__((visibility("default"))) brenvik::drivers::DriverInterface* ASC_DrvGetInterface() {
  return new brenvik::drivers::DriverInterface(*new brenvik::text::TextDriverClass);
}
