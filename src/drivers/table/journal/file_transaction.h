#pragma once
// Transactions across table files (the runtime's LOGOUT, COMMIT, ROLLBACK).
// Files join a process-wide transaction list; while a file is in it its
// commits wait. CommitTransaction ties the files' commits together through a
// transaction control file: a table file that holds, as a 4-byte key, the
// number of every transaction that has not reached its commit point. Each
// file's journal carries a marker with that number and the control file's
// name; deleting the number from the control file is the commit point, so a
// crash before it leaves every file old (recovery discards the journals) and
// a crash after it every file new (recovery replays them).
//
// One transaction runs at a time in a process (the driver holds its lock for
// writing from start to end); the list, the control file set and the TCF
// option are process-wide.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "drivers/table/store/engine_status.h"

namespace brenvik::table {

class TableFile;

inline constexpr std::size_t kMaxControlFiles = 100;

// AddToTransaction: a file not yet in the transaction is marked and goes to
// the head of the list. Without a TCF name its default control file joins
// the control file set (nothing when already there or when the file has no
// usable name; a 101st distinct name raises 2183).
void add_to_transaction(TableFile& file);

// CommitTransaction. Files without changes only leave the transaction; one
// file with changes commits on its own. For two or more:
//  1. The control file is the TCF file when set, else the first (in name
//     order) of the changed files' default control files: one control file
//     per transaction, so its commit point is one deletion in one file.
//     It is opened (created when missing, read/write, deny none) and its
//     writer byte held until the end.
//  2. The number is the time in seconds, at least one above the last number
//     this process used, and raised past any number the control file holds;
//     it is inserted and the control file committed.
//  3. The files' commit locks are taken in name order; then, in list order,
//     each file gets its marker (the number and the default marker text, or
//     the control file's name when that is not the file's default one) and
//     commit phase one. A failure stops there: the journals written so far
//     are discarded (write_back_header).
//  4. The number leaves the control file (the commit point). When phase one
//     failed and a journal could not be discarded, the number stays, so that
//     recovery discards that journal too.
//  5. Without an error, phase two for every file; then rollback_transaction.
// Answers 0 or the first error met.
int commit_transaction();

// RollbackTransaction: every file leaves the transaction and has its changes
// abandoned; commit locks are released; the list and the set are emptied.
void rollback_transaction();

// A file that is destroyed while in the transaction leaves it (its changes
// die with it); the others stay in. Called by ~TableFile.
void forget_transaction_file(TableFile& file);

// The TCF option: one control file for every transaction; none restores the
// default control files.
void set_control_file_name(std::optional<std::string> name);
std::optional<std::string> control_file_name();

// Two names are one control file when directory and extension are equal
// ignoring case and the base names are equal exactly.
bool same_control_file(const std::string& a, const std::string& b);

// What the transaction holds (for the driver's status and for tests).
std::vector<TableFile*> transaction_files();  // head first
std::vector<std::string> control_file_set();
// The number the last transaction across files of this process used.
std::uint32_t last_transaction_number();

}  // namespace brenvik::table
