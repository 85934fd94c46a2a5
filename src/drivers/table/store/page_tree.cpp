#include "drivers/table/store/page_tree.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "drivers/table/store/engine_fault.h"
#include "drivers/table/store/entry_cursor.h"

namespace brenvik::table {

// --- TreeEntry --------------------------------------------------------------

const TreeEntry* TreeEntry::next() const {
  if (right_) {
    const TreeEntry* n = right_;
    while (n->left_) n = n->left_;
    return n;
  }
  const TreeEntry* n = this;
  while (n->parent_ && n->parent_->right_ == n) n = n->parent_;
  return n->parent_;
}

const TreeEntry* TreeEntry::previous() const {
  if (left_) {
    const TreeEntry* n = left_;
    while (n->right_) n = n->right_;
    return n;
  }
  const TreeEntry* n = this;
  while (n->parent_ && n->parent_->left_ == n) n = n->parent_;
  return n->parent_;
}

// --- PageTree ---------------------------------------------------------------

PageTree::PageTree(PageNumber number, std::uint8_t level) : number_(number), level_(level) {}

PageTree::PageTree(PageNumber number, const TablePage& page) : number_(number), level_(page.level) {
  if (!page.is_leaf() && page.children.size() != page.entries.size())
    throw std::invalid_argument("interior page without one child per entry");
  // One allocation for all nodes; entries that borrow the decoded page's
  // buffer keep borrowing it (the block holds it), others are copied.
  auto block = std::make_shared<PageNodeBlock>(page.entries.size());
  block->storage = page.storage;
  const std::size_t count = page.entries.size();
  for (std::size_t i = 0; i < count; ++i) {
    TreeEntry& n = block->nodes[i];
    const PageEntry& e = page.entries[i];
    if (e.borrowed() && page.storage) {
      n.entry_.borrow(e.bytes(), e.key_length());
    } else {
      n.entry_ = e;
    }
    n.child_ = page.is_leaf() ? 0 : page.children[i];
    n.pooled_ = true;
  }
  // Perfectly balanced: of n nodes the first n/2 form the left subtree.
  struct Builder {
    TreeEntry* nodes;
    TreeEntry* build(std::size_t lo, std::size_t hi, TreeEntry* parent) {
      if (lo >= hi) return nullptr;
      std::size_t mid = lo + (hi - lo) / 2;
      TreeEntry* n = &nodes[mid];
      n->parent_ = parent;
      n->left_ = build(lo, mid, n);
      n->right_ = build(mid + 1, hi, n);
      n->size_ = static_cast<std::uint32_t>(hi - lo);
      return n;
    }
  };
  root_ = Builder{block->nodes.get()}.build(0, count, nullptr);
  if (count != 0) blocks_.push_back(std::move(block));
  size_estimate_ = page.size_estimate;
}

PageTree::~PageTree() {
  detach_cursors();
  if (loose_nodes_ != 0) destroy(root_);
}

std::size_t PageTree::count_loose_nodes() const {
  std::size_t n = 0;
  for (const TreeEntry* e = first(); e; e = e->next()) n += e->pooled_ ? 0 : 1;
  return n;
}

void PageTree::destroy(TreeEntry* node) {
  // Iterative, so that a degenerate tree cannot exhaust the stack.
  while (node) {
    if (node->left_) {
      TreeEntry* l = node->left_;
      node->left_ = l->right_;
      l->right_ = node;
      node = l;
    } else {
      TreeEntry* r = node->right_;
      if (!node->pooled_) delete node;
      node = r;
    }
  }
}

std::size_t PageTree::entry_size(const PageEntry& entry) const {
  return entry.total_length() + (is_leaf() ? kLeafEntryOverhead : kInteriorEntryOverhead);
}

std::size_t PageTree::computed_estimate() const {
  std::size_t sum = kPageHeaderSize;
  for (const TreeEntry* n = first(); n; n = n->next()) sum += entry_size(n->entry());
  return sum;
}

TablePage PageTree::to_table_page() const {
  TablePage page;
  page.level = level_;
  page.size_estimate = static_cast<std::uint32_t>(size_estimate_);
  for (const TreeEntry* n = first(); n; n = n->next()) {
    page.entries.push_back(n->entry());
    if (!is_leaf()) page.children.push_back(n->child() >= 0 ? static_cast<std::uint32_t>(n->child()) : 0);
  }
  return page;
}

TablePage PageTree::borrowed_table_page() const {
  TablePage page;
  page.level = level_;
  page.size_estimate = static_cast<std::uint32_t>(size_estimate_);
  const std::size_t n = count();
  // Reserved in full: growing would move the entries, and a moved entry
  // copies what it borrowed.
  page.entries.reserve(n);
  if (!is_leaf()) page.children.reserve(n);
  for (const TreeEntry* e = first(); e; e = e->next()) {
    page.entries.emplace_back().borrow(e->entry().bytes(), e->entry().key_length());
    if (!is_leaf()) page.children.push_back(e->child() >= 0 ? static_cast<std::uint32_t>(e->child()) : 0);
  }
  return page;
}

std::vector<PageNumber> PageTree::child_numbers() const {
  std::vector<PageNumber> out;
  if (is_leaf()) return out;
  for (const TreeEntry* n = first(); n; n = n->next()) out.push_back(n->child());
  return out;
}

void PageTree::find_ends() const {
  TreeEntry* n = root_;
  while (n && n->left_) n = n->left_;
  first_ = n;
  n = root_;
  while (n && n->right_) n = n->right_;
  last_ = n;
  ends_known_ = true;
}

TreeEntry* PageTree::first() const {
  if (!ends_known_) find_ends();
  return first_;
}

TreeEntry* PageTree::last() const {
  if (!ends_known_) find_ends();
  return last_;
}

TreeEntry* PageTree::find(ByteView key) const {
  TreeEntry* n = root_;
  while (n) {
    int c = compare_keys(key, n->key());
    if (c == 0) return n;
    n = c < 0 ? n->left_ : n->right_;
  }
  return nullptr;
}

TreeEntry* PageTree::find_not_greater(ByteView key) const {
  TreeEntry* best = nullptr;
  for (TreeEntry* n = root_; n;) {
    int c = compare_keys(n->key(), key);
    if (c == 0) return n;
    if (c < 0) {
      best = n;
      n = n->right_;
    } else {
      n = n->left_;
    }
  }
  return best;
}

TreeEntry* PageTree::find_less(ByteView key) const {
  TreeEntry* best = nullptr;
  for (TreeEntry* n = root_; n;) {
    if (compare_keys(n->key(), key) < 0) {
      best = n;
      n = n->right_;
    } else {
      n = n->left_;
    }
  }
  return best;
}

TreeEntry* PageTree::find_greater(ByteView key) const {
  TreeEntry* best = nullptr;
  for (TreeEntry* n = root_; n;) {
    if (compare_keys(n->key(), key) > 0) {
      best = n;
      n = n->left_;
    } else {
      n = n->right_;
    }
  }
  return best;
}

// Inserts below `t` and answers the new subtree root. The key is compared on
// the way down, so a duplicate raises before any link changes; on the way up
// each node rotates towards its heavier side when that side's outer subtree
// is at least as large as the lighter side.
TreeEntry* PageTree::insert_node(TreeEntry* t, TreeEntry* fresh) {
  if (!t) return fresh;
  int c = compare_keys(fresh->key(), t->key());
  if (c == 0) raise_engine_fault(status::kDuplicateKey, "in-page insertion of a key the page holds");
  if (c < 0) {
    t->left_ = insert_node(t->left_, fresh);
    t->left_->parent_ = t;
  } else {
    t->right_ = insert_node(t->right_, fresh);
    t->right_->parent_ = t;
  }
  auto sz = [](const TreeEntry* n) { return static_cast<long>(size(n)); };
  TreeEntry* l = t->left_;
  TreeEntry* r = t->right_;
  TreeEntry* top = t;
  if (r && sz(r) - sz(l) > sz(r->left_)) {
    t->right_ = r->left_;
    if (t->right_) t->right_->parent_ = t;
    r->left_ = t;
    t->parent_ = r;
    top = r;
  } else if (l && sz(l) - sz(r) > sz(l->right_)) {
    t->left_ = l->right_;
    if (t->left_) t->left_->parent_ = t;
    l->right_ = t;
    t->parent_ = l;
    top = l;
  }
  t->size_ = static_cast<std::uint32_t>(size(t->left_) + size(t->right_) + 1);
  if (top != t) top->size_ = static_cast<std::uint32_t>(size(top->left_) + size(top->right_) + 1);
  return top;
}

TreeEntry* PageTree::insert(PageEntry entry, PageNumber child) {
  std::size_t grow = entry_size(entry);
  auto fresh = std::unique_ptr<TreeEntry>(new TreeEntry(std::move(entry), is_leaf() ? 0 : child));
  TreeEntry* node = fresh.get();
  root_ = insert_node(root_, node);
  ends_changed();
  fresh.release();
  ++loose_nodes_;
  root_->parent_ = nullptr;
  size_estimate_ += grow;
  return node;
}

void PageTree::relink_up(TreeEntry* from) {
  for (TreeEntry* n = from; n; n = n->parent_)
    n->size_ = static_cast<std::uint32_t>(size(n->left_) + size(n->right_) + 1);
}

// Takes `x` out of the tree: an only subtree replaces it, else the neighbour
// from the larger subtree takes its place and both its subtrees.
PageEntry PageTree::unlink(TreeEntry* x) {
  TreeEntry* repl = nullptr;
  TreeEntry* fix_from = x->parent_;
  if (!x->left_) {
    repl = x->right_;
  } else if (!x->right_) {
    repl = x->left_;
  } else if (size(x->left_) > size(x->right_)) {
    TreeEntry* m = x->left_;
    while (m->right_) m = m->right_;
    if (m != x->left_) {
      fix_from = m->parent_;
      m->parent_->right_ = m->left_;
      if (m->left_) m->left_->parent_ = m->parent_;
      m->left_ = x->left_;
      m->left_->parent_ = m;
    } else {
      fix_from = m;
    }
    m->right_ = x->right_;
    m->right_->parent_ = m;
    repl = m;
  } else {
    TreeEntry* m = x->right_;
    while (m->left_) m = m->left_;
    if (m != x->right_) {
      fix_from = m->parent_;
      m->parent_->left_ = m->right_;
      if (m->right_) m->right_->parent_ = m->parent_;
      m->right_ = x->right_;
      m->right_->parent_ = m;
    } else {
      fix_from = m;
    }
    m->left_ = x->left_;
    m->left_->parent_ = m;
    repl = m;
  }
  ends_changed();
  if (repl) repl->parent_ = x->parent_;
  if (!x->parent_) {
    root_ = repl;
  } else if (x->parent_->left_ == x) {
    x->parent_->left_ = repl;
  } else {
    x->parent_->right_ = repl;
  }
  relink_up(fix_from);

  // Cursors standing on the entry lose it (they answer none from now on).
  std::vector<EntryCursor*> keep;
  std::vector<EntryCursor*> lost;
  for (EntryCursor* c : cursors_) (c->node_ == x ? lost : keep).push_back(c);
  cursors_ = std::move(keep);
  for (EntryCursor* c : lost) c->forget_entry();

  size_estimate_ -= std::min(size_estimate_ - kPageHeaderSize, entry_size(x->entry_));
  PageEntry out = std::move(x->entry_);
  if (!x->pooled_) {
    delete x;
    --loose_nodes_;
  }
  return out;
}

PageEntry PageTree::remove(ByteView key) {
  TreeEntry* x = find(key);
  if (!x) raise_engine_fault(status::kEntryNotFound, "in-page removal of a key the page does not hold");
  return unlink(x);
}

PageEntry PageTree::remove_node(const TreeEntry& entry) {
  const TreeEntry* n = &entry;
  while (n->parent_) {
    if (n->parent_->left_ != n && n->parent_->right_ != n) break;
    n = n->parent_;
  }
  if (n != root_ || n->parent_)
    raise_engine_fault(status::kEntryNotInTree, "entry's parent links do not lead to its page's root");
  return unlink(const_cast<TreeEntry*>(&entry));
}

void PageTree::set_level(std::uint8_t level) {
  if (!empty()) throw std::logic_error("level change of a page that holds entries");
  level_ = level;
}

void PageTree::take_all(PageTree& empty_page) {
  if (!empty_page.empty()) throw std::logic_error("take_all into a page that holds entries");
  detach_cursors();
  empty_page.detach_cursors();
  ends_changed();
  empty_page.ends_changed();
  empty_page.root_ = root_;
  empty_page.level_ = level_;
  empty_page.size_estimate_ = size_estimate_;
  empty_page.blocks_ = std::move(blocks_);
  blocks_.clear();
  empty_page.loose_nodes_ = loose_nodes_;
  loose_nodes_ = 0;
  root_ = nullptr;
  size_estimate_ = kPageHeaderSize;
}

void PageTree::split_at_root(PageTree& empty_page) {
  if (!empty_page.empty()) throw std::logic_error("split into a page that holds entries");
  if (count() < 2) raise_engine_fault(status::kSplitTooFewEntries, "split of a page with fewer than two entries");
  detach_cursors();
  ends_changed();
  empty_page.ends_changed();
  empty_page.level_ = level_;
  empty_page.blocks_ = blocks_;  // both halves may hold pooled nodes
  TreeEntry* n = root_;
  root_ = n->left_;
  empty_page.root_ = n->right_;
  if (root_) root_->parent_ = nullptr;
  if (empty_page.root_) empty_page.root_->parent_ = nullptr;
  n->left_ = n->right_ = nullptr;
  n->parent_ = nullptr;
  n->size_ = 1;
  PageTree& side = count() < empty_page.count() ? *this : empty_page;
  side.root_ = side.insert_node(side.root_, n);
  side.root_->parent_ = nullptr;
  size_estimate_ = computed_estimate();
  empty_page.size_estimate_ = empty_page.computed_estimate();
  loose_nodes_ = count_loose_nodes();
  empty_page.loose_nodes_ = empty_page.count_loose_nodes();
}

bool PageTree::replace_bytes(PageEntry entry) {
  TreeEntry* n = find(entry.key());
  if (!n) return false;
  size_estimate_ = size_estimate_ - entry_size(n->entry_) + entry_size(entry);
  n->entry_ = std::move(entry);
  return true;
}

void PageTree::detach_cursors() {
  std::vector<EntryCursor*> list;
  list.swap(cursors_);
  for (EntryCursor* c : list) c->detach_from_page();
}

std::string PageTree::validate() const {
  std::string problems;
  std::size_t count_seen = 0;
  struct Walker {
    const PageTree& page;
    std::string& problems;
    std::size_t& seen;
    std::size_t check(const TreeEntry* n, const TreeEntry* parent) {
      if (!n) return 0;
      if (n->parent_ != parent) problems += "wrong parent link; ";
      std::size_t s = check(n->left_, n) + check(n->right_, n) + 1;
      if (n->size_ != s) problems += "wrong subtree size; ";
      if (!page.is_leaf() && n->entry_.total_length() != n->entry_.key_length()) problems += "separator with data; ";
      ++seen;
      return s;
    }
  };
  Walker{*this, problems, count_seen}.check(root_, nullptr);
  const TreeEntry* prev = nullptr;
  for (const TreeEntry* n = first(); n; n = n->next()) {
    if (prev && compare_keys(prev->key(), n->key()) >= 0) problems += "keys out of order; ";
    prev = n;
  }
  if (ends_known_) {
    const TreeEntry* leftmost = root_;
    while (leftmost && leftmost->left_) leftmost = leftmost->left_;
    const TreeEntry* rightmost = root_;
    while (rightmost && rightmost->right_) rightmost = rightmost->right_;
    if (first_ != leftmost || last_ != rightmost) problems += "first or last entry out of date; ";
  }
  if (computed_estimate() != size_estimate_)
    problems += "size estimate " + std::to_string(size_estimate_) + " but entries need " +
                std::to_string(computed_estimate()) + "; ";
  return problems;
}

}  // namespace brenvik::table
