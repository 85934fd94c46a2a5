#pragma once
// The entries of one cached page, in memory: a binary search tree by key in
// which every node knows the size of its subtree. Insertion keeps it balanced
// by subtree sizes; removal only relinks. The page also keeps its level, its
// size estimate (13 + the sum of its entries' sizes, each total length + 5 on a
// leaf, + 9 on an interior page) and the cursors positioned in it.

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

// One entry in a page's tree. Interior pages' entries are separators: the key
// of their child's first entry, and the child's page number.
class TreeEntry {
 public:
  const PageEntry& entry() const { return entry_; }
  ByteView key() const { return entry_.key(); }
  ByteView data() const { return entry_.data(); }
  PageNumber child() const { return child_; }
  // Pages move at commit (and when a page is freed): the parent follows.
  void set_child(PageNumber child) { child_ = child; }

  // In-page neighbours in key order (none past either end).
  const TreeEntry* next() const;
  const TreeEntry* previous() const;
  TreeEntry* next() { return const_cast<TreeEntry*>(std::as_const(*this).next()); }
  TreeEntry* previous() { return const_cast<TreeEntry*>(std::as_const(*this).previous()); }

 private:
  friend class PageTree;
  friend struct PageNodeBlock;
  TreeEntry() = default;
  TreeEntry(PageEntry entry, PageNumber child) : entry_(std::move(entry)), child_(child) {}

  TreeEntry* left_ = nullptr;
  TreeEntry* right_ = nullptr;
  TreeEntry* parent_ = nullptr;
  std::uint32_t size_ = 1;
  PageEntry entry_;
  PageNumber child_ = 0;
  bool pooled_ = false;  // lives in a PageNodeBlock, not allocated on its own
};

// The nodes of a page read from the file, allocated together, and the buffer
// their entries borrow. Pages that hold any of these nodes (a split hands
// nodes to a new page) share the block, which goes with the last of them.
struct PageNodeBlock {
  explicit PageNodeBlock(std::size_t count) : nodes(new TreeEntry[count]) {}
  std::unique_ptr<TreeEntry[]> nodes;
  std::shared_ptr<const std::uint8_t[]> storage;
};

class PageTree {
 public:
  explicit PageTree(PageNumber number, std::uint8_t level = 0);
  // A page read from the file: a perfectly balanced tree (of n entries the
  // first n/2 go left of the root), children from the child list, and the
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
  std::size_t count() const { return size(root_); }
  bool empty() const { return root_ == nullptr; }
  std::size_t size_estimate() const { return size_estimate_; }
  // What `entry` adds to this page's estimate.
  std::size_t entry_size(const PageEntry& entry) const;

  // For writing: entries in order; children as blocks (a temporary number is
  // written as 0 until the child has its place, see child_numbers).
  TablePage to_table_page() const;
  // The same with entries that borrow this tree's bytes, so nothing is copied:
  // for encoding at once, and never kept past a change to the tree.
  TablePage borrowed_table_page() const;
  std::vector<PageNumber> child_numbers() const;

  // Kept from one change of the tree to the next, so asking is O(1) while
  // the page only is read.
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
  // Removes this very entry, found through its parent links (300 when they do
  // not lead to this page's root).
  PageEntry remove_node(const TreeEntry& entry);

  // Splitting. take_all moves every entry, the level and the estimate to
  // `empty_page`, leaving this page empty with a fresh estimate.
  void take_all(PageTree& empty_page);
  // Splits at the tree's root node N: this page keeps N's left subtree,
  // `empty_page` takes the right one, N goes to the side with fewer entries
  // (`empty_page` on a tie); both estimates are recomputed.
  void split_at_root(PageTree& empty_page);
  // Replaces the entry with this key by `entry` (same key), keeping the node
  // and the cursors on it; adjusts the estimate. False when the key is absent.
  bool replace_bytes(PageEntry entry);

  // Only an empty page changes level (the root, when it grows).
  void set_level(std::uint8_t level);

  // Every cursor here loses its page and keeps a key copy of its entry.
  void detach_cursors();

  // Problems of the in-page structure (sizes, parent links, key order,
  // estimate); empty when sound. For tests and checks.
  std::string validate() const;

 private:
  friend class EntryCursor;

  static std::size_t size(const TreeEntry* node) { return node ? node->size_ : 0; }
  TreeEntry* insert_node(TreeEntry* node, TreeEntry* fresh);
  void relink_up(TreeEntry* from);
  PageEntry unlink(TreeEntry* node);
  std::size_t computed_estimate() const;
  std::size_t count_loose_nodes() const;
  void destroy(TreeEntry* node);
  void find_ends() const;
  void ends_changed() noexcept { ends_known_ = false; }

  PageNumber number_;
  std::uint8_t level_;
  TreeEntry* root_ = nullptr;
  std::size_t size_estimate_ = kPageHeaderSize;
  std::vector<EntryCursor*> cursors_;
  std::vector<std::shared_ptr<const PageNodeBlock>> blocks_;
  // Nodes allocated one by one (inserted since the page was read); with none,
  // freeing the page needs no walk over its nodes.
  std::size_t loose_nodes_ = 0;
  // The first and last entries, while ends_known_.
  mutable TreeEntry* first_ = nullptr;
  mutable TreeEntry* last_ = nullptr;
  mutable bool ends_known_ = false;
};

}  // namespace brenvik::table
