/*
 * Holds a page's entries as an array of sorted slots that borrow their bytes, and changes them in
 * place while cursors stand on them. Lookups go through two binary searches, lower_index and
 * upper_index, which compare eight-byte words of the keys before their lengths. An insertion
 * copies the bytes into the arena through keep_bytes, shifts the slots, then repairs the end
 * marks, cursors, live byte count and size estimate; drop_slot does the reverse for both removals.
 * These counters must stay exact, because compact_arena sizes its new chunk by the live count
 * alone. Moves of whole arrays between pages detach the cursors first.
 */
#include "drivers/table/store/page_tree.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>

#include "drivers/table/store/engine_fault.h"
#include "drivers/table/store/entry_cursor.h"

namespace brenvik::table {

namespace {

// Arena chunks grow with the page's arena (half its size), within these
// bounds: small, so that a page's unused tail stays small.
constexpr std::size_t kMinChunk = 512;
// Half the arena size, clamped: an arena of 3000 bytes gets a chunk of 1500, an empty one 512, and
// one beyond 8192 gets 4096. An entry larger than that gets a chunk of its own size.
constexpr std::size_t kMaxChunk = 4096;
// The arena is rebuilt when its garbage (bytes of removed or replaced
// entries) outweighs its live bytes by this much.
constexpr std::size_t kArenaSlack = 32768;

// Page images hold unsigned block numbers, so a temporary number such as -3 becomes 0 here.
std::uint32_t child_block(PageNumber child) { return child >= 0 ? static_cast<std::uint32_t>(child) : 0; }

// Eight bytes of `key` from `at` as a big-endian number, zeros past its end.
// Keys whose words up to some point are equal sort as their next words do,
// and keys whose every word is equal as their lengths.
inline std::uint64_t key_word(ByteView key, std::size_t at) noexcept {
  // Zero when `at` is at or past the end, so the subtraction cannot wrap and the word comes out as
  // 0.
  const std::size_t left = key.size() > at ? key.size() - at : 0;
  if (left >= 8) {
    std::uint64_t v;
    std::memcpy(&v, key.data() + at, 8);
    // Big-endian order makes the first byte the most significant, so comparing two words as
    // numbers compares their bytes from left to right.
    if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
    return v;
  }
  std::uint64_t p = 0;
  // The first byte lands in the top eight bits: a key of the two bytes 41 42 (hex) gives
  // 0x4142000000000000.
  for (std::size_t i = 0; i < left; ++i) p |= std::uint64_t{key[at + i]} << (56 - 8 * i);
  return p;
}

std::uint64_t key_prefix(ByteView key) noexcept { return key_word(key, 0); }

// compare_keys(slot's key, key), where `prefix` is key_prefix(key).
inline int compare_slot(const TreeEntry& slot, std::uint64_t slot_prefix, std::uint64_t prefix, ByteView key) noexcept {
  if (slot_prefix != prefix) return slot_prefix < prefix ? -1 : 1;
  const ByteView own = slot.key();
  const std::size_t longest = std::max(own.size(), key.size());
  // The prefixes have already settled bytes 0 to 7, so keys of up to eight bytes skip this loop.
  for (std::size_t at = 8; at < longest; at += 8) {
    const std::uint64_t a = key_word(own, at);
    const std::uint64_t b = key_word(key, at);
    if (a != b) return a < b ? -1 : 1;
  }
  // Zero padding makes a key and the same key with a zero byte appended look alike in their words;
  // the length then puts the shorter one first.
  if (own.size() == key.size()) return 0;
  return own.size() < key.size() ? -1 : 1;
}

}  // namespace

// Allocates no slots; the first insertion makes room through reserve_one.
PageTree::PageTree(PageNumber number, std::uint8_t level) : number_(number), level_(level) {}

// Slots borrow from the page's read buffer where they can, and the shared pointer in storages_
// keeps that buffer alive for them. An entry that owns its bytes, or comes without a buffer, is
// copied into the arena, since `page` may go away after construction. The entries are taken in the
// order given, so they must already be sorted by key.
PageTree::PageTree(PageNumber number, const TablePage& page) : number_(number), level_(page.level) {
  if (!page.is_leaf() && page.children.size() != page.entries.size())
    throw std::invalid_argument("interior page without one child per entry");
  const std::size_t count = page.entries.size();
  // A little room, so the first insertions do not move every slot.
  capacity_ = count + (count != 0 ? 8 : 0);
  if (capacity_ != 0) slots_.reset(new TreeEntry[capacity_]);
  if (page.storage) storages_.push_back(page.storage);
  for (std::size_t i = 0; i < count; ++i) {
    TreeEntry& slot = slots_[i];
    const PageEntry& e = page.entries[i];
    if (e.borrowed() && page.storage) {
      slot.entry_.borrow(e.bytes(), e.key_length());
    } else {
      slot.entry_.borrow(ByteView(keep_bytes(e.bytes()), e.total_length()), e.key_length());
      slot.in_arena_ = true;
      arena_live_ += e.total_length();
    }
    // The prefix comes from the slot's own key, so the entry must be borrowed first.
    slot.prefix_ = key_prefix(slot.key());
    slot.child_ = page.is_leaf() ? 0 : page.children[i];
    count_ = i + 1;  // so that a rebuild of the arena sees the slot
  }
  mark_ends(0);
  // Taken as stored rather than recomputed; validate reports it if the entries add up to something
  // else.
  size_estimate_ = page.size_estimate;
}

PageTree::~PageTree() { detach_cursors(); }

std::size_t PageTree::entry_size(const PageEntry& entry) const {
  return entry.total_length() + (is_leaf() ? kLeafEntryOverhead : kInteriorEntryOverhead);
}

// The full sum from scratch, which the running size_estimate_ should equal. A leaf with entries of
// 20 and 30 bytes needs 13 + 25 + 35 = 73.
std::size_t PageTree::computed_estimate() const {
  std::size_t sum = kPageHeaderSize;
  for (const TreeEntry* n = begin_slots(); n != end_slots(); ++n) sum += entry_size(n->entry());
  return sum;
}

TablePage PageTree::to_table_page() const {
  TablePage page;
  page.level = level_;
  page.size_estimate = static_cast<std::uint32_t>(size_estimate_);
  page.entries.reserve(count_);
  for (const TreeEntry* n = begin_slots(); n != end_slots(); ++n) {
    // push_back copies the entry, and a copy owns its bytes, so the result outlives later changes
    // to this page.
    page.entries.push_back(n->entry());
    if (!is_leaf()) page.children.push_back(child_block(n->child()));
  }
  return page;
}

TablePage PageTree::borrowed_table_page() const {
  TablePage page;
  page.level = level_;
  page.size_estimate = static_cast<std::uint32_t>(size_estimate_);
  // Reserved in full: growing would move the entries, and a moved entry
  // copies what it borrowed.
  page.entries.reserve(count_);
  if (!is_leaf()) page.children.reserve(count_);
  for (const TreeEntry* e = begin_slots(); e != end_slots(); ++e) {
    page.entries.emplace_back().borrow(e->entry().bytes(), e->entry().key_length());
    if (!is_leaf()) page.children.push_back(child_block(e->child()));
  }
  return page;
}

// Keeps negative temporary numbers as they are, in the same order as the children of
// to_table_page, so a caller can match them by index. A leaf answers an empty list.
std::vector<PageNumber> PageTree::child_numbers() const {
  std::vector<PageNumber> out;
  if (is_leaf()) return out;
  out.reserve(count_);
  for (const TreeEntry* n = begin_slots(); n != end_slots(); ++n) out.push_back(n->child());
  return out;
}

TreeEntry* PageTree::first() const { return count_ != 0 ? slots_.get() : nullptr; }

TreeEntry* PageTree::last() const { return count_ != 0 ? slots_.get() + count_ - 1 : nullptr; }

// Slots before `lo` are less than the key and slots from `hi` on are not, until the two meet. With
// keys b, d, f a search for d answers 1, for e 2, and for g 3, which is count_ and no slot.
std::size_t PageTree::lower_index(ByteView key) const {
  const std::uint64_t prefix = key_prefix(key);
  std::size_t lo = 0, hi = count_;
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    if (compare_slot(slots_[mid], slots_[mid].prefix_, prefix, key) < 0) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo;
}

// Differs from lower_index just in stepping past an equal key: with keys b, d, f a search for d
// answers 2, while for the absent e both answer 2.
std::size_t PageTree::upper_index(ByteView key) const {
  const std::uint64_t prefix = key_prefix(key);
  std::size_t lo = 0, hi = count_;
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    if (compare_slot(slots_[mid], slots_[mid].prefix_, prefix, key) <= 0) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo;
}

TreeEntry* PageTree::find(ByteView key) const {
  const std::size_t i = lower_index(key);
  // lower_index also answers a position for an absent key, so equality still has to be checked.
  return i < count_ && compare_keys(slots_[i].key(), key) == 0 ? &slots_[i] : nullptr;
}

TreeEntry* PageTree::find_not_greater(ByteView key) const {
  const std::size_t i = upper_index(key);
  // The slot before the first greater key holds the greatest key not above the one sought. Index 0
  // means that all keys are greater, or that the page is empty.
  return i != 0 ? &slots_[i - 1] : nullptr;
}

TreeEntry* PageTree::find_less(ByteView key) const {
  const std::size_t i = lower_index(key);
  return i != 0 ? &slots_[i - 1] : nullptr;
}

TreeEntry* PageTree::find_greater(ByteView key) const {
  const std::size_t i = upper_index(key);
  return i < count_ ? &slots_[i] : nullptr;
}

void PageTree::mark_ends(std::size_t old_count) noexcept {
  // Only the first slot and the slot that was last carry marks.
  if (capacity_ == 0) return;
  slots_[0].first_ = false;
  // The old last slot may now be in the middle, or past the end after a removal. An old_count of 0
  // says that no slot carries a last mark yet, as in a fresh array.
  if (old_count != 0 && old_count - 1 < capacity_) slots_[old_count - 1].last_ = false;
  if (count_ != 0) {
    slots_[0].first_ = true;
    slots_[count_ - 1].last_ = true;
  }
}

// Grows by half, to 16 at least: 0 becomes 16, 16 becomes 24 and 24 becomes 36. Slot pointers held
// by callers are invalid after a growth.
void PageTree::reserve_one() {
  if (count_ < capacity_) return;
  const std::size_t grown = std::max<std::size_t>(16, capacity_ + capacity_ / 2);
  std::unique_ptr<TreeEntry[]> fresh(new TreeEntry[grown]);
  for (std::size_t i = 0; i < count_; ++i) fresh[i].take_from(slots_[i]);
  // Each cursor keeps its index in the new array. This has to come before slots_ is replaced,
  // while the old base address is still there to subtract.
  for (EntryCursor* c : cursors_) c->node_ = fresh.get() + (c->node_ - slots_.get());
  slots_ = std::move(fresh);
  capacity_ = grown;
  // take_from does not carry the end marks over, so the new array needs them set.
  mark_ends(0);
}

void PageTree::recount_arena() {
  arena_size_ = 0;
  // After a split both pages list the same chunks, so each counts them in full until its own
  // rebuild.
  for (const ArenaChunk& c : chunks_) arena_size_ += c.size;
  arena_live_ = 0;
  for (const TreeEntry* n = begin_slots(); n != end_slots(); ++n) arena_live_ += n->in_arena_ ? n->entry_.total_length() : 0;
}

// Copies the live arena bytes into one chunk of exactly arena_live_ bytes, so that count must
// match the slots marked in_arena_ or the copies would run past its end. Slots that borrow a read
// buffer stay as they are. No fill room is left, so the next keep_bytes starts a new chunk.
void PageTree::compact_arena() {
  std::vector<ArenaChunk> old;
  old.swap(chunks_);  // kept alive until every slot has its new copy
  fill_ = nullptr;
  fill_left_ = 0;
  arena_size_ = 0;
  const std::size_t live = arena_live_;
  if (live != 0) {
    ArenaChunk chunk{std::make_shared_for_overwrite<std::uint8_t[]>(live), live};
    std::uint8_t* at = chunk.bytes.get();
    for (TreeEntry* n = begin_slots(); n != end_slots(); ++n) {
      if (!n->in_arena_ || n->entry_.total_length() == 0) continue;
      const ByteView bytes = n->entry_.bytes();
      std::memcpy(at, bytes.data(), bytes.size());
      n->entry_.borrow(ByteView(at, bytes.size()), n->entry_.key_length());
      at += bytes.size();
    }
    chunks_.push_back(std::move(chunk));
    arena_size_ = live;
  }
}

const std::uint8_t* PageTree::keep_bytes(ByteView bytes) {
  if (bytes.empty()) return nullptr;
  // With 3000 live bytes the limit is 2 * 3000 + 32768 = 38768, so an arena of 40000 is rebuilt;
  // with 4000 live bytes the limit is 40768 and it stays.
  if (arena_size_ > 2 * arena_live_ + kArenaSlack) compact_arena();
  // An entry's bytes must be contiguous, so when they do not fit, the rest of the current chunk is
  // abandoned and counts as garbage.
  if (fill_left_ < bytes.size()) {
    const std::size_t size = std::max(bytes.size(), std::clamp(arena_size_ / 2, kMinChunk, kMaxChunk));
    ArenaChunk chunk{std::make_shared_for_overwrite<std::uint8_t[]>(size), size};
    fill_ = chunk.bytes.get();
    fill_left_ = size;
    chunks_.push_back(std::move(chunk));
    arena_size_ += size;
  }
  std::uint8_t* at = fill_;
  std::memcpy(at, bytes.data(), bytes.size());
  fill_ += bytes.size();
  fill_left_ -= bytes.size();
  return at;
}

// The duplicate check comes before anything changes, so a refused insertion leaves the page as it
// was. The slot's index is found before reserve_one and stays right after it, because growing
// moves the array but not the order.
TreeEntry* PageTree::insert(PageEntry entry, PageNumber child) {
  const std::size_t at = lower_index(entry.key());
  if (at < count_ && compare_keys(slots_[at].key(), entry.key()) == 0)
    raise_engine_fault(status::kDuplicateKey, "in-page insertion of a key the page holds");
  const std::size_t grow = entry_size(entry);
  reserve_one();
  const std::uint8_t* bytes = keep_bytes(entry.bytes());
  const std::size_t old_count = count_;
  // Runs from the end down, so that each slot is read before it is overwritten.
  for (std::size_t j = count_; j > at; --j) slots_[j].take_from(slots_[j - 1]);
  TreeEntry& slot = slots_[at];
  slot.entry_.borrow(ByteView(bytes, entry.total_length()), entry.key_length());
  slot.prefix_ = key_prefix(slot.key());
  slot.child_ = is_leaf() ? 0 : child;
  slot.in_arena_ = true;
  ++count_;
  mark_ends(old_count);
  for (EntryCursor* c : cursors_) {
    // Cursors from the insertion point on follow their entries one slot up; the new entry starts
    // without cursors.
    if (c->node_ >= &slot) ++c->node_;
  }
  // Counted after keep_bytes, so that a rebuild in there sees a live total without the entry that
  // has no slot yet.
  arena_live_ += entry.total_length();
  size_estimate_ += grow;
  return &slot;
}

void PageTree::drop_slot(std::size_t index) {
  TreeEntry* gone = &slots_[index];
  // Cursors standing on the entry lose it (they answer none from now on);
  // those after it follow their entries down one slot.
  std::vector<EntryCursor*> keep;
  std::vector<EntryCursor*> lost;
  // Cursors are sorted out by address before the shift, while `gone` still points at the entry
  // being removed.
  for (EntryCursor* c : cursors_) (c->node_ == gone ? lost : keep).push_back(c);
  cursors_ = std::move(keep);
  for (EntryCursor* c : lost) c->forget_entry();
  for (EntryCursor* c : cursors_) {
    if (c->node_ > gone) --c->node_;
  }
  // The clamp keeps the estimate from falling below the bare header when a stored estimate was
  // smaller than its entries need. Both this and the arena count read the entry, so they come
  // before the shift overwrites it.
  size_estimate_ -= std::min(size_estimate_ - kPageHeaderSize, entry_size(gone->entry_));
  if (gone->in_arena_) arena_live_ -= gone->entry_.total_length();
  const std::size_t old_count = count_;
  for (std::size_t j = index; j + 1 < count_; ++j) slots_[j].take_from(slots_[j + 1]);
  // After the shift the last slot still repeats its neighbour's entry; clearing it keeps unused
  // slots empty, as validate expects.
  slots_[count_ - 1].clear();
  --count_;
  mark_ends(old_count);
}

PageEntry PageTree::remove(ByteView key) {
  TreeEntry* x = find(key);
  if (!x) raise_engine_fault(status::kEntryNotFound, "in-page removal of a key the page does not hold");
  PageEntry out = x->entry_;  // a copy owns its bytes
  drop_slot(static_cast<std::size_t>(x - slots_.get()));
  return out;
}

PageEntry PageTree::remove_node(const TreeEntry& entry) {
  const TreeEntry* at = &entry;
  // std::less gives a total order even for pointers into different arrays, which the plain
  // operators do not promise.
  if (count_ == 0 || std::less<const TreeEntry*>()(at, begin_slots()) ||
      !std::less<const TreeEntry*>()(at, end_slots()))
    raise_engine_fault(status::kEntryNotInTree, "entry is not one of its page's slots");
  // The copy must be made before drop_slot, because `entry` refers to the slot itself and will
  // show the next entry afterwards.
  PageEntry out = entry.entry_;
  drop_slot(static_cast<std::size_t>(at - begin_slots()));
  return out;
}

void PageTree::set_level(std::uint8_t level) {
  // The level decides the overhead per entry and whether children count, so changing it under
  // existing entries would make the estimate and the slots wrong.
  if (!empty()) throw std::logic_error("level change of a page that holds entries");
  level_ = level;
}

void PageTree::take_all(PageTree& empty_page) {
  if (!empty_page.empty()) throw std::logic_error("take_all into a page that holds entries");
  // Cursors hold pointers into a page's slots, which are about to belong to the other page.
  detach_cursors();
  empty_page.detach_cursors();
  empty_page.slots_ = std::move(slots_);
  empty_page.count_ = count_;
  empty_page.capacity_ = capacity_;
  empty_page.level_ = level_;
  empty_page.size_estimate_ = size_estimate_;
  empty_page.storages_ = std::move(storages_);
  empty_page.chunks_ = std::move(chunks_);
  empty_page.fill_ = fill_;
  empty_page.fill_left_ = fill_left_;
  empty_page.arena_size_ = arena_size_;
  empty_page.arena_live_ = arena_live_;
  // Moving leaves the plain counters and the fill pointer unchanged, so this page has to reset
  // them itself or it would go on writing into a chunk it gave away.
  slots_.reset();
  count_ = capacity_ = 0;
  storages_.clear();
  chunks_.clear();
  fill_ = nullptr;
  fill_left_ = arena_size_ = arena_live_ = 0;
  size_estimate_ = kPageHeaderSize;
}

void PageTree::split_in_half(PageTree& empty_page) {
  if (!empty_page.empty()) throw std::logic_error("split into a page that holds entries");
  if (count_ < 2) raise_engine_fault(status::kSplitTooFewEntries, "split of a page with fewer than two entries");
  detach_cursors();
  empty_page.detach_cursors();
  // With five entries this page keeps two and the new one takes three, with room for 10 and 11
  // slots.
  const std::size_t keep = count_ / 2;
  const std::size_t moved = count_ - keep;
  // The new page borrows the same read buffers and, until the arenas are
  // rebuilt below, the same chunks.
  std::unique_ptr<TreeEntry[]> right(new TreeEntry[moved + 8]);
  for (std::size_t i = 0; i < moved; ++i) right[i].take_from(slots_[keep + i]);
  empty_page.slots_ = std::move(right);
  empty_page.capacity_ = moved + 8;
  empty_page.count_ = moved;
  empty_page.level_ = level_;
  empty_page.storages_ = storages_;
  empty_page.chunks_ = chunks_;
  // The new page must not append to the shared chunk, whose unused tail still belongs to this
  // page.
  empty_page.fill_ = nullptr;
  empty_page.fill_left_ = 0;
  // This page's slots move to an array of their size too: a page filled by
  // appends would otherwise keep twice the room it needs.
  std::unique_ptr<TreeEntry[]> left(new TreeEntry[keep + 8]);
  for (std::size_t i = 0; i < keep; ++i) left[i].take_from(slots_[i]);
  slots_ = std::move(left);
  capacity_ = keep + 8;
  count_ = keep;
  mark_ends(0);
  empty_page.mark_ends(0);
  size_estimate_ = computed_estimate();
  empty_page.size_estimate_ = empty_page.computed_estimate();
  // Each half copies its own bytes out of the shared chunks, so that neither
  // keeps the other's bytes alive.
  recount_arena();
  // The counts have to be right before either rebuild, since each allocates exactly its own live
  // bytes.
  empty_page.recount_arena();
  compact_arena();
  empty_page.compact_arena();
}

// The slot keeps its position, prefix and child, which is why the new entry must have the same
// key; cursors on it need no change.
bool PageTree::replace_bytes(PageEntry entry) {
  TreeEntry* n = find(entry.key());
  if (!n) return false;
  const std::size_t index = static_cast<std::size_t>(n - slots_.get());
  const std::size_t old_size = entry_size(n->entry_);
  // keep_bytes may rebuild the arena, which moves the slots' bytes but never
  // the slots.
  if (n->in_arena_) arena_live_ -= n->entry_.total_length();
  // Unmarked together with the live count, so a rebuild inside keep_bytes skips the old bytes and
  // still fits its chunk.
  n->in_arena_ = false;
  const std::uint8_t* bytes = keep_bytes(entry.bytes());
  TreeEntry& slot = slots_[index];
  slot.entry_.borrow(ByteView(bytes, entry.total_length()), entry.key_length());
  slot.in_arena_ = true;
  arena_live_ += entry.total_length();
  // On a leaf, going from 20 to 35 bytes takes off 25 and adds 40, so the estimate grows by 15.
  size_estimate_ = size_estimate_ - old_size + entry_size(entry);
  return true;
}

void PageTree::detach_cursors() {
  std::vector<EntryCursor*> list;
  // The list is emptied first, so cursors_ is not being walked while the cursors let go of the
  // page.
  list.swap(cursors_);
  for (EntryCursor* c : list) c->detach_from_page();
}

std::string PageTree::validate() const {
  std::string problems;
  if (count_ > capacity_) problems += "more slots than room; ";
  for (std::size_t i = 0; i < count_; ++i) {
    const TreeEntry& n = slots_[i];
    if (n.first_ != (i == 0) || n.last_ != (i + 1 == count_)) problems += "first or last mark out of place; ";
    if (!is_leaf() && n.entry_.total_length() != n.entry_.key_length()) problems += "separator with data; ";
    if (!n.entry_.borrowed() && n.entry_.total_length() != 0) problems += "slot owning its bytes; ";
    // Equal neighbours are reported too, as a page holds a key once.
    if (i != 0 && compare_keys(slots_[i - 1].key(), n.key()) >= 0) problems += "keys out of order; ";
    if (n.prefix_ != key_prefix(n.key())) problems += "key prefix out of date; ";
  }
  for (std::size_t i = count_; i < capacity_; ++i) {
    if (slots_[i].first_ || slots_[i].last_ || slots_[i].entry_.total_length() != 0) problems += "unused slot in use; ";
  }
  std::size_t live = 0;
  for (std::size_t i = 0; i < count_; ++i) live += slots_[i].in_arena_ ? slots_[i].entry_.total_length() : 0;
  if (live != arena_live_) problems += "arena live bytes miscounted; ";
  for (const EntryCursor* c : cursors_) {
    if (c->node_ < begin_slots() || c->node_ >= end_slots()) problems += "cursor off its page's slots; ";
  }
  if (computed_estimate() != size_estimate_)
    problems += "size estimate " + std::to_string(size_estimate_) + " but entries need " +
                std::to_string(computed_estimate()) + "; ";
  return problems;
}

}  // namespace brenvik::table
