// The binary driver's interface routine for the development tools: an
// interface object over the driver's class object (the "DOS Driver String
// Builder"; the file mask "*.*" and file-type name "DOS Files" are ours).

#include "drivers/base/driver_interface.h"
#include "drivers/flatfile/flat_file_builder.h"

namespace brenvik::binary {
namespace {

// The core's options are all the driver has.
class BinaryDriverClass final : public drivers::DriverClass {
 public:
  int builder_window(std::string& driver_string, bool) override {
    flatfile::CoreBuilderOptions core;
    drivers::OptionList list;
    core.add_to(list);
    return flatfile::run_flat_file_builder("DOS Driver String Builder", list,
                                           flatfile::CoreBuilderOptions::rows_before({}), driver_string);
  }
  std::string file_mask() const override { return "*.*"; }
  std::string file_type_name() const override { return "DOS Files"; }
};

}  // namespace
}  // namespace brenvik::binary

extern "C" __attribute__((visibility("default"))) brenvik::drivers::DriverInterface* DOS_DrvGetInterface() {
  return new brenvik::drivers::DriverInterface(*new brenvik::binary::BinaryDriverClass);
}
