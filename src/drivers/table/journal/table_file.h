#pragma once
// One open physical table file: its header in memory, its page cache, and the
// way pages get to and from the disk. Every table and file handle that opens
// the same file through one list of open table files shares one TableFile.
//
// Pages are loaded on demand and checked on the way in: an image that does not
// decode, does not fill its class, or names another home than the block it was
// read from raises an EngineFault. Changes stay in the cache until commit(),
// which writes them through a journal (FORMAT.md): a crash at any moment
// leaves the old or the new state, and the next access that reads the header
// finishes or undoes what a crash left.
//
// Between openers (other processes, or other TableFile objects of this one)
// byte-range locks (lock_regions.h) guard every access in shared mode: a
// reader holds a reader slot, a writer the writer byte, a commit all slots.
// In memory the engine holds no locks of its own: callers reach a TableFile
// under the driver-wide lock. A clean page may be evicted by any later
// load_page(), so a caller keeps pointers only to dirty pages across loads.
//
// The flags that say what the file is doing (open, read state, access held,
// changes waiting, between the phases of a commit, ...) are one
// TableFileState, whose rules table_file_state.h numbers; debug builds check
// them wherever a public member changes them.

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "drivers/table/cipher/file_key.h"
#include "drivers/table/journal/lock_regions.h"
#include "drivers/table/journal/table_file_state.h"
#include "drivers/table/store/engine_status.h"
#include "drivers/table/store/file_header.h"
#include "drivers/table/store/page_cache.h"
#include "drivers/table/store/page_placement.h"
#include "drivers/table/store/page_store.h"
#include "drivers/table/store/physical_file.h"

namespace brenvik::table {

// Raised by load_page when a read that took no lock (TableFile::UnlockedReads)
// finds, as it takes the reader slot to read a page from the disk, that
// another opener has changed the file since the read began: what the read
// found so far is of the old state, so it runs again.
struct StaleCache final : std::exception {
  const char* what() const noexcept override { return "the file changed during a read without a lock"; }
};

class TableFile final : public PageStore {
 public:
  TableFile();
  // Closes the handle without writing: uncommitted changes are lost. Call
  // close() to keep them.
  ~TableFile() override;
  TableFile(const TableFile&) = delete;
  TableFile& operator=(const TableFile&) = delete;

  // Opens the file and reads its header. A mode below 16 gets deny none
  // added. Answers 0, the physical open's code, or 36 for a file of 1 .. 511
  // bytes or a damaged header (the handle is then closed). A 0-byte file is a
  // new table file whose header exists in memory only until the first commit.
  // Starts in read state, with no access held (the header is read again at
  // the next access).
  // With an owner password the file's bytes go through its cipher (made here;
  // a cipher that cannot be made answers its error, 90 or 5202, with
  // cipher_failure() telling why). A wrong owner deciphers the header into
  // garbage: 36, and nothing is written.
  int open(const std::string& name, int mode, const FileKey& key = {});
  // What the last open's cipher posted, when it could not be made.
  const std::optional<CipherFailure>& cipher_failure() const noexcept { return cipher_failure_; }
  // Opens the handle again with the mode merged from the current one and
  // `mode` (open_mode::merge); nothing when the merge changes nothing.
  int reopen(int mode);
  // Commits, cuts a journal area left behind (truncate()), drops the cache
  // and closes the handle, which drops every lock. Answers the commit's
  // error, else the close's.
  int close();
  // Forgets the changes and removes the file: 0 or the system error.
  int remove();
  // Cuts the file at its end of data (which drops a journal area left
  // behind). Nothing in a transaction, with uncommitted changes, on a
  // read-only handle, or while the header at offset 0 shows a pending journal
  // (it holds committed data not yet copied home). The header is read afresh
  // from offset 0 under the writer byte and the commit region (so no writer
  // is putting a journal there and no reader is reading one); when another
  // opener holds either, nothing is cut (the cut only tidies, it never
  // waits). Raises 1143 when the header cannot be read. Answers 0 or the
  // system error.
  int truncate();

  // The header as the engine works on it. Placement and the serial counter
  // change it in memory; it reaches the disk with a commit.
  //
  // read_header (ReadTableHeader): once per access. In shared mode it first
  // takes the access byte, waiting: the reader slot in read state, else the
  // writer byte. The cache stays when the header at offset 0 equals the one
  // last seen there; otherwise it is dropped and the stored header taken. A
  // pending journal is then resolved: a torn one, or one of a transaction
  // still in flight (transaction_check.h), is discarded; a committed one is
  // replayed, in read state only in memory (page reads go to the journal
  // copies, nothing is written), otherwise copied home and the header written
  // back before anything else changes. Out of read state a journal that was
  // replayed only in memory is copied home too. Answers 0, or 1 for a header
  // that cannot be read, is damaged, or whose journal could not be resolved.
  int read_header();
  const TableFileHeader& header() const noexcept { return header_; }
  TableFileHeader& header() noexcept { return header_; }
  // Reads without the reader slot while nothing changed (shared mode). While
  // an UnlockedReads lives, a reader's read_header that finds offset 0
  // exactly as this file last saw it, no journal to follow and pages in the
  // cache, takes no lock: the cached pages answer, as they would under the
  // slot, since they are valid while offset 0 is unchanged (C9). Before a
  // page is read from the disk the reader slot is taken (waiting out a
  // commit under way) and offset 0 read again: unchanged, the access goes on
  // under the slot; changed, load_page raises StaleCache and the read runs
  // again the usual way. So no page is read from the disk without the lock,
  // and every access still reads offset 0, so another opener's commit is
  // seen at the next access. Ending the scope ends an access without a lock
  // (the next header read is a new access).
  class UnlockedReads {
   public:
    explicit UnlockedReads(TableFile& file) noexcept : file_(file), outer_(file.unlocked_reads_allowed_) {
      file_.unlocked_reads_allowed_ = true;
    }
    ~UnlockedReads() {
      file_.unlocked_reads_allowed_ = outer_;
      if (!outer_) file_.end_unlocked_access();
    }
    UnlockedReads(const UnlockedReads&) = delete;
    UnlockedReads& operator=(const UnlockedReads&) = delete;

   private:
    TableFile& file_;
    bool outer_;
  };
  // Runs `read`, a read that may simply run again (it changes nothing until
  // it has found what it reads), under UnlockedReads; once more the usual way
  // when it met a changed file.
  template <class Read>
  auto read_unlocked_when_unchanged(Read&& read) {
    {
      const UnlockedReads allow(*this);
      try {
        return read();
      } catch (const StaleCache&) {
      }
    }
    return read();
  }
  bool unlocked_access() const noexcept { return state_.unlocked_access; }

  // Ends an access: commits, forgets that the header was read under it,
  // releases the access byte, and returns to read state. Answers the commit's
  // error. In a transaction with changes waiting, the access (and its byte)
  // is kept: the changes are only safe while nobody else writes.
  int end_access();
  // Access states around a change. leave_read_state ends a reader's access
  // (answering its commit's error); the next header read then takes the
  // writer's access. enter_read_state, outside a transaction, commits, ends
  // the access and returns to read state, answering the commit's error.
  int leave_read_state();
  int enter_read_state();
  // The next serial number (the source of table and record numbers) as the
  // header counts it; the file must be out of read state. Marks the file
  // changed.
  std::uint32_t begin_write();
  // Record and table locks (TakeLock, ReleaseLock): one byte per number
  // between openers, and one nesting count per file, so that while one is
  // held further holds only count. take_lock tries 3 times and answers 0 or
  // the system error of the lock (33 when another opener holds it);
  // release_lock answers whether no hold remains. The byte released when the
  // count reaches 0 is the one that was taken, whichever number the last
  // release names.
  int take_lock(std::uint32_t number);
  bool release_lock(std::uint32_t number);
  // ReleaseAllLocks: the writer byte, the reader slot and the commit region
  // go (the access ends without a commit), then release_lock(number).
  void release_all_locks(std::uint32_t number);
  // CommitLock: in shared or deny-write mode, take the commit region
  // (waiting until no reader holds a slot) or release it; nothing otherwise.
  // Answers 0 or the lock's system error.
  int commit_lock(bool take);
  bool commit_lock_held() const noexcept { return state_.commit_lock_held; }
  // The pause between lock attempts (the driver's, which releases its own
  // lock around the sleep) and the trace of failed attempts.
  void set_lock_pause(LockPause pause) { lock_pause_ = std::move(pause); }
  void set_lock_trace(LockTrace trace) { lock_trace_ = std::move(trace); }

  // The page store the B-tree works through (page_store.h).
  //
  // load_page: the cached page, read when absent (trimming the cache first).
  // For a negative number that is not cached (only the root of a file never
  // committed) a dirty leaf holding the LowEntry is made. Raises 1735 for a
  // block that is not a page's first block, 2172 for a page cut short by the
  // end of the file, 1478 for an image that names another home, and the
  // format statuses of decode_page. A page that fails to load is not kept.
  PageNumber root_page() override;
  PageTree& load_page(PageNumber page) override;
  // std::logic_error for a page this file did not answer.
  PageTree* cached_page(PageNumber number) override;
  void mark_dirty(PageTree& page) override;
  PageTree& new_page(std::uint8_t level) override;
  void free_page(PageNumber page) override;
  bool in_read_state() const override { return state_.read_state; }
  void require_header(int status) override;

  PageNumber root_number() const noexcept { return root_; }
  // Moves a page to another number: it becomes dirty, and the root or the
  // separator in its parent follows it. An uncached page is read where the
  // current regions put it. Raises 1891 for a page without entries, 1894 when
  // no separator leads to it.
  void move_page(PageNumber from, PageNumber to);
  void trim_cache();
  // The most memory this file's clean pages may take (PageCache::kDefaultBudget
  // until set). Only speed depends on it.
  void set_cache_budget(std::size_t bytes) noexcept { cache_.set_budget(bytes); }
  std::size_t cache_budget() const noexcept { return cache_.budget(); }
  // Every cached page goes, dirty or not, and the journal map with them.
  void drop_cache();

  // CommitTableFile: phase one, then (when it answered 0) phase two; answers
  // phase one's result. Nothing in a transaction (the changes wait for the
  // transaction's commit) or without changes. A file that is not usable has
  // its changes abandoned and answers its sticky error. A file committed on
  // its own loses its transaction marker in the same commit, so that an old
  // transaction's number never rides along in a later journal.
  int commit();
  // Phase one: takes the commit lock, places the pages, writes every page
  // that replaces one of the state on disk (and the new header) into the
  // journal after the data, the others straight home, flushes, and writes the
  // commit-point header: the header last read from or written to offset 0
  // with the journal's bounds. Any failed write or flush, that header's
  // included, abandons the changes (the header at 0 is put back as it was
  // when that can be done) and is answered. After a 0 the commit has
  // happened: recovery replays the journal.
  int commit_phase_one();
  // Phase two: the journal's pages go home, the new header to offset 0, and
  // the journal is emptied (write_back_header); the commit lock is released.
  // A write failure drops the cache and the header so that the next access
  // recovers from the journal; it is answered here (commit() answers 0: the
  // commit happened) and kept in last_phase_two_error().
  int commit_phase_two();
  int last_phase_two_error() const noexcept { return last_phase_two_error_; }
  // Points of a commit at which an observer (a test that stops the commit
  // there, or makes the next write fail) is called.
  enum class CommitStage {
    kJournalWritten,      // phase one: journal and direct pages written and flushed; commit point next
    kCommitPointWritten,  // phase one done: the commit-point header is on the disk
  };
  void set_commit_observer(std::function<void(CommitStage)> observer) { commit_observer_ = std::move(observer); }
  bool phase_one_done() const noexcept { return state_.phase_one_done; }
  // WriteBackHeader: flushes, reads the header at offset 0, sets its journal
  // bounds to its end of data (so no journal is pending), counts one change
  // (a file never committed stays at 0), writes it back and flushes. Answers
  // 0 or the system error; raises 2172 or 1477 when the header at 0 cannot
  // be read or decoded.
  int write_back_header();
  // Forgets every uncommitted change, ends the access (its byte is
  // released) and releases the commit lock; the header is read again at the
  // next access.
  void abandon_changes();
  // The header exactly as last read from or written to offset 0 (none for a
  // file that has none on disk yet).
  const std::optional<TableFileHeader>& disk_header() const noexcept { return disk_header_; }

  // Where a pending journal holds the current image of the page at a home
  // offset; load_page reads it from there. Filled by recovery.
  void set_journal_copy(std::uint32_t home_offset, std::uint64_t journal_offset);
  const std::map<std::uint32_t, std::uint64_t>& journal_map() const noexcept { return journal_map_; }

  PhysicalFile& physical() noexcept { return *physical_; }
  const PhysicalFile& physical() const noexcept { return *physical_; }
  const PageCache& cache() const noexcept { return cache_; }

  int mode() const noexcept { return mode_; }
  bool shared_mode() const noexcept { return shared_mode_; }
  bool deny_write_mode() const noexcept { return deny_write_mode_; }
  bool usable() const noexcept { return state_.usable; }
  bool dirty() const noexcept { return state_.dirty; }
  bool read_state() const noexcept { return state_.read_state; }
  void set_read_state(bool on) noexcept {
    state_.read_state = on;
    check_state("set_read_state");
  }
  bool in_transaction() const noexcept { return state_.in_transaction; }
  void set_in_transaction(bool on) noexcept {
    state_.in_transaction = on;
    check_state("set_in_transaction");
  }
  const TableFileState& state() const noexcept { return state_; }
  bool writable() const noexcept;
  PageNumber temporary_counter() const noexcept { return temporary_counter_; }

 private:
  void set_mode(int mode);
  CachedPage& cached(PageNumber number);
  CachedPage& load_uncached(PageNumber number, int size_class);
  void mark_dirty(CachedPage& page);
  void move_page(PageNumber from, PageNumber to, const TableFileHeader& regions_before);
  void apply_moves(PageMoves& moves, const TableFileHeader& regions_before);
  void place_dirty_pages();
  PageImage encode(const CachedPage& page) const;
  void prepare_image(CachedPage& page);
  void write_at(std::uint64_t offset, Bytes& bytes);
  void write_header_at(std::uint64_t offset, const TableFileHeader& header);
  void clear_transaction_marker();
  bool only_implicit_root() const;
  void forget_header();
  void forget_locks();

  // The state rules (table_file_state.h), checked in debug builds only.
  using Access = TableFileState::Access;
  TableFileSetting setting() const noexcept;
  void check_state(const char* where) const noexcept {
#ifndef NDEBUG
    check_table_file_state(state_, setting(), where);
#else
    (void)where;
#endif
  }
  // Checks the state when the member that declares it returns normally (an
  // exception on its way out is that member's caller's to settle).
  class StateCheck {
   public:
#ifndef NDEBUG
    StateCheck(const TableFile& file, const char* where) noexcept
        : file_(file), where_(where), exceptions_(std::uncaught_exceptions()) {}
    ~StateCheck() {
      if (std::uncaught_exceptions() == exceptions_) file_.check_state(where_);
    }

   private:
    const TableFile& file_;
    const char* where_;
    int exceptions_;
#else
    StateCheck(const TableFile&, const char*) noexcept {}
#endif
  };

  // Locks (table_file_access.cpp, over lock_regions.h).
  int lock(LockKind kind, bool wait, std::uint32_t number = 0);
  int unlock(LockKind kind, std::uint32_t number = 0);
  int take_access();
  void release_access();
  bool try_unlocked_access();
  void lock_for_disk_read();
  void end_unlocked_access() noexcept;

  // Recovery (header_recovery.cpp).
  enum class HeaderRead { kOk, kEmpty, kBad };
  HeaderRead read_stored_header(TableFileHeader& out);
  std::optional<TableFileHeader> torn_header_stand_in();
  int resolve_journal(const TableFileHeader& stored);
  int copy_journal_home(const TableFileHeader& stored);
  int with_writer_byte_for_journal(const std::function<int()>& work);

  std::unique_ptr<PhysicalFile> physical_;
  std::optional<CipherFailure> cipher_failure_;
  PageCache cache_;
  TableFileHeader header_;
  PageNumber root_ = 0;     // follows the root page, temporary numbers included
  PageNumber temporary_counter_ = 0;
  // While one placement step's moves are applied, pages not yet in memory
  // still lie where the regions before that step put them.
  const TableFileHeader* regions_in_move_ = nullptr;
  std::map<std::uint32_t, std::uint64_t> journal_map_;
  int mode_ = 0;
  bool shared_mode_ = false;
  bool deny_write_mode_ = false;
  TableFileState state_;
  int lock_nesting_ = 0;
  std::uint32_t locked_number_ = 0;  // the byte take_lock took
  std::optional<TableFileHeader> disk_header_;
  int last_phase_two_error_ = 0;
  LockPause lock_pause_;
  LockTrace lock_trace_;
  std::function<void(CommitStage)> commit_observer_;
  bool unlocked_reads_allowed_ = false;  // an UnlockedReads lives
  // Every access reads the header at offset 0; while its bytes stay those
  // last decoded, the decoded header is taken again without decoding.
  Bytes header_read_buffer_;
  Bytes last_header_image_;
  TableFileHeader last_header_decoded_;
  Bytes page_read_buffer_;  // reused by every page read
};

}  // namespace brenvik::table
