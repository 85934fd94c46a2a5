#pragma once
// LOGOUT, COMMIT and ROLLBACK: one transaction over several files, kept per
// thread. The files of a transaction must all go through the same driver
// entry; the driver's transaction lock is taken by STARTRAN on the first file
// and given back by ENDTRAN on that same file.
//
// Unlike the single-file statements these are the runtime's own statements:
// each starts by clearing the thread's error state and answers its outcome as
// an error code (0 for success), which ERRORCODE() also reads afterwards.
// A thread that ends inside a transaction leaves it as it is: its control
// blocks may already be gone, so nothing is sent for it.

#include <cstdint>
#include <span>
#include <vector>

#include "runtime/file_control_block.h"

namespace brenvik::runtime {

// Starts a transaction over `files`: STARTRAN on the first, then LOGOUT on
// each in order. When a LOGOUT fails the files already logged out are rolled
// back (ROLLBACK on each, in order), ENDTRAN is sent, and the LOGOUT's error
// is what stays posted; a failed STARTRAN sends nothing more.
// `seconds` is kept with the transaction (transaction_seconds()) but sent to
// no driver: neither STARTRAN nor LOGOUT takes an argument.
// Errors posted here: 56 when this thread already has a transaction, 78 for an
// empty list, 80 when the files go through different driver entries (one
// driver's STARTRAN cannot cover another's files; names the first that differs).
// A null pointer in `files` or a block without an entry throws
// std::logic_error before anything is sent.
int logout(std::int32_t seconds, std::span<FileControlBlock* const> files);

// COMMIT on each file of the transaction in order, then ENDTRAN. When a COMMIT
// fails the rest are not sent, no ENDTRAN is sent and the transaction stays
// active so that the caller can roll it back. 91 without a transaction.
// An ENDTRAN failure is posted, but the transaction has ended.
int commit();

// ROLLBACK on each file of the transaction (all of them, whatever fails), then
// ENDTRAN; the transaction has ended. The first error met stays posted.
// 91 without a transaction.
int rollback();

// Ends the transaction by how its work went: `rc` 0 commits, anything else
// rolls back, and a commit that fails is rolled back too. The failure's
// error stays posted whatever the rollback posts. Returns `rc` when it is
// not 0, else the commit's result.
int end_transaction(int rc);

bool transaction_active();
// The calling thread's files in the transaction, in LOGOUT order; empty when
// none is active.
std::vector<FileControlBlock*> transaction_files();
std::int32_t transaction_seconds();

}  // namespace brenvik::runtime
