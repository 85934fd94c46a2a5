#pragma once
// Opening one table of a table file for a driver control block, creating a
// table (replacing one of the same name), dropping a table, and closing it
// again. The driver's handlers choose the mode and the drop flag:
//   OPEN, SHARE   the statement's mode, no drop
//   CREATE        kCreateTableMode, drop
//   REMOVE        remove_table (kDropTableMode, drop)
//   BUILD         kBuildOpenMode when the table is not open
//
// Every step that changes the file runs out of read state. An engine fault
// inside a creating or dropping open abandons the file's changes since its
// last commit before it goes on up, so nothing half done is ever committed;
// whatever the outcome, a failed open leaves nothing open.

#include "drivers/base/driver_control_block.h"
#include "drivers/table/records/table_state.h"
#include "drivers/table_driver/options/table_driver_option.h"

namespace brenvik::table {

inline constexpr int kCreateTableFlag = 0x100;  // in the mode: the table is created
// With kCreateTableFlag: a table that already exists is opened as it stands
// instead of replaced. The look and the create happen under the file's writer
// lock, so two openers that both found the table missing end with one table
// holding what either added.
inline constexpr int kKeepExistingFlag = 0x400;
inline constexpr int kCreateTableMode = 0x142;  // create, deny none, read/write
inline constexpr int kDropTableMode = 0x42;
inline constexpr int kBuildOpenMode = 0x22;     // read/write, deny write

// Opens (or with kCreateTableFlag creates) the table the block's file name
// names. Answers 0; the name check's error; the file open's error; 2 when
// the file stores no table of that name; the definition check's error (a
// declaration that differs, 101 for a newer definition); 52 when the block
// already has a table open. The driver string's options are applied to
// `options` first (a value they refuse changes nothing and does not stop the
// open). On success the block's file name becomes the table's full name,
// which is also noted as this thread's last opened table file. The stored
// collation replaces the block's OEM attribute.
//
// With `drop` the table's name entry and collation entry are deleted (after
// the definition check, so a refused open changes nothing).
// A file's owner with a cipher that cannot be made answers its error (90 or
// 5202; the state's cipher_failure says why); a wrong owner answers 36.
int open_table(drivers::DrvFCB& block, int mode, bool drop, drivers::TableOptionState& options);

// The block's owner as the engine's open takes it: its password and, when
// any cipher setting was given, the derived-key cipher's settings. The view
// lives as long as the block's owner text.
FileKey file_key_of(const drivers::DrvFCB& block, const drivers::TableOptionState& options);

// Closes the table: the file is committed and cut back to its end of data,
// unless an engine fault damaged the table (then nothing is committed), and
// released. Answers the commit's or release's error. Nothing when not open.
int close_table(drivers::DrvFCB& block);

// REMOVE: opens with kDropTableMode and drop; when the file then holds no
// named table it is deleted (unless another opener still uses it: then only
// the table's entries go), otherwise only the table's entries are deleted.
// The table is closed. Answers the open's error, the deletion's system error
// or the close's error.
int remove_table(drivers::DrvFCB& block, drivers::TableOptionState& options);

// The parts, for the handlers (the table must be open).
//
// The saved image and second buffer, a count cursor per key (a dynamic index
// in a fresh memory-only file, every other key in the table's file) and a
// write cursor per memo.
void prepare_table_cursors(drivers::DrvFCB& block);
// With `create`: the table's definition and its count entries (records and
// every key) are written. Without, the count cursors find their entries on
// first use.
void open_count_entries(drivers::DrvFCB& block, bool create);
// Every entry of the table goes; each dynamic index gets a fresh empty file
// (and is no longer built). The file must be out of read state.
void delete_table_entries(drivers::DrvFCB& block);
// The table's collation entry is replaced by one of the current collating
// sequence and the block's OEM attribute, which the table then uses.
void rewrite_collation(drivers::DrvFCB& block);

}  // namespace brenvik::table
