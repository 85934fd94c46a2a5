// The table driver's interface routine for the development tools: a new
// interface object over the driver's class object (file mask "*.bqt",
// file-type name "Brisquet Files"). Exported beside the registration record,
// whose 4-byte slot cannot hold the routine's address.

#include "drivers/base/dev_dialogs.h"
#include "drivers/base/driver_interface.h"
#include "drivers/table_driver/builder_window.h"

namespace brenvik::table_driver {
namespace {

class TableDriverClass final : public drivers::DriverClass {
 public:
  // Shown on the window model of the tool's dialogs; a tool that shows no
  // windows gets Cancel, the driver string as it was.
  int builder_window(std::string& driver_string, bool hide_non_encryption) override {
    drivers::DevDialogs* dialogs = drivers::installed_dev_dialogs();
    runtime::WindowSystem* system = dialogs != nullptr ? dialogs->window_system() : nullptr;
    return system != nullptr ? run_builder_window(*system, driver_string, hide_non_encryption) : 0;
  }
  std::string file_mask() const override { return "*.bqt"; }
  std::string file_type_name() const override { return "Brisquet Files"; }
};

}  // namespace
}  // namespace brenvik::table_driver

extern "C" __attribute__((visibility("default"))) brenvik::drivers::DriverInterface* BQT_DrvGetInterface() {
  return new brenvik::drivers::DriverInterface(*new brenvik::table_driver::TableDriverClass);
}
