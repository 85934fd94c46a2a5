#pragma once
// What a saved file state needs from the driver that owns the file. Taking
// and restoring a state is shared code, but it has to read positions and
// BLOB values, and restoring works by re-issuing the file's own statements
// (OPEN, RESET, NEXT, SET, ...), which only the driver can carry out. Each
// driver implements this, normally by calling the runtime's file statements,
// which come back into its entry as ordinary operations.
//
// Every call answers the statement's error code, 0 on success. A call may
// change the file's control block or even replace it (an OPEN binds the file
// again), so the caller never keeps a control block across a call.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "drivers/base/driver_opcode.h"
#include "runtime/file_control_block.h"

namespace brenvik::drivers {

class StateReplay {
 public:
  virtual ~StateReplay() = default;

  virtual int open(runtime::FileControlBlock& file, std::uint32_t access_mode) = 0;
  virtual int close(runtime::FileControlBlock& file) = 0;
  virtual int stream(runtime::FileControlBlock& file) = 0;
  virtual int lock(runtime::FileControlBlock& file) = 0;
  virtual int watch(runtime::FileControlBlock& file) = 0;
  // HOLD; without seconds it waits for as long as it takes (HOLDfile).
  virtual int hold(runtime::FileControlBlock& file, std::optional<std::int32_t> seconds) = 0;
  // RESET in `key` (RESETkey), or in record order when key is null (RESETfile).
  virtual int reset(runtime::FileControlBlock& file, runtime::KeyDescriptor* key, std::string_view position) = 0;
  virtual int next(runtime::FileControlBlock& file) = 0;
  virtual int previous(runtime::FileControlBlock& file) = 0;
  // REGET in record order.
  virtual int reget(runtime::FileControlBlock& file, std::string_view position) = 0;
  // GET by record pointer.
  virtual int get_pointer(runtime::FileControlBlock& file, std::int32_t pointer) = 0;
  // POSITION in `key`, or in record order when key is null.
  virtual int position(runtime::FileControlBlock& file, runtime::KeyDescriptor* key, std::string& position) = 0;
  // One of the SET statements, SETfile to SETkeykeyptr. `key` is the key the
  // statement names (null for SETfile and SETfileptr); `pointer` is the
  // record pointer for the forms that take one.
  virtual int set(runtime::FileControlBlock& file, DriverOpcode opcode, runtime::KeyDescriptor* key,
                  runtime::ArgumentSlot pointer) = 0;
  // The whole value of a BLOB (memo number counted from 1).
  virtual int read_blob(runtime::FileControlBlock& file, std::uint32_t memo_number, std::string& bytes) = 0;
  // Gives a BLOB exactly this length and, when it is not empty, these bytes.
  virtual int write_blob(runtime::FileControlBlock& file, std::uint32_t memo_number, std::string_view bytes) = 0;
};

}  // namespace brenvik::drivers
