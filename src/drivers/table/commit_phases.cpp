// TableFile: the journaled two-phase commit.

#include <algorithm>

#include "drivers/table/btree.h"
#include "drivers/table/engine_fault.h"
#include "drivers/table/entry_keys.h"
#include "drivers/table/read_state_lift.h"
#include "drivers/table/table_file.h"
#include "drivers/table/table_file_io.h"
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
  if (in_transaction_ || !dirty_) return 0;
  if (!usable_) {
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

int TableFile::commit_phase_one() {
  if (in_transaction_ || !dirty_) return 0;
  if (!usable_) {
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
  phase_one_done_ = true;
  if (commit_observer_) commit_observer_(CommitStage::kCommitPointWritten);
  return 0;
}

int TableFile::commit_phase_two() {
  if (in_transaction_ || !phase_one_done_) return 0;
  phase_one_done_ = false;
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
  dirty_ = false;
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
  dirty_ = false;
  drop_cache();
  forget_header();
  release_access();
  (void)commit_lock(false);
}

}  // namespace brenvik::table
