#include "drivers/table/store/btree.h"

#include "drivers/table/store/engine_fault.h"

namespace brenvik::table {

namespace {

Bytes copy_key(const TreeEntry& e) { return Bytes(e.key().begin(), e.key().end()); }

// The separator a search for `key` follows in an interior page. A sound tree
// always has one not greater than the key (the LowEntry's copy comes first);
// a page without it sends keys below its first separator to the first child.
TreeEntry* route(const PageTree& page, ByteView key) {
  TreeEntry* e = page.find_not_greater(key);
  if (!e) e = page.first();
  if (!e) raise_engine_fault(status::kEntryNotFound, "search reached an empty interior page");
  return e;
}

void require_child_level(const PageTree& child, int expected_level) {
  if (child.level() != expected_level)
    raise_engine_fault(status::kEntryNotFound, "child page at level " + std::to_string(child.level()) +
                                                   " below a page at level " + std::to_string(expected_level + 1));
}

}  // namespace

bool page_needs_split(const PageTree& page) {
  std::size_t est = page.size_estimate();
  return est > kSplitEstimate || (est > kSplitSmallEstimate && page.count() > kSplitSmallCount);
}

void BTree::require_fits(const PageEntry& entry) {
  if (kPageHeaderSize + entry.total_length() + kLeafEntryOverhead > kSplitEstimate ||
      kPageHeaderSize + entry.key_length() + kInteriorEntryOverhead > kSplitEstimate)
    raise_engine_fault(status::kSplitTooFewEntries,
                       "an entry of " + std::to_string(entry.total_length()) + " bytes cannot share a page");
}

PageTree* BTree::leaf_around(ByteView key) {
  if (last_leaf_ == 0) return nullptr;
  PageTree* leaf = store_.cached_page(last_leaf_);
  if (leaf == nullptr || !leaf->is_leaf()) return nullptr;
  const TreeEntry* first = leaf->first();
  const TreeEntry* last = leaf->last();
  if (first == nullptr || compare_keys(first->key(), key) > 0 || compare_keys(last->key(), key) <= 0) return nullptr;
  return leaf;
}

PageTree& BTree::descend(ByteView key, std::uint8_t level, std::optional<Bytes>* fence) {
  const PageNumber root = store_.root_page();
  if (level == 0 && fence == nullptr) {
    if (PageTree* leaf = leaf_around(key)) return *leaf;
  }
  PageTree* page = &store_.load_page(root);
  if (page->level() < level) raise_engine_fault(status::kEntryNotFound, "tree lower than the level sought");
  while (page->level() > level) {
    TreeEntry* e = route(*page, key);
    if (fence) {
      if (const TreeEntry* above = e->next()) *fence = copy_key(*above);
    }
    int expected = page->level() - 1;
    page = &store_.load_page(e->child());
    require_child_level(*page, expected);
  }
  if (level == 0) last_leaf_ = page->number();
  return *page;
}

LeafPosition BTree::locate(ByteView key) {
  std::optional<Bytes> fence;
  PageTree& leaf = descend(key, 0, &fence);
  return LeafPosition{&leaf, leaf.find(key), std::move(fence)};
}

LeafPosition BTree::locate_next(ByteView key) {
  PageNumber root = store_.root_page();
  return locate_next_from(root, key, std::nullopt, -1);
}

LeafPosition BTree::locate_next_from(PageNumber number, ByteView key, std::optional<Bytes> fence,
                                     int expected_level) {
  PageTree* page = &store_.load_page(number);
  if (expected_level >= 0) require_child_level(*page, expected_level);
  if (page->is_leaf()) {
    last_leaf_ = page->number();
    return LeafPosition{page, page->find_greater(key), std::move(fence)};
  }
  int below = page->level() - 1;
  // The child that holds the key's place first; its keys may all be smaller.
  TreeEntry* e = route(*page, key);
  const TreeEntry* above = e->next();
  LeafPosition hit = locate_next_from(e->child(), key, above ? std::optional<Bytes>(copy_key(*above)) : fence, below);
  if (hit.entry) return hit;
  // Then the child of the smallest separator above the key, whose first entry
  // is the answer. The page may have left the cache meanwhile.
  page = &store_.load_page(number);
  TreeEntry* greater = page->find_greater(key);
  if (!greater) return LeafPosition{};
  above = greater->next();
  return locate_next_from(greater->child(), key, above ? std::optional<Bytes>(copy_key(*above)) : fence, below);
}

LeafPosition BTree::locate_prev(ByteView key) {
  std::optional<Bytes> fence;
  PageTree* page = &store_.load_page(store_.root_page());
  while (!page->is_leaf()) {
    TreeEntry* e = page->find_less(key);
    if (!e) return LeafPosition{};
    if (const TreeEntry* above = e->next()) fence = copy_key(*above);
    int expected = page->level() - 1;
    page = &store_.load_page(e->child());
    require_child_level(*page, expected);
  }
  TreeEntry* found = page->find_less(key);
  if (!found || found->key().empty()) return LeafPosition{};
  return LeafPosition{page, found, std::move(fence)};
}

LeafPosition BTree::locate_last() {
  PageTree* page = &store_.load_page(store_.root_page());
  while (!page->is_leaf()) {
    TreeEntry* e = page->last();
    if (!e) raise_engine_fault(status::kEntryNotFound, "search reached an empty interior page");
    int expected = page->level() - 1;
    page = &store_.load_page(e->child());
    require_child_level(*page, expected);
  }
  TreeEntry* found = page->last();
  if (!found || found->key().empty()) return LeafPosition{};
  return LeafPosition{page, found, std::nullopt};
}

const TreeEntry* BTree::find_entry(ByteView key) { return descend(key, 0).find(key); }

const TreeEntry* BTree::find_next_entry(ByteView key) {
  store_.root_page();
  if (PageTree* leaf = leaf_around(key)) return leaf->find_greater(key);
  return locate_next(key).entry;
}

const TreeEntry* BTree::find_next_entry(const TreeEntry& live) {
  if (const TreeEntry* n = live.next()) return n;
  Bytes key = copy_key(live);  // the search may evict the entry's page
  return locate_next(key).entry;
}

const TreeEntry* BTree::find_prev_entry(ByteView key) { return locate_prev(key).entry; }

void BTree::insert_entry(PageEntry entry) {
  if (store_.in_read_state()) raise_engine_fault(status::kInsertInReadState, "insertion in read state");
  require_fits(entry);
  insert_at_level(std::move(entry), 0, 0);
}

bool BTree::insert_entry_if_absent(PageEntry entry) {
  PageTree& leaf = descend(entry.key(), 0);
  if (leaf.find(entry.key()) != nullptr) return false;
  if (store_.in_read_state()) raise_engine_fault(status::kInsertInReadState, "insertion in read state");
  require_fits(entry);
  // Nothing was loaded since the descent, so `leaf` is where insert_at_level
  // would put the entry.
  leaf.insert(std::move(entry), 0);
  store_.mark_dirty(leaf);
  split_page(leaf);
  return true;
}

bool BTree::replace_entry(PageEntry entry) {
  if (store_.in_read_state()) raise_engine_fault(status::kInsertInReadState, "replacement in read state");
  require_fits(entry);
  PageTree& leaf = descend(entry.key(), 0);
  if (!leaf.replace_bytes(std::move(entry))) return false;
  store_.mark_dirty(leaf);
  split_page(leaf);
  return true;
}

void BTree::insert_at_level(PageEntry entry, PageNumber child, std::uint8_t level) {
  PageTree& page = descend(entry.key(), level);
  page.insert(std::move(entry), child);
  store_.mark_dirty(page);
  split_page(page);
}

bool BTree::split_page(PageTree& page) {
  if (!page_needs_split(page)) return false;
  if (page.count() <= 1)
    raise_engine_fault(status::kSplitTooFewEntries, "page of " + std::to_string(page.size_estimate()) +
                                                        " bytes holds a single entry");
  page.detach_cursors();
  // Both `page` and the new pages are dirty, so they stay cached while the
  // separators go in above them.
  if (page.number() == store_.root_page()) {
    // The root keeps its number: its entries move down into a new page and
    // the root, one level higher, gets that page's separator.
    PageTree& lower = store_.new_page(page.level());
    page.take_all(lower);
    page.set_level(static_cast<std::uint8_t>(lower.level() + 1));
    add_separator(lower);
    split_page(lower);
    return true;
  }
  PageTree& right = store_.new_page(page.level());
  page.split_in_half(right);
  add_separator(right);
  split_page(page);
  split_page(right);
  return true;
}

void BTree::add_separator(PageTree& page) {
  insert_at_level(page.first()->entry().key_only(), page.number(), static_cast<std::uint8_t>(page.level() + 1));
}

bool BTree::delete_entry(ByteView key) {
  if (store_.in_read_state()) raise_engine_fault(status::kDeleteInReadState, "deletion in read state");
  if (key.empty()) return false;  // the LowEntry heads the tree for good
  PageTree& leaf = descend(key, 0);
  if (!leaf.find(key)) return false;
  leaf.remove(key);
  store_.mark_dirty(leaf);
  leaf.detach_cursors();
  refresh_separators(key);
  return true;
}

// After `key` left its leaf, walks up the levels on the key's path: a child
// that emptied is freed with its separator; a child whose first key grew gets
// a new separator. Pages are found again from the root at every step, because
// freeing a page may move others and loading may evict clean ones.
void BTree::refresh_separators(ByteView key) {
  const int top = store_.load_page(store_.root_page()).level();
  for (int level = 1; level <= top; ++level) {
    const auto at = static_cast<std::uint8_t>(level);
    PageTree& parent = descend(key, at);
    TreeEntry* sep = route(parent, key);
    const PageNumber child_number = sep->child();
    const Bytes sep_key = copy_key(*sep);
    PageTree& child = store_.load_page(child_number);
    if (child.empty()) {
      store_.free_page(child_number);
      PageTree& again = descend(key, at);
      again.remove(sep_key);
      store_.mark_dirty(again);
    } else if (compare_keys(child.first()->key(), sep_key) > 0) {
      PageEntry fresh = child.first()->entry().key_only();
      PageTree& again = descend(key, at);
      again.remove(sep_key);
      store_.mark_dirty(again);
      insert_at_level(std::move(fresh), child_number, at);
    }
  }
}

}  // namespace brenvik::table
