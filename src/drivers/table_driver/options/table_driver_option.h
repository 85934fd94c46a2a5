#pragma once
// The table driver's options: what a switch of a file's driver string or the
// text of a SEND sets or asks on one file.
//
// Names are compared without regard to case, and so are the words the values
// are compared with ("ON", "OFF", "TRUE"). A switch without a value asks for
// the option; its answer is the SEND result. Unknown names (QUICKSCAN,
// Recover, ...) are accepted, change nothing and answer nothing.
//
// A value the option cannot take (a number that is not a plain decimal in
// 0..4294967295, a PNMQ queue id the registry does not hold) changes nothing
// and is reported as kTableOptionBadValue; the other options still apply.
//
// PageCacheBytes is the most memory the clean pages of the file's page cache
// may take (64 MiB unless set), taken at the next open; it changes speed and
// memory only, never what is read.
//
// FLAGS, PNM and PNMQ reach into the table itself, which the storage engine
// owns: they go through hooks that the engine fills, and do nothing while a
// hook is missing. FLAGS and PNM do nothing while the file is not open.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "drivers/base/driver_control_block.h"
#include "drivers/base/switch_parser.h"
#include "drivers/table/cipher/cipher_options.h"
#include "drivers/table_driver/options/table_driver_option_queues.h"
#include "drivers/table_driver/options/table_driver_option_tcf.h"

namespace brenvik::drivers {

// The error of a value an option refuses: the runtime's answer to a bad
// argument.
inline constexpr int kTableOptionBadValue = 78;

// The cipher settings of a file. The password is the file's owner text,
// which stays in the control block (DrvFCB::owner) where only the cipher can
// read it; it is not copied here.
using CipherSettings = table::CipherOptions;

// What the storage engine offers the options; each may be empty.
struct TableOptionHooks {
  // FLAGS: the table's free 32-bit value.
  std::function<std::uint32_t()> read_flags;
  std::function<void(std::uint32_t)> write_flags;
  // PNM: the first table name of the file at or after `from`; none when
  // there is none.
  std::function<std::optional<std::string>(std::string_view from)> first_table_name_from;
  // PNMQ: adds every table name of the file to the queue, opening the file
  // read-only when it is not open.
  std::function<void(TableNameQueue&)> list_table_names;
};

// The option state of one file, kept with its control block.
struct TableOptionState {
  bool full_build = false;     // the next BUILD of all keys rebuilds from scratch
  bool decimal_check = true;   // DECIMAL sizes are compared with the stored definition
  std::uint32_t page_cache_bytes = std::uint32_t{64} << 20;  // the clean pages' memory budget
  std::optional<CipherSettings> cipher;  // made with its defaults on first use
  TableOptionHooks hooks;
};

// Where the process-wide parts of the options live; tests give their own.
struct TableOptionServices {
  TransactionControlFileName* tcf = &TransactionControlFileName::process();
  TableNameQueueRegistry* queues = &TableNameQueueRegistry::process();
};

// The option handler of the table driver for one file. handler() is the
// switch handler to give the switch parser; error() is the first refusal of
// the switches it was called with (0 when none).
class TableDriverOption {
 public:
  TableDriverOption(const DrvFCB& block, TableOptionState& options, TableOptionServices services = {});

  void operator()(std::string_view name, std::optional<std::string_view> value, std::string* answer);

  // Calls this object (which must outlive the handler).
  SwitchHandler handler();
  int error() const { return error_; }

 private:
  bool is_open() const;
  CipherSettings& cipher();
  void refuse();
  void set_number(std::uint32_t& target, std::string_view value);

  const DrvFCB& block_;
  TableOptionState& options_;
  TableOptionServices services_;
  int error_ = 0;
};

struct TableSendAnswer {
  std::string text;  // the SEND result, empty when the option answers nothing
  int error = 0;     // kTableOptionBadValue, or 0
};

// SEND: the text as one switch.
TableSendAnswer table_send_switch(const DrvFCB& block, TableOptionState& options, std::string_view text,
                                  TableOptionServices services = {});

// Applies every switch of a driver string; answers the first refusal or 0.
int apply_table_driver_string(const DrvFCB& block, TableOptionState& options, std::string_view driver_string,
                              TableOptionServices services = {});

}  // namespace brenvik::drivers
