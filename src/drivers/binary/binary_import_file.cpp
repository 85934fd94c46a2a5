#include "drivers/binary/binary_import_file.h"

#include "drivers/base/dev_dialogs.h"
#include "drivers/base/file_state.h"
#include "runtime/error_codes.h"

namespace brenvik::binary {

int refuse_import_file(Operation& op) {
  if ((op.block->state & drivers::file_state::kOpen) == 0)
    drivers::drv_warning("File Import", "File Driver does not support File Import");
  return runtime::kFileNotOpen;
}

}  // namespace brenvik::binary
