// The table driver's interface routine for the development tools: a new
// interface object over the driver's class object (file mask "*.bqt",
// file-type name "Brisquet Files"). Exported beside the registration record,
// whose 4-byte slot cannot hold the routine's address.

#include "drivers/base/driver_interface.h"

namespace brenvik::table_driver {
namespace {

class TableDriverClass final : public drivers::DriverClass {
 public:
  // The builder window is not built yet: it answers Cancel and leaves the
  // driver string as it was.
  int builder_window(std::string&, bool) override { return 0; }
  std::string file_mask() const override { return "*.bqt"; }
  std::string file_type_name() const override { return "Brisquet Files"; }
};

}  // namespace
}  // namespace brenvik::table_driver

extern "C" __attribute__((visibility("default"))) brenvik::drivers::DriverInterface* BQT_DrvGetInterface() {
  return new brenvik::drivers::DriverInterface(*new brenvik::table_driver::TableDriverClass);
}
