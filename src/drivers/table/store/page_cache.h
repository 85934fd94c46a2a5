#pragma once
// The pages of one table file that are in memory, found by page number:
// pages with a place straight by their block number, temporary ones in a
// hash table. Clean pages sit in a ring in least-recently-used
// order and are evicted once the memory they take passes a byte budget;
// dirty pages sit in a second ring in the order they became dirty and stay
// until the commit writes them (or the cache is dropped). The cache never
// touches the disk: the owner loads, encodes and writes pages, the cache only
// keeps and forgets them. How long a clean page stays is a matter of speed
// only: whether it is still valid is decided by the owner, which drops the
// whole cache when another opener has changed the file.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "drivers/table/store/page_image.h"
#include "drivers/table/store/page_tree.h"

namespace brenvik::table {

// Intrusive ring links; each ring has one node of its own as its head.
struct PageRingLink {
  PageRingLink() = default;
  PageRingLink(const PageRingLink&) = delete;
  PageRingLink& operator=(const PageRingLink&) = delete;
  PageRingLink* prev = this;
  PageRingLink* next = this;
};

struct CachedPage : PageRingLink {
  PageNumber number = 0;  // block number, or a temporary negative number
  // The entries; destroying it detaches the cursors positioned in the page.
  std::unique_ptr<PageTree> tree;
  bool dirty = false;
  std::uint64_t last_use = 0;  // clock when last touched
  std::uint64_t created = 0;   // clock when it entered the cache
  std::uint64_t use_count = 0;
  // The encoded image between the two passes of a commit.
  std::optional<PageImage> pending_image;
  // The memory the page takes, as its owner charged it (PageCache::charge).
  std::size_t charge = 0;
};

// What a page decoded into `tree` takes in memory: its slots, the bytes they
// point at and the bookkeeping around them.
std::size_t decoded_page_memory(const PageTree& tree);

class PageCache {
 public:
  static constexpr std::size_t kDefaultBudget = std::size_t{64} << 20;

  PageCache() = default;
  ~PageCache();
  PageCache(const PageCache&) = delete;
  PageCache& operator=(const PageCache&) = delete;

  CachedPage* find(PageNumber number) const;
  // A new clean page under `number` (not loaded), already touched. The number
  // must not be cached yet (std::logic_error).
  CachedPage& add(PageNumber number);
  // Counts a use of the page; a clean page becomes the most recently used.
  void touch(CachedPage& page);
  // Moves the page to the tail of the dirty ring; nothing when already dirty.
  void mark_dirty(CachedPage& page);
  // Files the page (and its tree) under another number: a move, or a
  // temporary number that got its place. `to` must not be cached yet
  // (std::logic_error).
  void renumber(CachedPage& page, PageNumber to);
  // Forgets the page, clean or dirty. The pointer dies.
  void remove(CachedPage& page);
  // Forgets every page (uncommitted changes are lost).
  void clear();

  // Sets what the page takes in memory; counts against the budget while the
  // page is clean.
  void charge(CachedPage& page, std::size_t bytes) noexcept;
  // The most memory clean pages may take; trim() evicts down to it.
  void set_budget(std::size_t bytes) noexcept { budget_ = bytes; }
  std::size_t budget() const noexcept { return budget_; }

  // Evicts least recently used clean pages while the clean pages take more
  // than the budget. Answers how many pages went.
  std::size_t trim();

  // Walks the dirty ring in order; a page that becomes dirty during the walk
  // is met too (it joins the tail). Null past the end.
  CachedPage* first_dirty() const noexcept;
  CachedPage* next_dirty(const CachedPage& page) const noexcept;

  // The dirty pages in the order they became dirty.
  std::vector<CachedPage*> dirty_pages() const;
  // The clean pages, least recently used first.
  std::vector<CachedPage*> clean_pages() const;

  std::size_t clean_count() const noexcept { return clean_count_; }
  std::size_t dirty_count() const noexcept { return dirty_count_; }
  std::size_t clean_bytes() const noexcept { return clean_bytes_; }
  std::size_t size() const noexcept { return clean_count_ + dirty_count_; }
  std::uint64_t clock() const noexcept { return clock_; }

 private:
  static void unlink(PageRingLink& link) noexcept;
  static void link_before(PageRingLink& head, PageRingLink& link) noexcept;
  std::unique_ptr<CachedPage> take(CachedPage& page);
  void index(PageNumber number, CachedPage* page);

  // A long transaction holds tens of thousands of dirty pages, and a large
  // budget as many clean ones: the table grows with them.
  std::unordered_map<PageNumber, std::unique_ptr<CachedPage>> pages_;
  // The same pages with a place, by block number (null: not cached), so that
  // every level of every descent finds its page without hashing. Blocks of a
  // file are numbered densely from 0.
  std::vector<CachedPage*> by_block_;
  PageRingLink clean_ring_;
  PageRingLink dirty_ring_;
  std::size_t clean_count_ = 0;
  std::size_t dirty_count_ = 0;
  std::size_t clean_bytes_ = 0;
  std::size_t budget_ = kDefaultBudget;
  std::uint64_t clock_ = 0;
};

}  // namespace brenvik::table
