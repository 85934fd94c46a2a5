#pragma once
// A position in a table file's ordered set that survives changes to it. While
// its page is cached and unchanged in shape the cursor sits on the live entry;
// when the page is split, loses an entry, or leaves the cache, the cursor
// keeps a copy of its entry's key and finds it again on its next use. A cursor
// whose entry was deleted answers none.

#include <optional>

#include "drivers/table/store/btree.h"

namespace brenvik::table {

class EntryCursor {
 public:
  // CursorInit: no page, no entry.
  explicit EntryCursor(BTree& tree) : tree_(&tree) {}
  ~EntryCursor() { release(); }
  EntryCursor(const EntryCursor&) = delete;
  EntryCursor& operator=(const EntryCursor&) = delete;

  // CursorSet with a key: the cursor will stand on the entry with this key
  // (found again by current()). The empty key is the LowEntry's: current()
  // then answers none and next() the first entry.
  void set(ByteView key);
  // CursorSet with the insert flag: inserts `entry` (as BTree::insert_entry)
  // and stands on it.
  void set_inserting(PageEntry entry);
  // CursorRelease: no entry.
  void release();

  // CursorCurrent: the entry the cursor stands on, or none (no entry, the
  // LowEntry, or an entry that was deleted). Engine status 256 when the
  // header cannot be read.
  const TreeEntry* current();

  // CursorInsert: inserts `entry` and moves onto it. An entry just after the
  // cursor's entry within the cursor's leaf goes straight into that page.
  // Refused in read state (231); 232 when the header cannot be read; 706 and
  // 1364 as BTree::insert_entry.
  void insert(PageEntry entry);

  // Gives the entry the cursor stands on the bytes of `entry` (same key), as
  // BTree::replace_entry does and with its checks, without searching for it
  // while the cursor sits in its page; the cursor stays on it. Without that
  // entry under the cursor it is BTree::replace_entry.
  void replace_current(PageEntry entry);

  // CursorDelete: deletes the cursor's entry and moves onto the entry before
  // it (none before the first). Nothing without an entry. Refused in read
  // state (337 within a page, 1203 otherwise).
  void remove();

  // Moves to the next / previous entry (the LowEntry is skipped) and answers
  // it; none, with the cursor at the end, past either end. A cursor whose key
  // was deleted moves relative to that key.
  const TreeEntry* next();
  const TreeEntry* previous();
  // The first / last entry after the LowEntry (none in an empty set).
  const TreeEntry* first();
  const TreeEntry* last();

  // Positioned on a live entry of a cached page.
  bool in_page() const { return page_ != nullptr; }
  // Positioned on a live entry with exactly this key. Looks at nothing but
  // the entry (next() and current() read the header first, and a changed
  // file drops the page, which leaves the cursor on a copy of the key).
  bool stands_on(ByteView key) const { return page_ != nullptr && compare_keys(node_->key(), key) == 0; }
  // Stands on nothing at all (no entry and no key to find again).
  bool at_end() const { return page_ == nullptr && !key_; }

 private:
  friend class PageTree;

  void leave();
  void attach(const LeafPosition& position);
  // Called by the page: it split, lost an entry or is destroyed.
  void detach_from_page();
  // Called by the page: the cursor's entry was freed.
  void forget_entry();

  BTree* tree_;
  PageTree* page_ = nullptr;
  TreeEntry* node_ = nullptr;         // live entry while page_ is set
  std::optional<PageEntry> key_;      // key copy while page_ is not set
  std::optional<Bytes> fence_;        // keys below it belong to page_
};

}  // namespace brenvik::table
