#pragma once
// The entries of one cached page, in memory: a sorted array of slots, each
// pointing at its entry's bytes (in the buffer the page was read from, or in
// the page's own byte arena for entries inserted since), searched by binary
// search. An insertion or removal shifts the slots after it, which at page
// sizes costs less than the pointer chasing of a tree of nodes. The page also
// keeps its level, its size estimate (13 + the sum of its entries' sizes, each
// total length + 5 on a leaf, + 9 on an interior page) and the cursors
// positioned in it, whose slots it keeps pointing at their entries.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "drivers/table/store/engine_status.h"
#include "drivers/table/store/page_entry.h"
#include "drivers/table/store/page_image.h"

namespace brenvik::table {

// A block number, or a negative temporary number for a page without a place.
using PageNumber = std::int64_t;

class EntryCursor;

// One slot of a page. Interior pages' entries are separators: the key of
// their child's first entry, and the child's page number. A slot is valid
// until its page next changes (a change moves the slots after it).
class TreeEntry {
 public:
  TreeEntry() = default;
  TreeEntry(const TreeEntry&) = delete;
  TreeEntry& operator=(const TreeEntry&) = delete;

  // Always a borrower of the page's bytes.
  const PageEntry& entry() const { return entry_; }
  ByteView key() const { return entry_.key(); }
  ByteView data() const { return entry_.data(); }
  PageNumber child() const { return child_; }
  // Pages move at commit (and when a page is freed): the parent follows.
  void set_child(PageNumber child) { child_ = child; }

  // In-page neighbours in key order (none past either end).
  const TreeEntry* next() const { return last_ ? nullptr : this + 1; }
  const TreeEntry* previous() const { return first_ ? nullptr : this - 1; }
  TreeEntry* next() { return last_ ? nullptr : this + 1; }
  TreeEntry* previous() { return first_ ? nullptr : this - 1; }

 private:
  friend class PageTree;
  // Takes over another slot's entry (bytes stay where they are).
  void take_from(const TreeEntry& other) {
    entry_.borrow(other.entry_.bytes(), other.entry_.key_length());
    prefix_ = other.prefix_;
    child_ = other.child_;
    in_arena_ = other.in_arena_;
  }
  void clear() {
    entry_ = PageEntry();
    prefix_ = 0;
    child_ = 0;
    in_arena_ = false;
  }

  // The key's first eight bytes as a big-endian number (zeros past its end):
  // two keys whose prefixes differ sort as their prefixes do, so most
  // comparisons of a search need not look at the bytes.
  std::uint64_t prefix_ = 0;
  PageEntry entry_;
  PageNumber child_ = 0;
  bool in_arena_ = false;  // bytes in the page's arena, not a read buffer
  // Kept by position: the first slot and the last slot of the page.
  bool first_ = false;
  bool last_ = false;
};

class PageTree {
 public:
  explicit PageTree(PageNumber number, std::uint8_t level = 0);
  // A page read from the file: its entries keep borrowing the decoded
  // buffer (which the page holds), children from the child list, and the
  // size estimate as stored.
  PageTree(PageNumber number, const TablePage& page);
  // Detaches the cursors positioned here (they keep their keys) and frees the
  // entries.
  ~PageTree();
  PageTree(const PageTree&) = delete;
  PageTree& operator=(const PageTree&) = delete;

  // The page's number; the store renumbers a page that moves.
  PageNumber number() const { return number_; }
  void set_number(PageNumber number) { number_ = number; }

  std::uint8_t level() const { return level_; }
  bool is_leaf() const { return level_ == 0; }
  std::size_t count() const { return count_; }
  bool empty() const { return count_ == 0; }
  std::size_t size_estimate() const { return size_estimate_; }
  // Bytes of the page's arena, live or no longer used: it is rebuilt when
  // mostly unused, so rewriting entries does not grow it without end.
  std::size_t arena_bytes() const { return arena_size_; }
  // About what the page takes in memory: its slots, its arena and the bytes
  // it borrows from the buffer it was read from.
  std::size_t memory_use() const {
    return sizeof(PageTree) + capacity_ * sizeof(TreeEntry) + arena_size_ +
           (size_estimate_ > arena_live_ ? size_estimate_ - arena_live_ : 0);
  }
  // What `entry` adds to this page's estimate.
  std::size_t entry_size(const PageEntry& entry) const;

  // For writing: entries in order; children as blocks (a temporary number is
  // written as 0 until the child has its place, see child_numbers).
  TablePage to_table_page() const;
  // The same with entries that borrow this tree's bytes, so nothing is copied:
  // for encoding at once, and never kept past a change to the tree.
  TablePage borrowed_table_page() const;
  std::vector<PageNumber> child_numbers() const;

  // O(1).
  TreeEntry* first() const;
  TreeEntry* last() const;
  TreeEntry* find(ByteView key) const;           // equal key
  TreeEntry* find_not_greater(ByteView key) const;  // greatest key <= key
  TreeEntry* find_less(ByteView key) const;         // greatest key < key
  TreeEntry* find_greater(ByteView key) const;      // smallest key > key

  // Inserts and answers the new entry, adding its size to the estimate;
  // engine status 706 (nothing changed) when the key is already here.
  TreeEntry* insert(PageEntry entry, PageNumber child = 0);
  // Removes the entry with this key (780 when absent) and answers it; the
  // estimate drops by its size. Cursors on it lose their position.
  PageEntry remove(ByteView key);
  // Removes this very entry (300 when it is not one of this page's slots).
  PageEntry remove_node(const TreeEntry& entry);

  // Splitting. take_all moves every entry, the level and the estimate to
  // `empty_page`, leaving this page empty with a fresh estimate.
  void take_all(PageTree& empty_page);
  // Splits in the middle: of n entries this page keeps the first n/2 and
  // `empty_page` takes the rest; both estimates are recomputed.
  void split_in_half(PageTree& empty_page);
  // Replaces the entry with this key by `entry` (same key), keeping the node
  // and the cursors on it; adjusts the estimate. False when the key is absent.
  bool replace_bytes(PageEntry entry);

  // Only an empty page changes level (the root, when it grows).
  void set_level(std::uint8_t level);

  // Every cursor here loses its page and keeps a key copy of its entry.
  void detach_cursors();

  // Problems of the in-page structure (key order, end marks, separators,
  // arena bookkeeping, estimate); empty when sound. For tests and checks.
  std::string validate() const;

 private:
  friend class EntryCursor;

  struct ArenaChunk {
    std::shared_ptr<std::uint8_t[]> bytes;
    std::size_t size = 0;
  };

  TreeEntry* begin_slots() const { return slots_.get(); }
  TreeEntry* end_slots() const { return slots_.get() + count_; }
  // Index of the first slot whose key is not less (lower) / greater (upper).
  std::size_t lower_index(ByteView key) const;
  std::size_t upper_index(ByteView key) const;
  // Room for one more slot; moves the slots (cursors follow).
  void reserve_one();
  // The slots' first/last marks after the count went from `old_count`.
  void mark_ends(std::size_t old_count) noexcept;
  // A copy of `bytes` in the arena (compacting it first when mostly garbage).
  const std::uint8_t* keep_bytes(ByteView bytes);
  void compact_arena();
  void drop_slot(std::size_t index);
  std::size_t computed_estimate() const;
  void recount_arena();

  PageNumber number_;
  std::uint8_t level_;
  std::unique_ptr<TreeEntry[]> slots_;
  std::size_t count_ = 0;
  std::size_t capacity_ = 0;
  std::size_t size_estimate_ = kPageHeaderSize;
  std::vector<EntryCursor*> cursors_;
  // Buffers pages were read from: slots not in the arena borrow them. A
  // split shares them (and the arena chunks) with the new page.
  std::vector<std::shared_ptr<const std::uint8_t[]>> storages_;
  std::vector<ArenaChunk> chunks_;
  // The chunk new bytes go to (the last of chunks_, unless shared after a
  // split) and how much of it is used.
  std::uint8_t* fill_ = nullptr;
  std::size_t fill_left_ = 0;
  std::size_t arena_size_ = 0;   // bytes in chunks_
  std::size_t arena_live_ = 0;   // bytes of slots in the arena
};

}  // namespace brenvik::table
