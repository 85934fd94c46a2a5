#pragma once
// The driver's own per-file state: the control block it attaches to the
// program's file control block, with one field block per entry of the field
// description, one key block per key and one memo block per MEMO or BLOB.
// They hold pointers, so they are native structs with the fields in the
// interface's order; texts the driver copies are owned std::strings.
//
// The blocks point at each other and at the program's descriptors, so a
// control block never moves: it is made and freed only by attach and detach
// (driver_binding.h), and its block vectors are sized once when it is bound.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "drivers/base/file_state.h"
#include "drivers/base/secret_text.h"
#include "drivers/base/state_rules.h"
#include "runtime/field_description.h"
#include "runtime/file_control_block.h"

namespace brenvik::drivers {

struct DrvFCB;
struct DrvFLD;

// A driver's own part of a block (the table driver's handles, its BLOB
// values, ...). The base library only owns it: it is destroyed when the block
// it belongs to is freed, before the block's texts.
class BlockExtension {
 public:
  virtual ~BlockExtension() = default;
};

// The file's trace object, made by the driver's trace layer; released first
// at detach.
class DriverTrace {
 public:
  virtual ~DriverTrace() = default;
};

// Attribute bits of the control block (+0x10), from the file attributes.
namespace fcb_attr {
inline constexpr std::uint8_t kEncrypt = 0x01;
inline constexpr std::uint8_t kCreate = 0x02;
inline constexpr std::uint8_t kReclaim = 0x04;
inline constexpr std::uint8_t kThread = 0x08;
inline constexpr std::uint8_t kOem = 0x10;
inline constexpr std::uint8_t kReserved40 = 0x20;  // file attribute 0x40
}  // namespace fcb_attr

// Names fixed by property (+0x49).
namespace fixed_name {
inline constexpr std::uint32_t kFileName = 0x01;
inline constexpr std::uint32_t kOwner = 0x02;
inline constexpr std::uint32_t kDriverString = 0x04;
}  // namespace fixed_name

// Key block attributes (+0x14); kDynamicIndex is key_attr::kDynamicIndex.
namespace kcb_attr {
inline constexpr std::uint8_t kDup = 0x01;
inline constexpr std::uint8_t kOpt = 0x02;
inline constexpr std::uint8_t kNoCase = 0x04;
inline constexpr std::uint8_t kReserved08 = 0x08;
inline constexpr std::uint8_t kPrimary = 0x10;
inline constexpr std::uint8_t kIndex = 0x20;
inline constexpr std::uint8_t kDynamicIndex = key_attr::kDynamicIndex;
}  // namespace kcb_attr

struct DrvFLD {
  runtime::TypeCode type = runtime::TypeCode::End;
  std::uint32_t offset = 0;     // in the record
  std::string name;             // the external name when there is one, else the label
  std::string label;
  std::string external_name;    // empty when none
  std::uint32_t group_entries = 0;  // GROUP: entries inside it, all levels
  std::uint32_t elements = 1;       // product of the dimensions
  std::uint32_t total_size = 0;     // element size times elements
  std::uint32_t over = 0;           // 1: lies over earlier bytes, or inside a group that does
  std::uint32_t over_partner = 0;   // OVER field: entry number (from 1) of the earlier entry at its offset
  std::uint32_t number = 0;         // field number counted from 0
  std::uint8_t no_external_name = 0;
  // In the original image places and bytes per element share their bytes
  // with the element length; here each has its own member.
  std::uint8_t places = 0;           // DECIMAL
  std::uint8_t element_bytes = 0;    // DECIMAL: bytes per element
  std::uint32_t element_length = 0;  // STRING, CSTRING, PSTRING
  std::string picture;               // STRING, CSTRING, PSTRING
};

struct KeyComponent {
  DrvFLD* field = nullptr;
  std::uint32_t descending = 0;  // 1 for a descending component
};

struct DrvKCB {
  DrvFCB* owner = nullptr;  // set once the block is bound
  std::string external_name;
  std::string label;
  std::vector<KeyComponent> components;  // the vector carries the component count
  std::uint8_t attributes = 0;           // kcb_attr
  std::uint32_t state = 0;               // key_state
  std::uint32_t number = 0;              // key number counted from 0
  runtime::KeyDescriptor* descriptor = nullptr;
  std::unique_ptr<BlockExtension> extension;

  KeyStateView state_view() { return {owner, attributes, state}; }
};

struct DrvMCB {
  std::string external_name;
  std::string label;
  // The value buffer the driver made for the program's descriptor, which
  // points at it while the block is bound.
  std::unique_ptr<char[]> value;
  std::uint32_t size = 0;
  std::uint32_t flags = 0;  // runtime::kMemoBinary, runtime::kMemoBlob
  DrvFCB* owner = nullptr;
  runtime::MemoDescriptor* descriptor = nullptr;
  std::unique_ptr<BlockExtension> extension;
};

// What binding refuses. Each driver gives its own; the defaults are the
// table driver's.
struct BindingLimits {
  std::uint32_t record_size = 15000;  // a field alone, and the record's total
  std::uint32_t string_length = 15000;  // STRING; a CSTRING's length less one
  std::uint32_t keys = 240;
  std::uint32_t memos = 255;
  std::uint32_t memo_size = 64000;
  std::uint32_t key_size = 7526;  // total size of a key's components
};

// Registration of a bound file with the runtime's transactions (LOGOUT,
// COMMIT, ROLLBACK, and the open mode that STATUS answers).
class FileActivation {
 public:
  virtual ~FileActivation() = default;
  // The file takes part in LOGOUT, COMMIT and ROLLBACK.
  virtual void activate(runtime::FileControlBlock& file, std::uint32_t mode) = 0;
  virtual void deactivate(runtime::FileControlBlock& file) = 0;
};

// What a driver tells the base library about itself. Control blocks keep a
// pointer to it, so it must outlive every block attached with it (a driver's
// profile is static data).
struct DriverProfile {
  std::string_view name;  // "BRISQUET"
  // The driver's registration record, kept in the control block (+0x6E);
  // only its identity is used here.
  const void* registration = nullptr;
  BindingLimits limits;
  FileActivation* activation = nullptr;  // none: files are not registered
  // The driver's own parts of the blocks; an empty function makes none.
  std::function<std::unique_ptr<BlockExtension>(DrvFCB&)> make_file_extension;
  std::function<std::unique_ptr<BlockExtension>(DrvKCB&)> make_key_extension;
  std::function<std::unique_ptr<BlockExtension>(DrvMCB&)> make_memo_extension;
  std::function<std::unique_ptr<DriverTrace>(DrvFCB&)> make_trace;
};

struct DrvFCB {
  DrvFCB() = default;
  DrvFCB(const DrvFCB&) = delete;
  DrvFCB& operator=(const DrvFCB&) = delete;

  std::optional<std::string> file_name;   // reloaded from the file control block
  std::optional<std::string> table_name;  // when a table inside the file was picked
  SecretText owner;                       // password; readable only by the cipher
  std::optional<std::string> driver_string;
  std::uint8_t attributes = 0;  // fcb_attr
  std::uint8_t* record = nullptr;
  std::uint32_t record_length = 0;
  std::vector<DrvMCB> memos;
  std::vector<DrvKCB> keys;
  std::vector<DrvFLD> fields;
  std::uint32_t access_mode = 0;  // of the last OPEN or SHARE
  std::int32_t last_sequential_op = 0;
  std::int32_t last_sequential_result = 0;
  std::int32_t last_record_op = 0;  // 0 after CLOSE
  std::uint32_t touched = 0;        // touched bits
  std::uint32_t state = 0;          // file_state bits
  std::uint32_t fixed_names = 0;    // fixed_name bits
  std::int32_t last_result = 0;     // 0 for a skipped operation
  std::unique_ptr<DriverTrace> trace;
  std::uint8_t destroy_on_next_call = 0;
  std::int32_t pending_build_op = 0;  // a BUILD waiting for its event
  DrvKCB* pending_build_key = nullptr;
  std::optional<std::string> pending_build_text;         // filter, or BUILDdyn's component list
  std::optional<std::string> pending_build_second_text;  // BUILDdynfilter's component list
  std::uint16_t build_progress_interval = 0;  // 101 minus the progress step
  std::uint16_t build_progress = 0;           // percent, while a BUILD runs
  std::string reserved_text;                  // always empty
  const DriverProfile* profile = nullptr;     // the driver's registration and limits
  runtime::FileControlBlock* file = nullptr;  // the block this one is attached to
  DrvKCB* order_key = nullptr;                // of the current SET or RESET; null: record order
  std::string last_read_position;             // of NEXT or PREVIOUS
  std::string resume_position;                // after RESTORESTATE
  std::string reset_position;                 // copy of the last RESET position
  std::int32_t hold_timeout = 0;              // seconds; -1 waits without limit
  // Identity of the last SETfilekey's descriptor: compared, never followed.
  const runtime::KeyDescriptor* last_set_key = nullptr;
  runtime::ArgumentSlot last_set_record_pointer = 0;  // a number, never an address
  std::uint8_t reserved = 0;
  DrvKCB* duplicate_key = nullptr;  // whose duplicate failed the last ADD or PUT with 40
  std::unique_ptr<BlockExtension> extension;

  StateView state_view() { return {state, touched, this}; }
};

// The control block attached to `file`, or null. The file block's pointer is
// followed only when it names a live control block attached to this very
// file block, so a stale or stray pointer there is never dereferenced.
DrvFCB* attached_block(const runtime::FileControlBlock& file);

// The key block of a key descriptor handed in by an operation, or null when
// it is not one of the file's own bound keys. The descriptor is matched by
// identity against the blocks; it is not dereferenced.
DrvKCB* key_block_for(DrvFCB& block, const void* descriptor);

// The memo block of a MEMO/BLOB number (from 1), or null outside the file's memos.
DrvMCB* memo_block_for(DrvFCB& block, std::uint32_t number);

// The driver's part of a block as its own type; null when there is none or
// it is of another type.
template <class T>
T* extension_as(const std::unique_ptr<BlockExtension>& extension) {
  return dynamic_cast<T*>(extension.get());
}

}  // namespace brenvik::drivers
