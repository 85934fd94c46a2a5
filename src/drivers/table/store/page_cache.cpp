/*
 * Keeps decoded pages in memory, each owned by a hash table keyed by page number, with a flat
 * block-indexed array as a shortcut for lookups. Each page is also linked into one of two circular
 * rings: clean pages in order of use, and dirty pages in the order they became dirty. A changed
 * page moves from the clean ring to the dirty one and leaves the byte total that trimming works
 * on. Trimming therefore drops the least recently used clean pages and never a dirty one.
 */
#include "drivers/table/store/page_cache.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace brenvik::table {

std::size_t decoded_page_memory(const PageTree& tree) {
  return sizeof(CachedPage) + tree.memory_use();
}

PageCache::~PageCache() { clear(); }

void PageCache::unlink(PageRingLink& link) noexcept {
  link.prev->next = link.next;
  link.next->prev = link.prev;
  // Pointing the link at itself makes a second unlink harmless.
  link.prev = link.next = &link;
}

void PageCache::link_before(PageRingLink& head, PageRingLink& link) noexcept {
  link.prev = head.prev;
  link.next = &head;
  head.prev->next = &link;
  head.prev = &link;
}

namespace {
// Blocks from here on (files past 2 GiB) are found through the hash table
// only, so the index never grows beyond 32 MiB.
constexpr std::size_t kIndexedBlocks = std::size_t{1} << 22;
}  // namespace

// A null slot inside the index is a final answer, so every change to the hash table must be
// matched in the index.
CachedPage* PageCache::find(PageNumber number) const {
  // Every cached page below the index's size is in the index.
  if (number >= 0 && static_cast<std::uint64_t>(number) < by_block_.size())
    return by_block_[static_cast<std::size_t>(number)];
  const auto it = pages_.find(number);
  return it != pages_.end() ? it->second.get() : nullptr;
}

void PageCache::index(PageNumber number, CachedPage* page) {
  if (number < 0 || static_cast<std::uint64_t>(number) >= kIndexedBlocks) return;
  const auto block = static_cast<std::size_t>(number);
  if (block >= by_block_.size()) {
    if (page == nullptr) return;
    // At least doubles, so that rising block numbers seldom reallocate: at size 1000, block 1000
    // gives 2000 slots and block 5000 gives 5001.
    by_block_.resize(std::min(kIndexedBlocks, std::max(block + 1, by_block_.size() * 2)), nullptr);
  }
  by_block_[block] = page;
}

CachedPage& PageCache::add(PageNumber number) {
  auto page = std::make_unique<CachedPage>();
  page->number = number;
  page->created = clock_;
  CachedPage& ref = *page;
  if (!pages_.try_emplace(number, std::move(page)).second)
    throw std::logic_error("page " + std::to_string(number) + " is cached already");
  index(number, &ref);
  link_before(clean_ring_, ref);
  ++clean_count_;
  touch(ref);
  return ref;
}

void PageCache::touch(CachedPage& page) {
  page.last_use = ++clock_;
  ++page.use_count;
  if (!page.dirty) {
    // Moves the page to the tail, which leaves the least recently used page at the head.
    unlink(page);
    link_before(clean_ring_, page);
  }
}

void PageCache::mark_dirty(CachedPage& page) {
  if (page.dirty) return;
  unlink(page);
  --clean_count_;
  // Must take off the same charge that was added while the page was clean; the page keeps it, but
  // it no longer counts towards the budget.
  clean_bytes_ -= page.charge;
  link_before(dirty_ring_, page);
  ++dirty_count_;
  page.dirty = true;
}

std::unique_ptr<CachedPage> PageCache::take(CachedPage& page) {
  const auto it = pages_.find(page.number);
  if (it == pages_.end() || it->second.get() != &page)
    throw std::logic_error("page " + std::to_string(page.number) + " is not in this cache");
  std::unique_ptr<CachedPage> owned = std::move(it->second);
  pages_.erase(it);
  index(owned->number, nullptr);
  return owned;
}

// The page object stays at its address and in its ring, so pointers to it, its recency and its
// dirty state survive the new number.
void PageCache::renumber(CachedPage& page, PageNumber to) {
  if (page.number == to) return;
  if (find(to) != nullptr) throw std::logic_error("page " + std::to_string(to) + " is cached already");
  std::unique_ptr<CachedPage> owned = take(page);
  owned->number = to;
  if (owned->tree) owned->tree->set_number(to);
  CachedPage* ref = owned.get();
  pages_.emplace(to, std::move(owned));
  index(to, ref);
}

void PageCache::remove(CachedPage& page) {
  // Holding ownership here keeps the page alive for the unlinking and counting below; it is
  // destroyed on return.
  std::unique_ptr<CachedPage> owned = take(page);
  unlink(page);
  if (page.dirty) {
    --dirty_count_;
  } else {
    --clean_count_;
    clean_bytes_ -= page.charge;
  }
}

void PageCache::charge(CachedPage& page, std::size_t bytes) noexcept {
  if (!page.dirty) clean_bytes_ = clean_bytes_ - page.charge + bytes;
  page.charge = bytes;
}

void PageCache::clear() {
  by_block_.clear();
  pages_.clear();
  // The heads still point at destroyed pages, so both rings are closed on themselves again.
  clean_ring_.prev = clean_ring_.next = &clean_ring_;
  dirty_ring_.prev = dirty_ring_.next = &dirty_ring_;
  clean_count_ = dirty_count_ = 0;
  clean_bytes_ = 0;
}

std::size_t PageCache::trim() {
  std::size_t evicted = 0;
  while (clean_bytes_ > budget_ && clean_count_ > 0) {
    remove(static_cast<CachedPage&>(*clean_ring_.next));
    ++evicted;
  }
  return evicted;
}

CachedPage* PageCache::first_dirty() const noexcept {
  return dirty_ring_.next == &dirty_ring_ ? nullptr : static_cast<CachedPage*>(dirty_ring_.next);
}

CachedPage* PageCache::next_dirty(const CachedPage& page) const noexcept {
  return page.next == &dirty_ring_ ? nullptr : static_cast<CachedPage*>(page.next);
}

std::vector<CachedPage*> PageCache::dirty_pages() const {
  std::vector<CachedPage*> out;
  out.reserve(dirty_count_);
  for (PageRingLink* l = dirty_ring_.next; l != &dirty_ring_; l = l->next) out.push_back(static_cast<CachedPage*>(l));
  return out;
}

std::vector<CachedPage*> PageCache::clean_pages() const {
  std::vector<CachedPage*> out;
  out.reserve(clean_count_);
  for (PageRingLink* l = clean_ring_.next; l != &clean_ring_; l = l->next) out.push_back(static_cast<CachedPage*>(l));
  return out;
}

}  // namespace brenvik::table
