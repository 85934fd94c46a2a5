#pragma once
// The file's ordered set of entries as a B-tree of pages. Leaves hold the
// entries; every interior entry is a separator: the key of its child's first
// entry. A search descends to the child of the greatest separator not greater
// than the key. Pages split when their size estimate is too large; pages are
// never merged, a page that empties is freed with its separator, and the tree
// never loses a level.
//
// Answered entries are live in-page entries: they stay valid until the next
// call of this tree, of a cursor or of the page store.

#include <cstddef>
#include <optional>

#include "drivers/table/store/engine_status.h"
#include "drivers/table/store/page_entry.h"
#include "drivers/table/store/page_store.h"
#include "drivers/table/store/page_tree.h"

namespace brenvik::table {

// A page splits when its estimate exceeds kSplitEstimate, or exceeds
// kSplitSmallEstimate while it holds more than kSplitSmallCount entries.
inline constexpr std::size_t kSplitEstimate = 15094;
inline constexpr std::size_t kSplitSmallEstimate = 4096;
inline constexpr std::size_t kSplitSmallCount = 20;

bool page_needs_split(const PageTree& page);

// Where a search ended: the leaf page, the entry (or none), and the smallest
// separator known to lie above the leaf's keys (none for the rightmost leaf),
// below which a key may be put straight into this leaf.
struct LeafPosition {
  PageTree* page = nullptr;
  TreeEntry* entry = nullptr;
  std::optional<Bytes> fence;
};

class BTree {
 public:
  explicit BTree(PageStore& store) : store_(store) {}

  PageStore& store() const { return store_; }

  // InsertEntry. Refused in read state (1194); an entry whose leaf size or
  // separator size alone would overfill a page raises 1364 and an equal key
  // 706, both before anything changes.
  void insert_entry(PageEntry entry);
  // The same unless an entry has that key: then false, changing nothing and
  // raising nothing (the checks come after the look). One descent serves
  // both, where find_entry and insert_entry take one each.
  bool insert_entry_if_absent(PageEntry entry);
  // Gives the entry with `entry`'s key the new bytes (same checks as insert);
  // false, changing nothing, when no entry has that key.
  bool replace_entry(PageEntry entry);
  // DeleteEntry: removes the entry with this key; false when there is none.
  // The LowEntry is never removed (false). Refused in read state (1203).
  bool delete_entry(ByteView key);

  const TreeEntry* find_entry(ByteView key);
  // Smallest entry with a greater key.
  const TreeEntry* find_next_entry(ByteView key);
  // The same after a live entry: its in-page successor when it has one.
  const TreeEntry* find_next_entry(const TreeEntry& live);
  // Greatest entry with a smaller key, never the LowEntry.
  const TreeEntry* find_prev_entry(ByteView key);

  // The same searches answering where they ended (for cursors).
  LeafPosition locate(ByteView key);
  LeafPosition locate_next(ByteView key);
  LeafPosition locate_prev(ByteView key);
  LeafPosition locate_last();

  // 1364 when `entry` could never fit a page as a leaf entry or, by its key,
  // as a separator.
  static void require_fits(const PageEntry& entry);

 private:
  friend class EntryCursor;

  // The page at `level` on the way to `key` (level 0: the leaf), and the
  // smallest separator above it when `fence` is given.
  PageTree& descend(ByteView key, std::uint8_t level, std::optional<Bytes>* fence = nullptr);
  // The leaf the last search ended in, when it is still in memory and `key`
  // lies inside it (an entry not greater and one greater than the key both
  // there): a descent from the root would end in that very leaf, since a
  // leaf holds an unbroken run of the tree's order. Null otherwise. The root
  // must have been asked for first, so the header is current.
  PageTree* leaf_around(ByteView key);
  LeafPosition locate_next_from(PageNumber page, ByteView key, std::optional<Bytes> fence, int expected_level);
  void insert_at_level(PageEntry entry, PageNumber child, std::uint8_t level);
  // SplitPage; answers whether `page` was split (its cursors are then detached).
  bool split_page(PageTree& page);
  void add_separator(PageTree& page);
  void refresh_separators(ByteView key);

  PageStore& store_;
  // Where the last search by key ended (0: none yet). Only a hint: it is
  // checked against the page's keys at every use.
  PageNumber last_leaf_ = 0;
};

}  // namespace brenvik::table
