#pragma once
// The table engine's own part of the driver's control blocks: per table
// (TableState, in DrvFCB::extension), per key (KeyState, in
// DrvKCB::extension) and per MEMO or BLOB (MemoState, in DrvMCB::extension).
//
// A state works on one TableFile through a BTree of its own; the cursors it
// keeps refer to that tree, so attach_file makes tree and cursors together
// and detach_file releases the cursors before the tree goes. A file that is
// closed must first be detached from every state on it.
//
// Fields the driver's control block already has are not repeated here: the
// current key order is DrvFCB::order_key, the key that caused a duplicate is
// DrvFCB::duplicate_key.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "drivers/base/driver_control_block.h"
#include "drivers/table/cipher/cipher_failure.h"
#include "drivers/table/journal/table_file.h"
#include "drivers/table/store/btree.h"
#include "drivers/table/store/entry_cursor.h"
#include "drivers/table/store/page_entry.h"
#include "runtime/collating_sequence.h"

namespace brenvik::table {

// TableState::flags.
namespace table_flag {
inline constexpr std::uint8_t kOpen = 0x01;
inline constexpr std::uint8_t kHoldRequested = 0x02;  // for the next read
inline constexpr std::uint8_t kHeld = 0x04;           // the current record is locked by this table
inline constexpr std::uint8_t kWatchRequested = 0x08;  // for the next read
inline constexpr std::uint8_t kWatched = 0x10;         // saved_image is the watched image
inline constexpr std::uint8_t kNoMemoRequested = 0x20; // for the next read
inline constexpr std::uint8_t kMemosUnread = 0x40;     // the current record's memos were not read
inline constexpr std::uint8_t kReadRequests = kHoldRequested | kWatchRequested | kNoMemoRequested;
}  // namespace table_flag

// TableState::position_mode: how the next NEXT or PREVIOUS finds its record.
namespace position_mode {
inline constexpr std::uint8_t kRecordOrder = 0;   // after the position's record number
inline constexpr std::uint8_t kKeyOrder = 1;      // after the position entry in the current key
inline constexpr std::uint8_t kFileStart = 2;     // SETfile
inline constexpr std::uint8_t kFilePointer = 3;   // SETfileptr, RESETfile
inline constexpr std::uint8_t kFileKey = 4;       // SETfilekey
inline constexpr std::uint8_t kKeyStart = 5;      // SETkey
inline constexpr std::uint8_t kKeyKeyPointer = 6; // SETkeykeyptr, RESETkey
inline constexpr std::uint8_t kKeyKey = 7;        // SETkeykey
inline constexpr std::uint8_t kKeyPointer = 8;    // SETkeyptr
inline constexpr std::uint8_t kLast = 8;
}  // namespace position_mode

// The largest BLOB value a table holds.
inline constexpr std::size_t kMaxBlobSize = 0x28000000;

struct TableState final : drivers::BlockExtension {
  TableState() : collation(runtime::default_collating_sequence()) {}
  ~TableState() override;
  TableState(const TableState&) = delete;
  TableState& operator=(const TableState&) = delete;

  // Works on `file` as table number `table`: a fresh tree, the records'
  // count cursor set on the table's count entry (index 243), the add cursor
  // released. Detaches from a previous file first.
  void attach_file(TableFile& file, std::uint32_t table);
  // Releases the cursors and forgets the file and the tree.
  void detach_file();
  bool attached() const noexcept { return file != nullptr; }
  // The tree over `file`; std::logic_error when not attached.
  BTree& tree() const;

  std::uint32_t table = 0;  // the table number (keys hold it big-endian)
  TableFile* file = nullptr;
  Bytes saved_image;    // the record as last read or written (ANSI)
  Bytes second_buffer;  // the stored record during PUT (ANSI)
  std::uint32_t current_record = 0;  // 0: no current record
  std::uint8_t position_mode = position_mode::kFileStart;
  // Shaped like a key entry of DrvFCB::order_key (make_key_entry), or like a
  // record entry's key in record order; its last four bytes are the record
  // number of the position.
  PageEntry position;
  std::uint8_t flags = 0;  // table_flag
  std::uint32_t held_record = 0;   // the record whose lock kHeld stands for
  std::int32_t hold_timeout = -1;  // seconds; -1 waits without limit
  std::int64_t hold_start = 0;     // hundredths of a second, see hold_clock()
  std::unique_ptr<EntryCursor> count_cursor;  // on the records' count entry
  std::unique_ptr<EntryCursor> add_cursor;    // left on the last added record
  // Left where the last NEXT or PREVIOUS in record order (or in a key whose
  // entries share the table's tree) found its entry, so that the next step
  // moves within that leaf instead of searching from the root. Only a hint:
  // it is used when it stands on the very key the position names.
  std::unique_ptr<EntryCursor> walk_cursor;
  std::uint32_t deferred_operations = 0;  // since the last commit under STREAM or BUILD
  runtime::CollationImage collation;  // the table's stored collating sequence
  bool oem = false;                   // the table stores text in the OEM code page
  std::uint8_t decimal_check = 0;
  // An engine fault inside a change left this table's file abandoned; the
  // driver refuses further work on the block until it is opened again.
  bool damaged = false;
  // Why the last open's cipher could not be made (the file error the
  // driver posts with its answer); cleared by the next open.
  std::optional<CipherFailure> cipher_failure;

 private:
  std::unique_ptr<BTree> tree_;
};

struct KeyState final : drivers::BlockExtension {
  KeyState() = default;
  ~KeyState() override;
  KeyState(const KeyState&) = delete;
  KeyState& operator=(const KeyState&) = delete;

  // The key's entries live in `file` (the table's own, or a dynamic index's
  // temporary file); the count cursor is set on the key's count entry.
  void attach_file(TableFile& file, std::uint32_t table, std::uint8_t key_number);
  void detach_file();
  bool attached() const noexcept { return file != nullptr; }
  BTree& tree() const;  // std::logic_error when not attached

  TableFile* file = nullptr;
  std::unique_ptr<EntryCursor> count_cursor;
  std::unique_ptr<EntryCursor> walk_cursor;  // as TableState's, in this key's tree
  std::uint8_t key_number = 0;  // the key-number byte of its entries

 private:
  std::unique_ptr<BTree> tree_;
};

struct MemoState final : drivers::BlockExtension {
  MemoState() = default;
  ~MemoState() override;
  MemoState(const MemoState&) = delete;
  MemoState& operator=(const MemoState&) = delete;

  std::unique_ptr<EntryCursor> write_cursor;  // appends a new record's chunks
  Bytes blob;                   // a BLOB's value; its size is the BLOB's length
  std::uint8_t changed = 0;     // set by the BLOB operations, cleared after an operation
  std::optional<Bytes> watched; // a text memo's watched copy (declared size)
};

// The engine's state of a block; null when the block has none (it was bound
// by another driver's profile).
TableState* table_state(drivers::DrvFCB& block);
const TableState* table_state(const drivers::DrvFCB& block);
KeyState* key_state(drivers::DrvKCB& key);
const KeyState* key_state(const drivers::DrvKCB& key);
MemoState* memo_state(drivers::DrvMCB& memo);

// Sets the profile's makers so that binding gives every block its state.
void install_table_extensions(drivers::DriverProfile& profile);

// The key-number byte of a key's entries: its KeyState's, else its number.
std::uint8_t stored_key_number(const drivers::DrvKCB& key);

// After an engine fault inside a changing operation on `file`: its changes
// since the last commit are abandoned, so nothing half done can be
// committed later, and every table state attached to it is marked damaged.
void abandon_after_fault(TableFile& file);
// How many table states are attached to `file` (for tests and the checker).
std::size_t states_on(const TableFile& file);

}  // namespace brenvik::table
