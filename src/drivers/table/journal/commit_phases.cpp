// TableFile: the journaled two-phase commit.
//
// The rules that make a commit all or nothing, across a crash at any write or
// flush and against every other opener. The function named with a rule keeps
// it and says so; the tests cite them by number.
//
//  C1  Offset 0 is the one commit point: until the header there names a
//      whole journal (or, after phase two, is the new header), every opener
//      reads the old state. (commit_phase_one)
//  C2  A page whose home lies below the old end of data replaces a live page:
//      before the commit point it is written only to the journal, after the
//      data. A page whose home lies at or past the old end of data is written
//      home at once, since nothing live is there. (commit_phase_one)
//  C3  The journal ends with the image of the new header, which names the
//      journal's own bounds; a journal without it is not a whole commit.
//      (commit_phase_one, walk_journal)
//  C4  The journal and the pages written home are flushed before offset 0
//      changes, and offset 0 is flushed before a journaled page goes home.
//      (commit_phase_one)
//  C5  A commit point that cannot be written fails the commit and puts the
//      old header back (a file never committed is cut to 0 bytes), so a
//      commit answered as failed never turns up later. (commit_phase_one)
//  C6  Phase two copies the journal home, then writes offset 0 without a
//      journal and a higher change counter, flushing in between
//      (commit_phase_two, write_back_header). When phase two fails nothing in
//      memory is trusted: the next access replays the journal.
//  C7  A pending journal found at an access is replayed when it is whole and
//      passes the transaction check, otherwise discarded; a reader replays it
//      in memory only and writes nothing, a writer copies it home under the
//      writer byte. (resolve_journal, transaction_check)
//  C8  A header torn in phase two whose first unit names a whole journal
//      stands for that journal's header, which is then replayed.
//      (torn_header_stand_in)
//  C9  Cached pages are valid only while offset 0 holds exactly what this
//      handle last saw there; anything else drops the cache. (read_header)
//  C10 In shared and deny-write mode a commit holds the commit region, so no
//      reader is inside an access while offset 0 changes. (commit_lock)
//  C11 The file is cut back only when offset 0 names no journal and no other
//      opener writes or reads; cutting never waits. (truncate)
//  C12 A reader in shared mode may check offset 0 without its reader slot
//      (TableFile::UnlockedReads). Every commit changes offset 0 (a failed
//      one puts back exactly what was there), so offset 0 as this handle
//      last saw it means the cached pages are the committed state, and they
//      answer. No page is read from the disk without the slot: before one is,
//      the slot is taken (waiting out a commit under way, C10) and offset 0
//      read again; changed, the read runs again from the start. So such an
//      access sees one committed state, the one offset 0 showed as it began,
//      even when a commit ends while it runs; and since every access reads
//      offset 0, a commit is seen at the next access. A writer never waits
//      for such a reader. (try_unlocked_access, lock_for_disk_read)

#include <algorithm>

#include "drivers/table/journal/read_state_lift.h"
#include "drivers/table/journal/table_file.h"
#include "drivers/table/journal/table_file_io.h"
#include "drivers/table/store/btree.h"
#include "drivers/table/store/engine_fault.h"
#include "drivers/table/store/entry_keys.h"
#include "platform/system_error_number.h"

namespace brenvik::table {

void TableFile::clear_transaction_marker() {
  const Bytes key{entry_kind::kTransactionMarker};
  const ReadStateLift lift(*this);
  BTree tree(*this);
  if (tree.find_entry(key) != nullptr) tree.delete_entry(key);
}

// A file never committed gets its root (the LowEntry alone) as soon as it is
// read; that is not a change a read-only handle has to report.
bool TableFile::only_implicit_root() const {
  if (disk_header_ || cache_.dirty_count() != 1 || root_ >= 0) return false;
  const CachedPage* root = cache_.find(root_);
  return root != nullptr && root->dirty && root->tree && root->tree->count() == 1;
}

int TableFile::commit() {
  const StateCheck check(*this, "commit");
  if (state_.in_transaction || !state_.dirty) return 0;
  if (!state_.usable) {
    const int error = physical_->sticky_error();
    abandon_changes();
    return error;
  }
  if (!writable() && only_implicit_root()) {
    abandon_changes();
    return 0;
  }
  try {
    clear_transaction_marker();
  } catch (...) {
    abandon_changes();
    throw;
  }
  const int answer = commit_phase_one();
  if (answer == 0) (void)commit_phase_two();
  return answer;
}

// Keeps C1 to C5 (commit rules above).
int TableFile::commit_phase_one() {
  const StateCheck check(*this, "commit_phase_one");
  if (state_.in_transaction || !state_.dirty) return 0;
  if (!state_.usable) {
    const int error = physical_->sticky_error();
    abandon_changes();
    return error;
  }
  if (const int locked = commit_lock(true); locked != 0) {
    abandon_changes();
    return locked;
  }
  // A journal only replayed in memory goes home first: the commit-point
  // header below must not hide it. (The dirty pages stay: they were made
  // from the same committed state.)
  if (disk_header_ && disk_header_->journal_pending() && writable()) {
    const TableFileHeader pending = *disk_header_;
    int resolved = 0;
    try {
      resolved = with_writer_byte_for_journal([&] {
        if (const int copied = copy_journal_home(pending); copied != 0) return copied;
        return write_back_header();
      });
    } catch (...) {
      abandon_changes();
      throw;
    }
    if (resolved != 0) {
      abandon_changes();
      return resolved;
    }
    journal_map_.clear();
  }

  // The old state is what offset 0 holds: its tables say which places hold
  // live pages, whatever the working header has freed since.
  const TableFileHeader old = disk_header_.value_or(TableFileHeader{});
  const std::uint64_t old_end = old.end_of_data();
  TableFileHeader commit_point = old;
  try {
    if (header_.change_counter == 0) root_page();  // a committed file always has a root
    if (root_ < 0) mark_dirty(load_page(root_));    // made by a reader, so not yet dirty
    place_dirty_pages();
    const auto journal_start = static_cast<std::uint32_t>(std::max(header_.end_of_data(), old_end));
    header_.change_counter = old.change_counter + 1;
    header_.root_block = root_ < 0 ? 0 : static_cast<std::uint32_t>(root_);
    physical_->clear_sticky_error();
    std::uint64_t journal_end = journal_start;
    for (CachedPage* page = cache_.first_dirty(); page != nullptr;) {
      prepare_image(*page);
      Bytes& image = page->pending_image->bytes;
      const std::uint64_t home = block_offset(static_cast<std::uint32_t>(page->number));
      CachedPage* next = cache_.next_dirty(*page);
      if (home < old_end) {
        // It replaces a live page: it waits in the journal until the commit
        // point has passed.
        write_at(journal_end, image);
        journal_end += image.size();
      } else {
        write_at(home, image);
        cache_.remove(*page);  // written home: it is read again when needed
      }
      page = next;
    }
    header_.journal_start = journal_start;
    header_.journal_end = static_cast<std::uint32_t>(journal_end + kHeaderSize);
    write_header_at(journal_end, header_);
    commit_point.journal_start = header_.journal_start;
    commit_point.journal_end = header_.journal_end;
  } catch (...) {
    // Whatever was decided in memory (places, counters) is not on the disk:
    // start again from what is.
    abandon_changes();
    throw;
  }
  int error = physical_->sticky_error();
  if (error == 0) error = physical_->flush();
  if (error == 0 && commit_observer_) commit_observer_(CommitStage::kJournalWritten);
  if (error == 0) {
    write_header_at(0, commit_point);
    error = physical_->sticky_error();
    if (error == 0) error = physical_->flush();
    if (error != 0) {
      // Whether the commit point reached the disk is not known: put back the
      // header as it was, so the commit that is answered as failed does not
      // turn up at the next access. When even that fails, the next access
      // reads whatever offset 0 holds and resolves it.
      physical_->clear_sticky_error();
      if (disk_header_) {
        write_header_at(0, *disk_header_);
        (void)physical_->flush();
      } else {
        (void)physical_->truncate(0);
      }
    }
  }
  if (error != 0) {
    abandon_changes();
    return error;
  }
  disk_header_ = commit_point;
  state_.phase_one_done = true;
  if (commit_observer_) commit_observer_(CommitStage::kCommitPointWritten);
  return 0;
}

// Keeps C6.
int TableFile::commit_phase_two() {
  const StateCheck check(*this, "commit_phase_two");
  if (state_.in_transaction || !state_.phase_one_done) return 0;
  state_.phase_one_done = false;
  int error = 0;
  try {
    while (CachedPage* page = cache_.first_dirty()) {
      write_at(block_offset(static_cast<std::uint32_t>(page->number)), page->pending_image->bytes);
      cache_.remove(*page);
    }
    write_header_at(0, header_);
    error = physical_->sticky_error();
    if (error == 0) error = write_back_header();
  } catch (const EngineFault&) {
    error = physical_->sticky_error() != 0 ? physical_->sticky_error() : platform::system_error_number::kAccessDenied;
  }
  state_.dirty = false;
  if (error != 0) {
    // The commit has happened (the journal holds it); what reached home is
    // unknown, so nothing in memory is trusted and the next access replays.
    last_phase_two_error_ = error;
    drop_cache();
    forget_header();
    (void)commit_lock(false);
    return error;
  }
  last_phase_two_error_ = 0;
  header_ = *disk_header_;
  root_ = header_.root_block;
  (void)commit_lock(false);
  return 0;
}

void TableFile::abandon_changes() {
  const StateCheck check(*this, "abandon_changes");
  state_.dirty = false;
  drop_cache();
  forget_header();
  release_access();
  (void)commit_lock(false);
}

}  // namespace brenvik::table
