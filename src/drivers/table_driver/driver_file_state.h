#pragma once
// The table driver's own per-file state: what the entry and the handlers
// keep besides the table layer's state (which owns the control block's
// extension slot). Kept beside the block, keyed by its identity: made on
// first use, made afresh whenever the entry attaches a new block (so a block
// at a reused address never inherits another's state), and dropped when the
// entry detaches the block. Reached only inside the operation section.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "drivers/base/driver_control_block.h"
#include "drivers/table_driver/options/table_driver_option.h"

namespace brenvik::table_driver {

struct DriverFileState {
  // The engine status of the fault that damaged the file; 0 while sound.
  // While set, only CLOSE, NAME, REMOVE and SET_PROPERTY reach a handler.
  int damage = 0;
  // INVIEW was sent without STREAM: ENDVIEW flushes.
  bool in_view = false;
  // The options of the driver string and SEND (FULLBUILD, cipher, ...).
  drivers::TableOptionState options;
  // The last NEXT or PREVIOUS left its position text to be built: the entry
  // builds it before the block's next operation of another kind, from what
  // that read left (which only an operation on the block changes), so a run
  // of reads builds none it never needs.
  bool read_position_pending = false;
};

// The block's state, made when missing.
DriverFileState& driver_state(const drivers::DrvFCB& block);
// A fresh state for a block the entry has just attached.
DriverFileState& renew_driver_state(const drivers::DrvFCB& block);
// Drops the state of a block that is being detached.
void forget_driver_state(const drivers::DrvFCB* block);

}  // namespace brenvik::table_driver
