// The binary driver's interface routine for the development tools: an
// interface object over the driver's class object (the "DOS Driver String
// Builder"; the file mask "*.*" and file-type name "DOS Files" are ours).

#include <array>

#include "drivers/base/dev_dialogs.h"
#include "drivers/base/driver_interface.h"
#include "drivers/base/option_builder_window.h"

namespace brenvik::binary {
namespace {

class BinaryDriverClass final : public drivers::DriverClass {
 public:
  int builder_window(std::string& driver_string, bool) override {
    drivers::DevDialogs* dialogs = drivers::installed_dev_dialogs();
    runtime::WindowSystem* system = dialogs != nullptr ? dialogs->window_system() : nullptr;
    if (system == nullptr) return 0;
    std::uint32_t buffers = 0;
    std::array<char, 4> quick_scan{};
    drivers::OptionList list;
    list.add_unsigned("FILEBUFFERS", buffers, 0);
    list.add_cstring("QUICKSCAN", quick_scan, "");
    return drivers::run_option_builder(*system, "DOS Driver String Builder", list,
                                       {{"&Buffers:", "FILEBUFFERS"}, {"&Quick Scan:", "QUICKSCAN", true}},
                                       driver_string);
  }
  std::string file_mask() const override { return "*.*"; }
  std::string file_type_name() const override { return "DOS Files"; }
};

}  // namespace
}  // namespace brenvik::binary

extern "C" __attribute__((visibility("default"))) brenvik::drivers::DriverInterface* DOS_DrvGetInterface() {
  return new brenvik::drivers::DriverInterface(*new brenvik::binary::BinaryDriverClass);
}
