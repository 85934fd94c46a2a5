#pragma once
// One open physical table file: its header in memory, its page cache, and the
// way pages get to and from the disk. Every table and file handle that opens
// the same file through one list of open table files shares one TableFile.
//
// Pages are loaded on demand and checked on the way in: an image that does not
// decode, does not fill its class, or names another home than the block it was
// read from raises an EngineFault. Changes stay in the cache until commit().
//
// The engine holds no locks of its own: callers reach a TableFile under the
// driver-wide lock. A clean page may be evicted by any later load_page(), so
// a caller keeps pointers only to dirty pages across loads.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "drivers/table/file_header.h"
#include "drivers/table/page_cache.h"
#include "drivers/table/page_placement.h"
#include "drivers/table/page_store.h"
#include "drivers/table/physical_file.h"

namespace brenvik::table {

namespace status {
inline constexpr int kHeaderUnreadable = 1013;          // the header cannot be read when the root is needed
inline constexpr int kHeaderUnreadableForCut = 1143;    // the header cannot be read before truncation
inline constexpr int kMisdirectedPage = 1478;           // a page image names another home than its block
inline constexpr int kMovedPageEmpty = 1891;            // a page to move has no entries to find its parent by
inline constexpr int kMovedPageParentMissing = 1894;    // a moved page's separator is not in the tree
inline constexpr int kWriteInReadState = 1163;          // a change was begun in read state
inline constexpr int kHeaderUnreadableForWrite = 1164;  // the header cannot be read to begin a change
}  // namespace status

// The open's answer for a file whose header is damaged.
inline constexpr int kInvalidDataFile = 36;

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
  // Starts in read state.
  int open(const std::string& name, int mode);
  // Opens the handle again with the mode merged from the current one and
  // `mode` (open_mode::merge); nothing when the merge changes nothing.
  int reopen(int mode);
  // Commits, drops the cache and closes the handle. Answers the commit's
  // error, else the close's.
  int close();
  // Forgets the changes and removes the file: 0 or the system error.
  int remove();
  // Cuts the file at its end of data (which drops a journal area left
  // behind). Nothing in a transaction, with uncommitted changes, or while a
  // journal is pending (it holds committed data not yet copied home). Raises
  // 1143 when the header cannot be read. Answers 0 or the system error.
  int truncate();

  // The header as the engine works on it. Placement and the serial counter
  // change it in memory; it reaches the disk with a commit.
  int read_header();  // 0, or 1 for a header that cannot be read or is damaged
  const TableFileHeader& header() const noexcept { return header_; }
  TableFileHeader& header() noexcept { return header_; }
  // Ends an access: commits, forgets that the header was read under it, and
  // returns to read state. Answers the commit's error.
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
  // Record and table locks: one byte per number between openers, and one
  // nesting count per file, so that while one is held further holds only
  // count. take_lock answers 0 or the system error of the lock;
  // release_lock answers whether no hold remains.
  int take_lock(std::uint32_t number);
  bool release_lock(std::uint32_t number);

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
  void mark_dirty(PageTree& page) override;
  PageTree& new_page(std::uint8_t level) override;
  void free_page(PageNumber page) override;
  bool in_read_state() const override { return read_state_; }
  void require_header(int status) override;

  PageNumber root_number() const noexcept { return root_; }
  // Moves a page to another number: it becomes dirty, and the root or the
  // separator in its parent follows it. An uncached page is read where the
  // current regions put it. Raises 1891 for a page without entries, 1894 when
  // no separator leads to it.
  void move_page(PageNumber from, PageNumber to);
  void trim_cache();
  // Every cached page goes, dirty or not, and the journal map with them.
  void drop_cache();

  // Writes the changes: a file never committed first gets its root page; pages get their places (page_placement.h), the
  // regions are compacted, every dirty page is written at its home and
  // leaves the cache, then the header is written with the change counter one
  // up, and the file is flushed. This is the commit without a journal: a crash
  // part way through can leave a mixture of old and new pages, which the
  // journaled commit is to replace. A write error (the physical file's sticky
  // error) abandons the changes and is answered; 0 otherwise. A file that is
  // not usable answers its sticky error with its changes abandoned.
  int commit();
  // Forgets every uncommitted change; the header is read again at the next
  // access.
  void abandon_changes();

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
  bool usable() const noexcept { return usable_; }
  bool dirty() const noexcept { return dirty_; }
  bool read_state() const noexcept { return read_state_; }
  void set_read_state(bool on) noexcept { read_state_ = on; }
  bool in_transaction() const noexcept { return in_transaction_; }
  void set_in_transaction(bool on) noexcept { in_transaction_ = on; }
  PageNumber temporary_counter() const noexcept { return temporary_counter_; }

 private:
  void set_mode(int mode);
  CachedPage& cached(PageNumber number);
  CachedPage& load_uncached(PageNumber number, int size_class);
  void mark_dirty(CachedPage& page);
  void move_page(PageNumber from, PageNumber to, const TableFileHeader& regions_before);
  void apply_moves(PageMoves& moves, const TableFileHeader& regions_before);
  void place_dirty_pages();
  void write_dirty_pages();
  PageImage encode(const CachedPage& page) const;

  std::unique_ptr<PhysicalFile> physical_;
  PageCache cache_;
  TableFileHeader header_;
  bool have_header_ = false;  // header_ came from the disk or was made for a new file
  PageNumber root_ = 0;     // follows the root page, temporary numbers included
  PageNumber temporary_counter_ = 0;
  // While one placement step's moves are applied, pages not yet in memory
  // still lie where the regions before that step put them.
  const TableFileHeader* regions_in_move_ = nullptr;
  std::map<std::uint32_t, std::uint64_t> journal_map_;
  int mode_ = 0;
  bool shared_mode_ = false;
  bool deny_write_mode_ = false;
  bool read_state_ = true;
  bool usable_ = false;
  bool dirty_ = false;
  bool header_current_ = false;
  bool in_transaction_ = false;
  int lock_nesting_ = 0;
};

}  // namespace brenvik::table
