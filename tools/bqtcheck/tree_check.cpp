/*
 * Walks the tree depth first from the root block and passes its leaf entries on from left to
 * right. Each page is first loaded, which checks its place in the file and its bytes, and is then
 * compared with its parent before the walk goes down to its children. Across pages the walker
 * remembers the visited blocks, the pages found in each size class, the last key of the previous
 * leaf and whether a subtree was left out. Whether the regions are full is judged only after a
 * walk without new problems, since pages below a skipped block would look like unused slots.
 */
#include "bqtcheck/tree_check.h"

#include <array>
#include <optional>
#include <set>
#include <string>

#include "bqtcheck/page_image.h"

namespace brenvik::bqtcheck {
namespace {

// Levels are one byte and drop by one per step, so no real tree is deeper.
constexpr int kMaxDepth = 256;

std::string block_where(std::uint32_t block) { return "block " + std::to_string(block); }

std::string entry_where(std::size_t entry, std::uint32_t block) {
  return "entry " + std::to_string(entry) + " of block " + std::to_string(block);
}

// `separator` points into the parent page's entries. It stays valid because walk keeps that page
// in its own frame while it visits the children.
struct Parent {
  std::uint32_t block = 0;
  std::size_t entry = 0;
  const Entry* separator = nullptr;
};

class TreeWalker {
 public:
  TreeWalker(const ByteSource& source, const TableHeader& header, std::vector<Problem>& problems,
             std::vector<Entry>* leaf_entries)
      : source_(source), header_(header), problems_(problems), leaf_entries_(leaf_entries) {}

  // The number of problems is compared with the one at the start, so problems already in the
  // caller's list do not suppress the region check.
  void run() {
    const std::size_t before = problems_.size();
    walk(header_.root_block, std::nullopt, std::nullopt, 0);
    if (problems_.size() == before) check_regions_are_full();
  }

 private:
  void report(std::string where, std::string what, Problem::Kind kind = Problem::Kind::format) {
    problems_.push_back({kind, std::move(where), std::move(what)});
  }

  std::string reached_from(const std::optional<Parent>& parent) const {
    if (!parent) return "the header's root";
    return entry_where(parent->entry, parent->block);
  }

  // The checks build on each other: the region gives the page size, the size gives the boundary
  // and the extent, and only then are bytes read. Faults in single entries are reported even when
  // a page comes back, and the walk then goes on with it.
  std::optional<Page> load(std::uint32_t block, const std::optional<Parent>& parent) {
    const std::string where = block_where(block);
    const auto size_class = size_class_of_block(header_, block);
    if (!size_class) {
      report(where, "lies in no region (reached from " + reached_from(parent) + ")");
      return std::nullopt;
    }
    const unsigned k = *size_class;
    const std::uint32_t start = header_.region_start[k];
    // The size class is also the number of blocks in a page. In a region of class 4 starting at
    // block 10, pages begin at 10, 14 and 18; block 15 gives 5 % 4 = 1 and is refused.
    if ((block - start) % k != 0) {
      report(where, "is not at a page boundary of region " + std::to_string(k) + " [" + std::to_string(start) +
                        ", " + std::to_string(header_.region_end[k]) + ") (reached from " + reached_from(parent) +
                        ")");
      return std::nullopt;
    }
    const std::uint64_t offset = block_offset(block);
    const std::size_t size = std::size_t{k} * kBlockSize;
    // The first test keeps the subtraction from wrapping, and comparing with the rest avoids a sum
    // that could overflow. With 1000 bytes, offset 900 and size 200, the rest is 100 and the page
    // is reported.
    if (offset > source_.size() || size > source_.size() - offset) {
      report(where, "its " + std::to_string(k) + "-block page at offset " + std::to_string(offset) +
                        " runs past the end of the file (" + std::to_string(source_.size()) + " bytes)");
      return std::nullopt;
    }
    std::vector<std::uint8_t> image;
    std::string error;
    if (!read_bytes(source_, offset, size, image, error)) {
      // Reported as io rather than format, because a failed read says nothing about the file's
      // structure.
      report(where, error, Problem::Kind::io);
      return std::nullopt;
    }
    PageCheck check = check_page_image(image, offset);
    for (const EntryFault& fault : check.faults) {
      report(fault.entry ? entry_where(*fault.entry, block) : where, fault.what);
    }
    if (check.page) ++pages_in_class_[k];
    return std::move(check.page);
  }

  // A return before the level check is passed sets skipped_subtree_, as the leaves below stay
  // unseen. Wrong separators or key order are reported without stopping the descent, so one run
  // can find several problems.
  void walk(std::uint32_t block, std::optional<std::uint8_t> expected_level, std::optional<Parent> parent,
            int depth) {
    if (depth > kMaxDepth) {
      report(block_where(block), "lies deeper than " + std::to_string(kMaxDepth) + " levels");
      skipped_subtree_ = true;
      return;
    }
    // The block is marked before it is loaded, so a block that cannot be read is not tried again,
    // and a cycle ends at its first repeat.
    if (!visited_.insert(block).second) {
      report(block_where(block), "is reached a second time (from " + reached_from(parent) +
                                     "): a cycle or a child shared by two separators");
      skipped_subtree_ = true;
      return;
    }
    const std::optional<Page> page = load(block, parent);
    if (!page) {
      skipped_subtree_ = true;
      return;
    }
    const auto& entries = page->entries;

    // Only the root comes without an expected level, so it may have any. When a level is expected,
    // `parent` is set as well, which makes reading parent->block valid here.
    if (expected_level && page->level != *expected_level) {
      report(block_where(block), "has level " + std::to_string(page->level) + ", but its parent block " +
                                     std::to_string(parent->block) + " is at level " +
                                     std::to_string(*expected_level + 1));
      skipped_subtree_ = true;
      return;
    }
    if (entries.empty()) {
      report(block_where(block), "holds no entries");
    } else if (parent && compare_keys(parent->separator->key(), entries.front().key()) != 0) {
      report(entry_where(parent->entry, parent->block),
             "separator " + describe_key(parent->separator->key()) + " differs from " +
                 describe_key(entries.front().key()) + ", the first key of its child block " +
                 std::to_string(block));
    }
    for (std::size_t i = 1; i < entries.size(); ++i) {
      // Equal keys are a problem too, because the order must be strict.
      if (compare_keys(entries[i - 1].key(), entries[i].key()) >= 0) {
        report(entry_where(i, block), "key " + describe_key(entries[i].key()) + " is not above the key " +
                                          describe_key(entries[i - 1].key()) + " of entry " +
                                          std::to_string(i - 1));
      }
    }

    if (page->level == 0) {
      check_leaf_order(block, entries);
      return;
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (entries[i].bytes.size() != entries[i].key_length) {
        report(entry_where(i, block), "separator holds " +
                                          counted(entries[i].bytes.size() - entries[i].key_length, "data byte") +
                                          "; separators are keys only");
      }
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
      // Level 0 has returned above, so the subtraction cannot wrap. Going through the children in
      // entry order is what brings the leaves out in key order.
      walk(entries[i].child, static_cast<std::uint8_t>(page->level - 1), Parent{block, i, &entries[i]},
           depth + 1);
    }
  }

  // Leaves in walk order hold the whole set of entries: it must start with
  // the LowEntry and ascend strictly from one leaf to the next.
  void check_leaf_order(std::uint32_t block, const std::vector<Entry>& entries) {
    if (entries.empty()) return;
    const Entry& first = entries.front();
    // An unset optional means that no leaf with entries was seen yet. An empty vector could not
    // say that, since the LowEntry's own key is empty.
    if (!last_key_) {
      // Only the leftmost leaf can tell; after a skipped subtree this one may not be it.
      if (!first.bytes.empty() && !skipped_subtree_) {
        report(entry_where(0, block), "the first entry of the tree is not the LowEntry (empty key, no data) but " +
                                          describe_key(first.key()) + " with " +
                                          counted(first.bytes.size() - first.key_length, "data byte"));
      }
    } else if (compare_keys(*last_key_, first.key()) >= 0) {
      report(entry_where(0, block), "key " + describe_key(first.key()) + " is not above " +
                                        describe_key(*last_key_) + ", the last key of the leaf before it (block " +
                                        std::to_string(last_leaf_) + ")");
    }
    const auto last = entries.back().key();
    // The key is copied because the page it lies in is gone once the walk leaves this leaf.
    last_key_.emplace(last.begin(), last.end());
    last_leaf_ = block;
    if (leaf_entries_) leaf_entries_->insert(leaf_entries_->end(), entries.begin(), entries.end());
  }

  // Pages are moved so that free space lies only between regions: after a
  // sound walk every slot of every region holds a page of the tree.
  void check_regions_are_full() {
    // Starts at 1, since k is the divisor. Region 4 at [10, 30) has 20 / 4 = 5 slots, so 4 pages
    // reached are reported as too few.
    for (unsigned k = 1; k < kClassTableSize; ++k) {
      const std::uint64_t slots = (header_.region_end[k] - header_.region_start[k]) / k;
      if (pages_in_class_[k] < slots) {
        report("region " + std::to_string(k),
               "[" + std::to_string(header_.region_start[k]) + ", " + std::to_string(header_.region_end[k]) +
                   ") has " + counted(slots, "page slot") + ", but only " +
                   counted(pages_in_class_[k], "page") + " reachable from the root");
      }
    }
  }

  const ByteSource& source_;
  const TableHeader& header_;
  std::vector<Problem>& problems_;
  std::vector<Entry>* leaf_entries_;
  std::set<std::uint32_t> visited_;
  std::array<std::uint64_t, kClassTableSize> pages_in_class_{};
  std::optional<std::vector<std::uint8_t>> last_key_;
  std::uint32_t last_leaf_ = 0;
  // Once set it stays set for the rest of the walk, because a later leaf can no longer be known to
  // be the leftmost.
  bool skipped_subtree_ = false;
};

}  // namespace

void check_tree(const ByteSource& source, const TableHeader& header, std::vector<Problem>& problems,
                std::vector<Entry>* leaf_entries) {
  TreeWalker(source, header, problems, leaf_entries).run();
}

}  // namespace brenvik::bqtcheck
