/*
 * Holds a place among the tree's entries and edits the tree there. attach() puts the cursor on a
 * live node and lists it in the page's cursors_, which is how the page can reach it; leave()
 * undoes both. With no page set, key_ alone holds the place, and current(), next() and previous()
 * search the tree from it. insert() and remove() work directly in the page where they can;
 * otherwise they go through the tree and keep a key to search for.
 */
#include "drivers/table/store/entry_cursor.h"

#include <algorithm>

#include "drivers/table/store/engine_fault.h"

namespace brenvik::table {

namespace {
Bytes copy_key(ByteView key) { return Bytes(key.begin(), key.end()); }
}  // namespace

void EntryCursor::leave() {
  if (page_) {
    auto& list = page_->cursors_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
  page_ = nullptr;
  node_ = nullptr;
  key_.reset();
  fence_.reset();
}

void EntryCursor::attach(const LeafPosition& position) {
  leave();
  if (!position.page || !position.entry) return;
  page_ = position.page;
  node_ = position.entry;
  fence_ = position.fence;
  page_->cursors_.push_back(this);
}

// The key is copied while node_ is still valid. Unlike leave(), this does not touch the page's
// cursors_ list, so the page, which makes the call, has to take care of its own list.
void EntryCursor::detach_from_page() {
  if (node_) key_ = node_->entry().key_only();
  page_ = nullptr;
  node_ = nullptr;
  fence_.reset();
}

void EntryCursor::forget_entry() {
  page_ = nullptr;
  node_ = nullptr;
  key_.reset();
  fence_.reset();
}

void EntryCursor::set(ByteView key) {
  // Copied before leave(), because the view may point into key_ or the node being given up; if the
  // copy is refused, the cursor stays where it was.
  PageEntry copy = PageEntry::from_parts(key);
  leave();
  key_ = std::move(copy);
}

void EntryCursor::set_inserting(PageEntry entry) {
  Bytes key = copy_key(entry.key());
  tree_->insert_entry(std::move(entry));
  set(key);
}

void EntryCursor::release() { leave(); }

const TreeEntry* EntryCursor::current() {
  tree_->store().require_header(status::kCursorCurrentNoHeader);
  if (!page_) {
    if (!key_) return nullptr;
    // The copy goes either way: a key that no longer exists leaves nothing.
    attach(tree_->locate(key_->key()));
  }
  if (!page_ || node_->key().empty()) return nullptr;
  return node_;
}

void EntryCursor::replace_current(PageEntry entry) {
  if (page_ == nullptr || compare_keys(node_->key(), entry.key()) != 0) {
    tree_->replace_entry(std::move(entry));
    return;
  }
  // This path bypasses BTree::replace_entry, so the read state, the size, the dirty mark and the
  // split are handled here.
  if (tree_->store().in_read_state()) raise_engine_fault(status::kInsertInReadState, "replacement in read state");
  BTree::require_fits(entry);
  PageTree& page = *page_;
  page.replace_bytes(std::move(entry));
  tree_->store().mark_dirty(page);
  tree_->split_page(page);
}

const TreeEntry* EntryCursor::next() {
  tree_->store().require_header(status::kCursorCurrentNoHeader);
  Bytes key;
  if (page_) {
    if (TreeEntry* n = node_->next()) {
      node_ = n;
      return node_;
    }
    key = copy_key(node_->key());
  } else if (key_) {
    key = copy_key(key_->key());
  } else {
    return nullptr;
  }
  attach(tree_->locate_next(key));
  return page_ ? node_ : nullptr;
}

const TreeEntry* EntryCursor::previous() {
  tree_->store().require_header(status::kCursorCurrentNoHeader);
  Bytes key;
  if (page_) {
    if (TreeEntry* p = node_->previous()) {
      if (p->key().empty()) {  // only the LowEntry lies before
        leave();
        return nullptr;
      }
      node_ = p;
      return node_;
    }
    key = copy_key(node_->key());
  } else if (key_) {
    key = copy_key(key_->key());
  } else {
    return nullptr;
  }
  attach(tree_->locate_prev(key));
  return page_ ? node_ : nullptr;
}

const TreeEntry* EntryCursor::first() {
  set({});
  return next();
}

const TreeEntry* EntryCursor::last() {
  tree_->store().require_header(status::kCursorCurrentNoHeader);
  attach(tree_->locate_last());
  return page_ ? node_ : nullptr;
}

void EntryCursor::insert(PageEntry entry) {
  PageStore& store = tree_->store();
  if (store.in_read_state()) raise_engine_fault(status::kCursorInsertInReadState, "cursor insertion in read state");
  store.require_header(status::kCursorInsertNoHeader);
  BTree::require_fits(entry);
  Bytes key = copy_key(entry.key());
  // Straight into the cursor's page when the key lies after the cursor's
  // entry and below the page's upper bound; anything else goes by the root.
  if (page_ && compare_keys(key, node_->key()) > 0 && (!fence_ || compare_keys(key, *fence_) < 0)) {
    // With the cursor on B and a fence of F, D is inserted here, while F itself is not below the
    // fence and goes by the root.
    PageTree& page = *page_;
    TreeEntry* fresh = page.insert(std::move(entry));
    store.mark_dirty(page);
    if (!tree_->split_page(page)) {
      node_ = fresh;
      return;
    }
  } else {
    tree_->insert_entry(std::move(entry));
  }
  set(key);
  current();
}

void EntryCursor::remove() {
  if (!current()) return;
  PageStore& store = tree_->store();
  if (TreeEntry* before = node_->previous()) {
    if (store.in_read_state()) raise_engine_fault(status::kCursorDeleteInReadState, "cursor deletion in read state");
    PageTree& page = *page_;
    TreeEntry* victim = node_;
    // Stepped back before the removal, so the page does not find this cursor on the entry it
    // frees, and a key copied during the removal is that of the entry before.
    node_ = before;
    page.remove_node(*victim);
    store.mark_dirty(page);
    return;
  }
  if (store.in_read_state()) raise_engine_fault(status::kDeleteInReadState, "deletion in read state");
  Bytes key = copy_key(node_->key());
  // No entry precedes this one in its page, so the tree has to find the one before. Its key is
  // copied, and the cursor moved to that key, before the deletion can change pages; with none
  // before, the empty key is used.
  const TreeEntry* before = tree_->find_prev_entry(key);
  Bytes before_key = before ? copy_key(before->key()) : Bytes{};
  set(before_key);
  tree_->delete_entry(key);
}

}  // namespace brenvik::table
