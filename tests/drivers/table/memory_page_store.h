/*
 * Holds pages in two forms, decoded trees in pages_ and encoded bytes in images_, and fills the
 * first from the second on demand. New pages get negative numbers and have no image until commit
 * gives them a block number. A dirty mark protects a tree from eviction, because its image is
 * older than the tree or absent. Loading, freeing and committing go through materialize, so a
 * number found in neither map throws.
 */
#pragma once
// A page store in memory, standing in for the page cache in B-tree tests. It
// keeps encoded images of committed pages and can behave like a hostile cache:
// evict every clean page on each load (so a B-tree that keeps a clean page
// across a load reads freed memory under ASan), and on freeing a placed page
// move the highest-numbered page into its number, as region compaction does.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <set>
#include <stdexcept>
#include <vector>

#include "drivers/table/store/btree.h"
#include "drivers/table/store/engine_fault.h"
#include "drivers/table/store/entry_keys.h"
#include "drivers/table/store/file_header.h"
#include "drivers/table/store/page_image.h"
#include "drivers/table/store/page_store.h"

namespace brenvik::table::testing_support {

class MemoryPageStore : public PageStore {
 public:
  struct Options {
    bool evict_clean_on_load = false;
    bool move_on_free = false;
  };

  MemoryPageStore() = default;
  explicit MemoryPageStore(Options options) : options_(options) {}

  PageNumber root_page() override {
    if (header_unreadable) raise_engine_fault(1013, "header unreadable");
    if (!root_) {
      PageTree& root = new_page(0);
      root.insert(low_entry());
      root_ = root.number();
    }
    return *root_;
  }

  PageTree& load_page(PageNumber page) override {
    ++loads;
    // Eviction comes before the lookup, so even the requested page is decoded again if it was
    // clean, and earlier references to it dangle.
    if (options_.evict_clean_on_load) evict_clean();
    return materialize(page);
  }

  void mark_dirty(PageTree& page) override {
    // Compares the address as well as the number, so a copy of a page, or a tree of another store
    // under the same number, is refused.
    if (!pages_.count(page.number()) || pages_.at(page.number()).get() != &page)
      throw std::logic_error("mark_dirty of a page this store does not hold");
    dirty_.insert(page.number());
    file_dirty = true;
  }

  PageTree& new_page(std::uint8_t level) override {
    // Counts down before use, giving -1, -2 and so on, which cannot meet a block number because
    // those start at 0.
    PageNumber n = --temporary_counter_;
    auto& slot = pages_[n];
    slot = std::make_unique<PageTree>(n, level);
    dirty_.insert(n);
    file_dirty = true;
    return *slot;
  }

  void free_page(PageNumber page) override {
    // Brings an uncached page in first, since the emptiness check needs its tree; a number that
    // does not exist throws here.
    materialize(page);
    if (!pages_.at(page)->empty()) throw std::logic_error("free_page of a page that holds entries");
    pages_.erase(page);
    images_.erase(page);
    dirty_.erase(page);
    freed.push_back(page);
    if (options_.move_on_free && page >= 0) {
      // Starting at -1 leaves nothing to move when just temporary pages remain. With pages 0 to 5,
      // freeing 2 moves 5 to 2, while freeing 5 moves nothing.
      PageNumber highest = -1;
      for (const auto& [n, p] : pages_) highest = std::max(highest, n);
      for (const auto& [n, image] : images_) highest = std::max(highest, n);
      if (highest > page) move_page(highest, page);
    }
  }

  bool in_read_state() const override { return read_state; }

  void require_header(int status) override {
    if (header_unreadable) raise_engine_fault(status, "header unreadable");
  }

  // Gives every page a block (regions in class order, no gaps), renumbers the
  // pages and their separators, encodes them and answers the whole file. The
  // pages stay cached and become clean; with `drop` they leave the cache and
  // are decoded again when next loaded.
  Bytes commit(bool drop = false) {
    std::vector<PageNumber> all;
    for (const auto& [n, image] : images_) all.push_back(n);
    for (PageNumber n : all) materialize(n);
    std::map<int, std::vector<PageNumber>> by_class;
    for (const auto& [n, page] : pages_) {
      TablePage probe = page->to_table_page();
      // Block 0 is a placeholder: this encoding serves to learn the size class, and the real one
      // follows after renumbering.
      by_class[encode_page(probe, 0).size_class()].push_back(n);
    }
    TableFileHeader header;
    std::map<PageNumber, PageNumber> block_of;
    std::uint32_t next = 0;
    for (int k = 1; k < kSizeClassCount; ++k) {
      header.region_start[static_cast<std::size_t>(k)] = next;
      for (PageNumber n : by_class[k]) {
        block_of[n] = next;
        // A page of class k fills k blocks. Two pages of class 1 and one of class 3 get blocks 0,
        // 1 and 2, and next ends at 5.
        next += static_cast<std::uint32_t>(k);
      }
      header.region_end[static_cast<std::size_t>(k)] = next;
    }
    std::map<PageNumber, std::unique_ptr<PageTree>> renumbered;
    for (auto& [n, page] : pages_) {
      // Children still carry old numbers here, so they are translated through block_of, which must
      // be complete before this loop.
      for (TreeEntry* e = page->first(); e && !page->is_leaf(); e = e->next())
        e->set_child(block_of.at(e->child()));
      page->set_number(block_of.at(n));
      renumbered[block_of.at(n)] = std::move(page);
    }
    pages_ = std::move(renumbered);
    root_ = block_of.at(root_page());
    images_.clear();
    dirty_.clear();
    file_dirty = false;

    header.serial_counter = 0x00FFFFFF;
    header.change_counter = ++commits;
    header.root_block = static_cast<std::uint32_t>(*root_);
    header.journal_start = header.journal_end = static_cast<std::uint32_t>(header.end_of_data());
    auto header_bytes = encode_table_header(header);
    Bytes file(header_bytes.begin(), header_bytes.end());
    file.resize(static_cast<std::size_t>(header.end_of_data()), 0);
    for (const auto& [n, page] : pages_) {
      PageImage image = encode_page(page->to_table_page(), static_cast<std::uint32_t>(n));
      std::copy(image.bytes.begin(), image.bytes.end(),
                file.begin() + static_cast<std::ptrdiff_t>(block_offset(static_cast<std::uint32_t>(n))));
      images_[n] = std::move(image.bytes);
    }
    if (drop) pages_.clear();
    return file;
  }

  void evict_clean() {
    for (auto it = pages_.begin(); it != pages_.end();) {
      // A clean page without an image stays, as it could not be decoded again.
      if (!dirty_.count(it->first) && images_.count(it->first)) {
        ++evictions;
        it = pages_.erase(it);
      } else {
        ++it;
      }
    }
  }

  // Every page number, cached or not.
  std::vector<PageNumber> page_numbers() const {
    std::set<PageNumber> s;
    for (const auto& [n, p] : pages_) s.insert(n);
    for (const auto& [n, i] : images_) s.insert(n);
    return {s.begin(), s.end()};
  }
  PageTree& page(PageNumber n) { return materialize(n); }
  bool is_dirty(PageNumber n) const { return dirty_.count(n) != 0; }
  bool is_cached(PageNumber n) const { return pages_.count(n) != 0; }

  bool read_state = false;
  bool header_unreadable = false;
  bool file_dirty = false;
  std::vector<PageNumber> freed;
  std::uint32_t commits = 0;
  std::size_t loads = 0;
  std::size_t evictions = 0;
  std::size_t moves = 0;

 private:
  // Trees are held by unique_ptr, so the reference stays valid while other pages come and go,
  // until this page is evicted, freed or dropped.
  PageTree& materialize(PageNumber page) {
    auto it = pages_.find(page);
    if (it != pages_.end()) return *it->second;
    auto image = images_.find(page);
    if (image == images_.end()) throw std::logic_error("load of page " + std::to_string(page) + ", which does not exist");
    TablePage decoded = decode_page(image->second);
    auto& slot = pages_[page];
    slot = std::make_unique<PageTree>(page, decoded);
    return *slot;
  }

  // MovePage: the page keeps its object; the root or the parent separator follows.
  void move_page(PageNumber from, PageNumber to) {
    ++moves;
    PageTree& moving = materialize(from);
    if (images_.count(from)) {
      images_[to] = std::move(images_[from]);
      images_.erase(from);
    }
    pages_[to] = std::move(pages_[from]);
    pages_.erase(from);
    moving.set_number(to);
    dirty_.erase(from);
    // The moved image still names the old home block. Marking the page dirty keeps its tree from
    // being evicted and decoded from that image.
    dirty_.insert(to);
    // The root has no parent, so no separator is left to change.
    if (root_ == from) {
      root_ = to;
      return;
    }
    std::vector<PageNumber> all = page_numbers();
    for (PageNumber n : all) {
      // There is no link to the parent, so all pages are searched for the separator, uncached ones
      // included. The parent becomes dirty, or eviction would undo the change.
      PageTree& p = materialize(n);
      if (p.is_leaf()) continue;
      for (const TreeEntry* e = p.first(); e; e = e->next()) {
        if (e->child() == from) {
          const_cast<TreeEntry*>(e)->set_child(to);
          dirty_.insert(n);
        }
      }
    }
  }

  Options options_;
  std::map<PageNumber, std::unique_ptr<PageTree>> pages_;
  // Bytes as of the last commit; stale for pages changed since and absent for pages created since.
  std::map<PageNumber, Bytes> images_;
  std::set<PageNumber> dirty_;
  std::optional<PageNumber> root_;
  // Not reset by commit, so a temporary number is not used twice in one store.
  PageNumber temporary_counter_ = 0;
};

}  // namespace brenvik::table::testing_support
