/*
 * Each page is owned by a hash chain and at the same time threaded on one of two rings, clean or
 * dirty. Lookups go through the chain of the page's number, while order of use goes through the
 * rings: touch moves a clean page to the tail, so the head of the clean ring is the page unused
 * for longest and trim takes it first. The clean count and clean byte total have to follow every
 * move between the rings, because trim decides by them alone and does not look at dirty pages.
 */
#include "drivers/table/page_cache.h"

#include <stdexcept>
#include <string>

namespace brenvik::table {

std::size_t decoded_page_memory(const PageTree& tree) {
  return sizeof(CachedPage) + sizeof(PageTree) + tree.size_estimate() + tree.count() * sizeof(TreeEntry);
}

PageCache::~PageCache() { clear(); }

std::size_t PageCache::chain_of(PageNumber number) noexcept {
  // Taken as the unsigned 32-bit block, so temporary numbers spread too.
  return static_cast<std::uint32_t>(number) % kHashChains;
}

// Leaves the link pointing at itself, so unlinking it again changes nothing else.
void PageCache::unlink(PageRingLink& link) noexcept {
  link.prev->next = link.next;
  link.next->prev = link.prev;
  link.prev = link.next = &link;
}

// The rings are circular and the head is no page, so the place before the head is the tail.
void PageCache::link_before(PageRingLink& head, PageRingLink& link) noexcept {
  link.prev = head.prev;
  link.next = &head;
  head.prev->next = &link;
  head.prev = &link;
}

CachedPage* PageCache::find(PageNumber number) const {
  const Chain& chain = chains_[chain_of(number)];
  // Numbers and pages run in parallel, index by index, so no page is read until its number
  // matches.
  const std::size_t n = chain.numbers.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (chain.numbers[i] == number) return chain.pages[i].get();
  }
  return nullptr;
}

CachedPage& PageCache::add(PageNumber number) {
  if (find(number) != nullptr) throw std::logic_error("page " + std::to_string(number) + " is cached already");
  auto page = std::make_unique<CachedPage>();
  page->number = number;
  page->created = clock_;
  CachedPage& ref = *page;
  Chain& chain = chains_[chain_of(number)];
  // Room for the number is made first. If storing the page then throws, neither list has grown,
  // and adding the number afterwards cannot throw, so the two stay equally long.
  chain.numbers.reserve(chain.numbers.size() + 1);
  chain.pages.push_back(std::move(page));
  chain.numbers.push_back(number);
  link_before(clean_ring_, ref);
  ++clean_count_;
  touch(ref);
  return ref;
}

void PageCache::touch(CachedPage& page) {
  page.last_use = ++clock_;
  ++page.use_count;
  if (!page.dirty) {
    unlink(page);
    link_before(clean_ring_, page);
  }
}

void PageCache::mark_dirty(CachedPage& page) {
  if (page.dirty) return;
  unlink(page);
  --clean_count_;
  clean_bytes_ -= page.charge;
  link_before(dirty_ring_, page);
  ++dirty_count_;
  page.dirty = true;
}

std::unique_ptr<CachedPage> PageCache::take(CachedPage& page) {
  Chain& chain = chains_[chain_of(page.number)];
  for (std::size_t i = 0; i < chain.pages.size(); ++i) {
    if (chain.pages[i].get() == &page) {
      std::unique_ptr<CachedPage> owned = std::move(chain.pages[i]);
      chain.pages.erase(chain.pages.begin() + static_cast<std::ptrdiff_t>(i));
      chain.numbers.erase(chain.numbers.begin() + static_cast<std::ptrdiff_t>(i));
      return owned;
    }
  }
  throw std::logic_error("page " + std::to_string(page.number) + " is not in this cache");
}

void PageCache::renumber(CachedPage& page, PageNumber to) {
  if (page.number == to) return;
  if (find(to) != nullptr) throw std::logic_error("page " + std::to_string(to) + " is cached already");
  // The page object keeps its address and its place on the ring; it just moves to the chain of the
  // new number.
  std::unique_ptr<CachedPage> owned = take(page);
  owned->number = to;
  if (owned->tree) owned->tree->set_number(to);
  Chain& chain = chains_[chain_of(to)];
  chain.numbers.reserve(chain.numbers.size() + 1);
  chain.pages.push_back(std::move(owned));
  chain.numbers.push_back(to);
}

void PageCache::remove(CachedPage& page) {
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
  // A dirty page's charge is outside the clean total, so it is merely remembered. For a clean
  // page, a total of 500 with the charge going from 100 to 140 becomes 540.
  if (!page.dirty) clean_bytes_ = clean_bytes_ - page.charge + bytes;
  page.charge = bytes;
}

void PageCache::clear() {
  for (Chain& chain : chains_) {
    chain.pages.clear();
    chain.numbers.clear();
  }
  clean_ring_.prev = clean_ring_.next = &clean_ring_;
  dirty_ring_.prev = dirty_ring_.next = &dirty_ring_;
  clean_count_ = dirty_count_ = 0;
  clean_bytes_ = 0;
}

std::size_t PageCache::trim() {
  std::size_t evicted = 0;
  // With a budget of 100 and clean pages charged 60, 50 and 40 from the head, the total of 150
  // drops to 90 after one removal and the answer is 1.
  while (clean_bytes_ > budget_ && clean_count_ > 0) {
    remove(static_cast<CachedPage&>(*clean_ring_.next));
    ++evicted;
  }
  return evicted;
}

CachedPage* PageCache::first_dirty() const noexcept {
  return dirty_ring_.next == &dirty_ring_ ? nullptr : static_cast<CachedPage*>(dirty_ring_.next);
}

// Fetch the following page before this one leaves the ring, since unlinking makes its next pointer
// lead back to itself.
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
